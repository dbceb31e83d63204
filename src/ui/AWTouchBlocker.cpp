/*
 * Keeps a touch listener registered while the node is in the scene and decides for each touch
 * whether to take it. onEnter creates or reuses the listener and binds it to this node's place in
 * the scene graph, and onExit takes it out again. The two listener callbacks test the touch
 * against the content box and then run the owner's hooks.
 */
#include "ui/AWTouchBlocker.h"

#include "eng/core/Engine.h"
#include "eng/input/EventDispatcher.h"
#include "eng/input/EventListener.h"
#include "eng/input/Touch.h"
#include "ui/AWNodeFactory.h"

AWTouchBlocker* AWTouchBlocker::create(const eng::Size& size) {
    AWTouchBlocker* blocker = AWCreateNode<AWTouchBlocker>();
    if (blocker) blocker->setContentSize(size);
    return blocker;
}

AWTouchBlocker::~AWTouchBlocker() {
    if (m_pListener) m_pListener->release();
}

void AWTouchBlocker::onEnter() {
    eng::Node::onEnter();
    eng::EventDispatcher& dispatcher = eng::Engine::instance().getEventDispatcher();
    if (m_pListener && m_pListener->isRegistered()) return;
    // The listener of the last entry again, unless it left during this dispatch: it is then still
    // in the dispatcher's list until the dispatch ends.
    if (m_pListener && dispatcher.isDispatching()) {
        m_pListener->release();
        m_pListener = nullptr;
    }
    if (!m_pListener) {
        m_pListener = eng::EventListenerTouchOneByOne::create();
        m_pListener->retain();
        m_pListener->setSwallowTouches(true);
        m_pListener->onTouchBegan = [this](eng::Touch* touch, eng::Event*) {
            // Visibility is tested at each touch because the listener stays registered while the
            // blocker is hidden; returning false leaves the touch to other listeners.
            if (!m_bTouchEnabled || !IsShown() || !Contains(touch->getLocation())) return false;
            if (m_OnTouchBegan) m_OnTouchBegan();
            return true;
        };
        // A touch dragged out of the box before it lifts was still taken, but runs no hook.
        m_pListener->onTouchEnded = [this](eng::Touch* touch, eng::Event*) {
            if (m_OnTouchEnded && Contains(touch->getLocation())) m_OnTouchEnded();
        };
    }
    dispatcher.addEventListenerWithSceneGraphPriority(m_pListener, this);
}

void AWTouchBlocker::onExit() {
    // The engine may already be gone at shutdown, hence current() and its null test.
    if (m_pListener)
        if (eng::Engine* engine = eng::Engine::current())
            engine->getEventDispatcher().removeEventListener(m_pListener);
    eng::Node::onExit();
}

bool AWTouchBlocker::Contains(const eng::Vec2& worldPoint) const {
    const eng::Vec2 local = convertToNodeSpace(worldPoint);
    const eng::Size& size = getContentSize();
    // The edges count as inside: a box 100 wide takes x = 0 and x = 100.
    return local.x >= 0.f && local.y >= 0.f && local.x <= size.width && local.y <= size.height;
}

bool AWTouchBlocker::IsShown() const {
    for (const eng::Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}
