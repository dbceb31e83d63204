/*
 * Slides an inner container under a clipped view by drags, flicks, jumps and timed scrolls. A
 * touch comes in through the view's own handlers or through interceptTouchEvent, and claimTouch
 * lets one at a time drive handlePress, handleMove and handleRelease. The methods here change the
 * container's position through moveContainer, which redraws the scroll bar and then tells
 * subclasses. A timed scroll lives in m_auto and is advanced by update; a press stops it. While
 * drawing, visit hides the children that lie outside the view and shows them again afterwards.
 */
#include "eng/widgets/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "eng/core/Engine.h"
#include "eng/input/EventDispatcher.h"
#include "eng/input/Touch.h"
#include "eng/render/DrawNode.h"

namespace eng {

namespace {

constexpr float kBounceBackTime = 0.3f;
// Dragging past an end moves the content at half the finger's speed, and at
// most half the view's extent.
constexpr float kOverdragFactor = 0.5f;
constexpr float kMinInertiaSpeed = 60.f;  // points per second
// A release at 1000 points per second aims 350 points further on, before the target is clamped.
constexpr float kInertiaCoast = 0.35f;    // seconds of release speed the flick travels
constexpr float kScrollBarWidth = 6.f;
constexpr float kScrollBarMargin = 3.f;
constexpr float kScrollBarMinLength = 16.f;
const Color4F kScrollBarColor{1.f, 1.f, 1.f, 0.55f};
// Keeps the bar above the inner container, which is added at order 0.
constexpr int kScrollBarZ = 1000;

// A node-to-view mapping without its z parts; the cull runs over every node
// of a long list each frame, so it avoids full matrix products.
struct Affine {
    float a, b, c, d, tx, ty;  // x' = a x + c y + tx, y' = b x + d y + ty

    // Mat4 stores its columns one after another, so 0, 1 and 4, 5 are the x and y axes and 12, 13
    // the translation.
    static Affine of(const Mat4& m) { return {m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13]}; }
    // The child's mapping is applied first. With a translation by 10 here and a child that scales
    // by 2, x = 1 becomes 2 and then 12.
    Affine then(const Mat4& child) const {  // this * child
        const Affine k = of(child);
        return {a * k.a + c * k.b, b * k.a + d * k.b,        a * k.c + c * k.d,
                b * k.c + d * k.d, a * k.tx + c * k.ty + tx, b * k.tx + d * k.ty + ty};
    }
    // Whether the mapped rectangle (0, 0, size) overlaps `view` with some area.
    bool overlaps(const Size& size, const Rect& view) const {
        // Each corner is the translation plus some of these four terms, so adding only the
        // negative ones gives the low edge and only the positive ones the high edge. A flipped
        // node with a = -1, width 100 and tx = 100 thus covers 0 to 100. For a rotated node this
        // is the bounding box, which may count a near miss but loses no real overlap.
        const float ax = a * size.width, cx = c * size.height, by = b * size.width, dy = d * size.height;
        const float x0 = tx + std::min(0.f, ax) + std::min(0.f, cx),
                    x1 = tx + std::max(0.f, ax) + std::max(0.f, cx);
        const float y0 = ty + std::min(0.f, by) + std::min(0.f, dy),
                    y1 = ty + std::max(0.f, by) + std::max(0.f, dy);
        return x0 < view.getMaxX() && view.getMinX() < x1 && y0 < view.getMaxY() && view.getMinY() < y1;
    }
};

// Whether something of `node`'s subtree may draw inside `view`; `toView`
// maps the node's space into the view's. Leaves without a size (particles,
// streaks) may draw anywhere, so they always count.
bool reaches(const Node* node, const Affine& toView, const Rect& view) {
    const Size& size = node->getContentSize();
    const bool sized = size.width > 0.f && size.height > 0.f;
    if (sized && toView.overlaps(size, view)) return true;
    // A node whose own rectangle is outside may still have children that stick out of it, so the
    // search goes on below it.
    const auto& children = node->getChildren();
    if (!sized && children.empty()) return true;
    for (const Node* child : children) {
        if (child->isVisible() && reaches(child, toView.then(child->getNodeToParentTransform()), view))
            return true;
    }
    return false;
}

// Starts fast and slows to a stop: at half the time, 1 - 0.125 = 0.875 of the way is done.
float easeOutCubic(float t) {
    const float u = 1.f - t;
    return 1.f - u * u * u;
}

}  // namespace

ScrollView* ScrollView::create() { return initAndAutorelease(new ScrollView()); }

// Gives back the references taken by claimTouch and init. m_inner is still null when Layout::init
// failed.
ScrollView::~ScrollView() {
    dropTouch();
    if (m_inner) m_inner->release();
}

bool ScrollView::init() {
    if (!Layout::init()) return false;
    setClippingEnabled(true);
    setTouchEnabled(true);
    m_inner = Layout::create();
    // The view's own reference keeps m_inner valid for the many methods that use it without a
    // check.
    m_inner->retain();
    m_inner->setAnchorPoint(Vec2::ZERO);
    // The base call is needed because this class's addChild would put the container into itself.
    Layout::addChild(m_inner, 0, kInvalidTag);
    m_bar = DrawNode::create();
    Layout::addChild(m_bar, kScrollBarZ, kInvalidTag);
    m_culled.reserve(64);
    // update has to run even when nothing scrolls, since it also drives the clock that drag speeds
    // are measured with.
    scheduleUpdate();
    return true;
}

void ScrollView::setDirection(Direction direction) {
    m_direction = direction;
    refreshScrollBar();
}

// Children ---------------------------------------------------------------------

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    m_inner->addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    m_inner->addChild(child, localZOrder, name);
}

// The container and the bar are children of the view itself, so whatever is not in the container
// goes to the base class.
void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child && child->getParent() == m_inner)
        m_inner->removeChild(child, cleanup);
    else
        Layout::removeChild(child, cleanup);
}

// Empties only the container; the container and the bar stay, as the other methods depend on them.
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    m_inner->removeAllChildrenWithCleanup(cleanup);
}

// Geometry -------------------------------------------------------------------

const Size& ScrollView::getInnerContainerSize() const { return m_inner->getContentSize(); }
const Vec2& ScrollView::getInnerContainerPosition() const { return m_inner->getPosition(); }

void ScrollView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    // The size may be set before init has made the container. Passing the container its present
    // size makes it grow to a larger view and clamps its position again.
    if (m_inner) setInnerContainerSize(m_inner->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size& view = getContentSize();
    // Computed before the container is resized, because `size` may be a reference to the
    // container's own size, as it is when setContentSize calls.
    const Size fitted{std::max(size.width, view.width), std::max(size.height, view.height)};
    const Size old = m_inner->getContentSize();
    Vec2 position = m_inner->getPosition();
    // Growing from 500 to 800 at y = -100 gives y = -400: the top edge is at 400 before and after.
    position.y += old.height - fitted.height;  // the top edge stays
    m_inner->setContentSize(fitted);
    moveContainer(clampToBounds(position));
}

// A view 400 high over content 1000 high gives -600. The cap at 0 leaves content no larger than
// the view without any range, and keeps the low end valid for std::clamp.
Vec2 ScrollView::minPosition() const {
    const Size& view = getContentSize();
    const Size& inner = m_inner->getContentSize();
    return {std::min(0.f, view.width - inner.width), std::min(0.f, view.height - inner.height)};
}

Vec2 ScrollView::clampToBounds(const Vec2& position) const {
    const Vec2 low = minPosition();
    return {std::clamp(position.x, low.x, 0.f), std::clamp(position.y, low.y, 0.f)};
}

void ScrollView::setInnerContainerPosition(const Vec2& position) { moveContainer(clampToBounds(position)); }

// Does not clamp, since an overdrag must be able to leave the range; callers clamp where they need
// to. An unchanged position returns early, so onContainerMoved reports real moves only.
void ScrollView::moveContainer(const Vec2& position) {
    if (position == m_inner->getPosition()) return;
    m_inner->setPosition(position);
    refreshScrollBar();
    onContainerMoved();
}

void ScrollView::jumpToTop() { jumpToPercentVertical(0.f); }
void ScrollView::jumpToBottom() { jumpToPercentVertical(100.f); }

void ScrollView::jumpToPercentVertical(float percent) {
    m_auto.active = false;
    const float low = minPosition().y;
    // With a lowest position of -600, 0 percent gives -600, 25 percent gives -450 and 100 percent
    // gives 0.
    moveContainer({m_inner->getPosition().x, low - low * std::clamp(percent, 0.f, 100.f) / 100.f});
}

void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated) {
    const float low = minPosition().y;
    startAutoScroll({m_inner->getPosition().x, low - low * std::clamp(percent, 0.f, 100.f) / 100.f}, seconds,
                    attenuated);
}

// Starts from wherever the container is, even outside the range, which is how the spring back
// works. A scroll already running is replaced without a call to onAutoScrollEnded.
void ScrollView::startAutoScroll(const Vec2& target, float seconds, bool attenuated) {
    const Vec2 to = clampToBounds(target);
    // Arrives at once but still reports the end, so subclasses see the same finish as after a
    // timed scroll. It also keeps a zero duration out of the division in update.
    if (seconds <= 0.f) {
        m_auto.active = false;
        moveContainer(to);
        onAutoScrollEnded();
        return;
    }
    m_auto = AutoScroll{true, attenuated, m_inner->getPosition(), to, seconds, 0.f};
}

void ScrollView::update(float dt) {
    m_clock += dt;
    if (!m_auto.active) return;
    m_auto.elapsed += dt;
    const float t = std::min(1.f, m_auto.elapsed / m_auto.duration);
    const float p = m_auto.attenuated ? easeOutCubic(t) : t;
    // The last step takes the target itself, so rounding cannot leave the container slightly off.
    moveContainer(t >= 1.f ? m_auto.to : m_auto.from + (m_auto.to - m_auto.from) * p);
    if (t >= 1.f) {
        // Cleared before the call so that onAutoScrollEnded can start another scroll without
        // having it switched off here.
        m_auto.active = false;
        onAutoScrollEnded();
    }
}

// Scroll bar -----------------------------------------------------------------

void ScrollView::setScrollBarEnabled(bool enabled) {
    m_scrollBar = enabled;
    refreshScrollBar();
}

void ScrollView::refreshScrollBar() {
    // The bar does not exist until init has made it.
    if (!m_bar) return;
    m_bar->clear();
    if (!m_scrollBar) return;
    const Size& view = getContentSize();
    const Size& inner = m_inner->getContentSize();
    const Vec2 low = minPosition();
    const Vec2 at = m_inner->getPosition();
    if (scrollsY() && inner.height > view.height) {
        // The bar's share of the view equals the view's share of the content: 400 over 1000 gives
        // 160 points. Its travel is then 400 - 6 - 160 = 234, so halfway down the content it spans
        // 120 to 280.
        const float length = std::max(kScrollBarMinLength, view.height * view.height / inner.height);
        // 0 at the top of the content, 1 at its bottom.
        const float shown = low.y < 0.f ? std::clamp(1.f - at.y / low.y, 0.f, 1.f) : 0.f;
        const float travel = view.height - 2.f * kScrollBarMargin - length;
        const float top = view.height - kScrollBarMargin - travel * shown;
        const float x = view.width - kScrollBarMargin;
        m_bar->drawSolidRect({x - kScrollBarWidth, top - length}, {x, top}, kScrollBarColor);
    }
    if (scrollsX() && inner.width > view.width) {
        const float length = std::max(kScrollBarMinLength, view.width * view.width / inner.width);
        // Not inverted as on the vertical axis, because x = 0 shows the start of the content while
        // y = 0 shows its end.
        const float shown = low.x < 0.f ? std::clamp(at.x / low.x, 0.f, 1.f) : 0.f;
        const float travel = view.width - 2.f * kScrollBarMargin - length;
        const float left = kScrollBarMargin + travel * shown;
        m_bar->drawSolidRect({left, kScrollBarMargin}, {left + length, kScrollBarMargin + kScrollBarWidth},
                             kScrollBarColor);
    }
}

// Touches --------------------------------------------------------------------

bool ScrollView::claimTouch(Touch* touch, bool fromChild) {
    // A touch whose end never reached us (its widget left the scene) no longer drags.
    if (m_touch && Engine::instance().getEventDispatcher().activeTouch(m_touch->getId()) != m_touch)
        dropTouch();
    if (m_touch) return false;
    setRetained(m_touch, touch);
    // Remembers the route the touch came by, so that a touch seen on both routes moves the content
    // once per event.
    m_touchFromChild = fromChild;
    handlePress(touch);
    return true;
}

void ScrollView::dropTouch() { setRetained(m_touch, static_cast<Touch*>(nullptr)); }

// Lets go without handleRelease, so leaving the scene starts neither a spring back nor a coast.
void ScrollView::onExit() {
    dropTouch();
    Layout::onExit();
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    if (m_touch && Engine::instance().getEventDispatcher().activeTouch(m_touch->getId()) == m_touch)
        return false;  // already dragged by another finger, or through a child
    // The base class must accept the touch before it can drag.
    if (!Layout::onTouchBegan(touch, event)) return false;
    return claimTouch(touch, false);
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    if (touch == m_touch && !m_touchFromChild) handleMove(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    if (touch == m_touch && !m_touchFromChild) endTouch(touch);
}

// Handled like a normal end, so content dragged past its range still springs back.
void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    if (touch == m_touch && !m_touchFromChild) endTouch(touch);
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // Nested views: the outer one sees the touch too.
    Layout::interceptTouchEvent(type, sender, touch);
    // A disabled view has already passed the event outwards at this point; it just does not drag
    // itself.
    if (!isTouchEnabled() || !isEnabled()) return;
    switch (type) {
        case TouchEventType::BEGAN:
            claimTouch(touch, true);
            break;
        case TouchEventType::MOVED:
            if (touch == m_touch && m_touchFromChild) handleMove(touch);
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELLED:
            if (touch == m_touch && m_touchFromChild) endTouch(touch);
            break;
    }
}

void ScrollView::endTouch(Touch* touch) {
    // dropTouch gives up the view's reference, and the touch is still needed for handleRelease.
    touch->retain();
    // A finger lifted somewhere else than its last move drags that far first.
    if (touch->getDelta() != Vec2::ZERO) handleMove(touch);
    // Dropped first, so isDragging is already false while handleRelease runs.
    dropTouch();
    handleRelease(touch);
    touch->release();
}

// Stops a running scroll where it is and forgets the last drag's samples. The time of the first
// move counts from the press.
void ScrollView::handlePress(Touch*) {
    m_auto.active = false;
    m_sampleCount = 0;
    m_sampleNext = 0;
    m_lastMoveClock = m_clock;
}

void ScrollView::handleMove(Touch* touch) {
    Vec2 delta = touch->getDelta();
    if (!scrollsX()) delta.x = 0.f;
    if (!scrollsY()) delta.y = 0.f;
    // The finger's own movement is stored, not the container's, so clamping and overdrag do not
    // lower the release speed. The buffer is a ring in which the newest move replaces the oldest.
    m_samples[m_sampleNext] = MoveSample{delta, m_clock - m_lastMoveClock};
    m_sampleNext = (m_sampleNext + 1) % kSamples;
    m_sampleCount = std::min(m_sampleCount + 1, kSamples);
    m_lastMoveClock = m_clock;

    const Vec2 low = minPosition();
    const Vec2 at = m_inner->getPosition();
    Vec2 next = at + delta;
    if (!m_bounce) {
        moveContainer(clampToBounds(next));
        return;
    }
    const Size& view = getContentSize();
    // Only movement away from the range is slowed. With a view extent of 400, dragging from 0 by
    // 30 gives 15, while dragging back from 50 by -30 gives 20 at full speed; the content stops
    // 200 points past the end.
    auto overdrag = [&](float from, float d, float lowEnd, float extent) {
        float to = from + d;
        if ((to > 0.f && d > 0.f) || (to < lowEnd && d < 0.f)) to = from + d * kOverdragFactor;
        const float slack = extent * kOverdragFactor;
        return std::clamp(to, lowEnd - slack, slack);
    };
    next.x = overdrag(at.x, delta.x, low.x, view.width);
    next.y = overdrag(at.y, delta.y, low.y, view.height);
    moveContainer(next);
}

// Total distance over total time, so the order of the ring does not matter. Five moves of 10
// points at 1/60 second each give 600 points per second; resting another 1/12 second before
// lifting halves that to 300.
Vec2 ScrollView::releaseVelocity() const {
    Vec2 distance;
    double time = m_clock - m_lastMoveClock;  // a finger that rests before lifting has no speed
    for (int i = 0; i < m_sampleCount; ++i) {
        distance += m_samples[i].delta;
        time += m_samples[i].dt;
    }
    // A whole drag within one frame has no measurable time and counts as no speed.
    if (time <= 0.0) return Vec2::ZERO;
    return distance / static_cast<float>(time);
}

void ScrollView::handleRelease(Touch*) {
    const Vec2 at = m_inner->getPosition();
    const Vec2 inside = clampToBounds(at);
    // Springing back comes before inertia and also happens when inertia is off.
    if (inside != at) {
        startAutoScroll(inside, kBounceBackTime, true);
        return;
    }
    if (!m_inertia) return;
    const Vec2 velocity = releaseVelocity();
    const float speed = velocity.length();
    if (speed < kMinInertiaSpeed) return;
    // Faster flicks coast longer: 900 points per second takes 1 second, 3600 or more takes 2. The
    // time stays the same when startAutoScroll shortens the way at an end.
    const float seconds = std::clamp(std::sqrt(speed) / 30.f, 0.25f, 2.f);
    startAutoScroll(at + velocity * kInertiaCoast, seconds, true);
}

// Drawing --------------------------------------------------------------------

void ScrollView::hideChildrenOutsideView() {
    const Rect view{Vec2::ZERO, getContentSize()};
    const Affine toView = Affine::of(m_inner->getNodeToParentTransform());
    for (Node* child : m_inner->getChildren()) {
        // Children hidden by their owner must not enter m_culled, or visit would show them
        // afterwards.
        if (!child->isVisible()) continue;
        if (reaches(child, toView.then(child->getNodeToParentTransform()), view)) continue;
        // The base call: this is a drawing shortcut, not a change of the child's state.
        child->Node::setVisible(false);
        m_culled.push_back(child);
    }
}

// The hiding lasts only for the base visit. m_culled holds plain pointers, so it is emptied before
// returning and no child may be destroyed in between.
void ScrollView::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (isVisible()) hideChildrenOutsideView();
    Layout::visit(renderer, parentTransform, parentFlags);
    for (Node* child : m_culled)
        child->Node::setVisible(true);
    m_culled.clear();
}

}  // namespace eng
