/*
 * Turns touches from a single listener into a widget's pressed look and its callbacks.
 * setTouchEnabled registers the listener, whose lambdas call the onTouch methods; these store the
 * position, pass the touch up through the widget ancestors if propagation is on, and then report
 * it to the callbacks. The look depends on two flags, m_bright and m_highlighted, and refreshLook
 * picks one of three hooks from them.
 */
#include "eng/widgets/Widget.h"

#include "eng/core/Engine.h"
#include "eng/input/EventDispatcher.h"
#include "eng/input/EventListener.h"
#include "eng/input/Touch.h"

namespace eng {

Widget* Widget::create() { return initAndAutorelease(new Widget()); }

Widget::~Widget() {
    // The listener's lambdas hold a bare `this`, so it must leave the dispatcher before the widget
    // is gone. Without a current engine there is no dispatcher to ask, and only the reference is
    // dropped.
    if (m_listener) {
        if (Engine* engine = Engine::current()) engine->getEventDispatcher().removeEventListener(m_listener);
        m_listener->release();
    }
}

void Widget::setTouchEnabled(bool enabled) {
    // Keeps the listener from being added twice, and ensures that m_listener exists whenever the
    // disabling branch runs.
    if (enabled == m_touchEnabled) return;
    m_touchEnabled = enabled;
    EventDispatcher& dispatcher = Engine::instance().getEventDispatcher();
    if (!enabled) {
        dispatcher.removeEventListener(m_listener);
        // No end will arrive for a touch in progress: drop its pressed look.
        setHighlighted(false);
        return;
    }
    // The same listener again, unless it was removed during this dispatch: it then stays in the
    // dispatcher's list until the dispatch ends, and must not come back twice.
    if (m_listener && dispatcher.isDispatching()) {
        m_listener->release();
        m_listener = nullptr;
    }
    if (!m_listener) {
        m_listener = EventListenerTouchOneByOne::create();
        m_listener->retain();
        m_listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        m_listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        m_listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        m_listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    }
    m_listener->setSwallowTouches(m_swallowTouches);
    dispatcher.addEventListenerWithSceneGraphPriority(m_listener, this);
}

void Widget::onExit() {
    setHighlighted(false);
    Node::onExit();
}

void Widget::setSwallowTouches(bool swallow) {
    m_swallowTouches = swallow;
    if (m_listener) m_listener->setSwallowTouches(swallow);
}

// Also overwrites whatever setBright set before.
void Widget::setEnabled(bool enabled) {
    m_enabled = enabled;
    setBright(enabled);
}

void Widget::setBright(bool bright) {
    m_bright = bright;
    refreshLook();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == m_highlighted) return;
    m_highlighted = highlighted;
    refreshLook();
}

// The disabled look wins over the pressed one. m_highlighted is kept meanwhile, so a widget made
// bright again while still pressed goes straight to its pressed look.
void Widget::refreshLook() {
    if (!m_bright)
        onPressStateChangedToDisabled();
    else if (m_highlighted)
        onPressStateChangedToPressed();
    else
        onPressStateChangedToNormal();
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    // The point is taken into the widget's own space, so the test follows its rotation and scale.
    const Size& size = getContentSize();
    return Rect{Vec2::ZERO, size}.containsPoint(convertToNodeSpace(worldPoint));
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    // Starts at the parent: a widget's own clipping does not limit touches on itself.
    for (const Node* p = getParent(); p; p = p->getParent()) {
        const auto* clip = dynamic_cast<const Widget*>(p);
        if (!clip || !clip->clipsChildren()) continue;
        if (!Rect{Vec2::ZERO, clip->getContentSize()}.containsPoint(clip->convertToNodeSpace(worldPoint)))
            return false;
    }
    return true;
}

bool Widget::isAncestorsVisible() const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

// Visibility is left out here, unlike in acceptsTouchAt: a widget hidden during a press can still
// be released as ENDED.
bool Widget::isTouchStillOn(const Vec2& worldPoint) const {
    return m_enabled && hitTest(worldPoint) && isClippingParentContainsPoint(worldPoint);
}

bool Widget::acceptsTouchAt(const Vec2& worldPoint) const {
    return m_enabled && isAncestorsVisible() && hitTest(worldPoint) &&
           isClippingParentContainsPoint(worldPoint);
}

Widget* Widget::widgetAncestor() const {
    for (Node* p = getParent(); p; p = p->getParent()) {
        if (auto* w = dynamic_cast<Widget*>(p)) return w;
    }
    return nullptr;
}

void Widget::propagateTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (Widget* up = widgetAncestor()) up->interceptTouchEvent(type, sender, touch);
}

// Together with propagateTouchEvent this climbs from widget to widget up to the topmost, with
// `sender` staying the touched one. An override that does not call this version ends the climb.
void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    propagateTouchEvent(type, sender, touch);
}

void Widget::report(TouchEventType type) {
    // A callback may release the widget (a popup closing itself).
    retain();
    if (m_touchCallback) m_touchCallback(this, type);
    if (type == TouchEventType::ENDED && m_clickCallback) m_clickCallback(this);
    release();
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    if (!acceptsTouchAt(touch->getLocation())) return false;
    m_touchBegan = m_touchMoved = m_touchEnded = touch->getLocation();
    setHighlighted(true);
    // report() retains only for its own callbacks; this pair also covers the ancestors' handlers,
    // which run before it.
    retain();
    if (m_propagate) propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    report(TouchEventType::BEGAN);
    release();
    return true;
}

// Ancestors hear a move first: a scroll view moves the widget along with the
// finger before the widget asks whether the finger is still on it.
void Widget::onTouchMoved(Touch* touch, Event*) {
    m_touchMoved = touch->getLocation();
    retain();
    if (m_propagate) propagateTouchEvent(TouchEventType::MOVED, this, touch);
    // Sliding off drops the pressed look and sliding back restores it; the touch goes on either
    // way.
    setHighlighted(isTouchStillOn(m_touchMoved));
    report(TouchEventType::MOVED);
    release();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    m_touchEnded = touch->getLocation();
    retain();
    if (m_propagate) propagateTouchEvent(TouchEventType::ENDED, this, touch);
    // Disabled while pressed: the release does not count as a click.
    const bool released = isTouchStillOn(m_touchEnded);
    setHighlighted(false);
    // Ancestors have heard ENDED in both cases; only the widget's own callbacks learn that a
    // release elsewhere is a CANCELLED, which triggers no click.
    report(released ? TouchEventType::ENDED : TouchEventType::CANCELLED);
    release();
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    m_touchEnded = touch->getLocation();
    setHighlighted(false);
    retain();
    if (m_propagate) propagateTouchEvent(TouchEventType::CANCELLED, this, touch);
    report(TouchEventType::CANCELLED);
    release();
}

}  // namespace eng
