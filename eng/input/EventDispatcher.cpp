/*
 * Routes touches and keys to registered listeners, in an order worked out afresh for each event.
 * Touches enter at dispatchTouch, which tracks live ones by id and passes them to deliverBegan or
 * deliverFollowUp; keys enter at dispatchKey. Each delivery loop walks a sorted snapshot from
 * collectOrdered, which raises m_dispatching, and must finish with endDispatch, which lowers it.
 * Removal only clears a listener's m_registered flag; purge drops and releases the listener once
 * no dispatch is running.
 */
#include "eng/input/EventDispatcher.h"

#include <algorithm>

#include "eng/base/Log.h"
#include "eng/core/Engine.h"
#include "eng/core/Node.h"
#include "eng/input/Touch.h"

namespace eng {

namespace {
// 0: fixed priority below 0, 1: node listeners, 2: fixed priority above 0.
int band(const EventListener* l) {
    // The node is tested before the priority. Without a node, priority -5 gives band 0 and 3 gives
    // band 2.
    if (l->getAssociatedNode()) return 1;
    return l->getFixedPriority() < 0 ? 0 : 2;
}

// Place in the last frame's traversal; nodes not drawn in it rank lowest.
uint32_t drawRank(const Node* node) {
    return node->getTraversalFrame() == Node::currentTraversalFrame() ? node->getTraversalIndex() : 0;
}
}  // namespace

EventDispatcher::EventDispatcher() {
    m_listeners.reserve(128);
    m_ordered.resize(2);
    for (auto& order : m_ordered)
        order.reserve(128);
    m_touches.reserve(10);
}

EventDispatcher::~EventDispatcher() {
    for (Touch* touch : m_touches)
        touch->release();
    m_touches.clear();
    removeAllEventListeners();
}

// A listener registered again (a widget's, after its touch was off) starts without the claims of
// touches it held before.
void EventDispatcher::forgetClaims(EventListener* listener) {
    if (listener->getType() == EventListener::Type::TouchOneByOne)
        static_cast<EventListenerTouchOneByOne*>(listener)->m_claimed.clear();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) return;
    if (listener->m_registered) {
        logError("addEventListener: the listener is already registered");
        return;
    }
    // This reference belongs to the entry in m_listeners and is given back by purge, not at the
    // moment of removal.
    listener->retain();
    forgetClaims(listener);
    listener->m_node = node;
    listener->m_fixedPriority = 0;
    listener->m_registration = ++m_registrationCounter;
    listener->m_registered = true;
    m_listeners.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener) return;
    if (priority == 0) {
        logError("addEventListenerWithFixedPriority: priority 0 is reserved for node listeners");
        return;
    }
    if (listener->m_registered) {
        logError("addEventListener: the listener is already registered");
        return;
    }
    listener->retain();
    forgetClaims(listener);
    listener->m_node = nullptr;
    listener->m_fixedPriority = priority;
    listener->m_registration = ++m_registrationCounter;
    listener->m_registered = true;
    m_listeners.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->m_registered) return;
    // Only marks the listener. During a dispatch its entry and reference must stay, because the
    // running loop still holds the raw pointer in its snapshot.
    listener->m_registered = false;
    listener->m_node = nullptr;
    m_needsPurge = true;
    if (m_dispatching == 0) purge();
}

void EventDispatcher::removeEventListenersForTarget(const Node* node, bool recursive) {
    if (!node) return;
    for (EventListener* l : m_listeners) {
        if (l->m_registered && l->m_node == node) {
            l->m_registered = false;
            l->m_node = nullptr;
            m_needsPurge = true;
        }
    }
    if (recursive) {
        for (const Node* child : node->getChildren())
            removeEventListenersForTarget(child, true);
    }
    if (m_dispatching == 0 && m_needsPurge) purge();
}

void EventDispatcher::removeAllEventListeners() {
    for (EventListener* l : m_listeners) {
        l->m_registered = false;
        l->m_node = nullptr;
    }
    m_needsPurge = true;
    if (m_dispatching == 0) purge();
}

size_t EventDispatcher::listenerCount() const {
    // The list's size would be too high during a dispatch, when removed listeners are still in it.
    return static_cast<size_t>(std::count_if(m_listeners.begin(), m_listeners.end(),
                                             [](const EventListener* l) { return l->m_registered; }));
}

void EventDispatcher::purge() {
    // Release after erasing: a listener's destructor may come back here, so the list of the removed
    // is this call's own (the kept room is lent to it and taken back). The registered keep their
    // order; neither list allocates once it has its room.
    while (m_needsPurge) {
        // Cleared before the releases, so that a removal made by a listener's destructor sets it
        // again and is handled by a nested purge or another pass of this loop.
        m_needsPurge = false;
        std::vector<EventListener*> dead;
        dead.swap(m_dead);
        dead.clear();
        // Compacts in place, the write position never passing the read position. With A, B, C and
        // B removed, C moves to slot 1 and the list shrinks to 2.
        size_t kept = 0;
        for (EventListener* l : m_listeners) {
            if (l->m_registered)
                m_listeners[kept++] = l;
            else
                dead.push_back(l);
        }
        m_listeners.resize(kept);
        for (EventListener* l : dead)
            l->release();
        dead.clear();
        if (dead.capacity() > m_dead.capacity()) m_dead.swap(dead);
    }
}

// Asked right before each callback, not when the snapshot is taken, since an earlier callback may
// have removed or disabled the listener or paused its node. Fixed-priority listeners have no node
// and depend on the two flags alone.
bool EventDispatcher::isDeliverable(const EventListener* l) const {
    if (!l->m_registered || !l->m_enabled) return false;
    const Node* node = l->m_node;
    return !node || (node->isRunning() && !node->isPaused());
}

std::vector<EventListener*>& EventDispatcher::collectOrdered(EventListener::Type type) {
    // The nesting depth picks the list: the outermost event uses list 0, and one sent from inside
    // its callback uses list 1, so the inner pass does not clear the list the outer one is
    // walking.
    const size_t depth = static_cast<size_t>(m_dispatching);
    if (m_ordered.size() <= depth) m_ordered.resize(depth + 1);
    std::vector<EventListener*>& order = m_ordered[depth];
    order.clear();
    // Must come before the sort, where drawRank reads the nodes' traversal frame and index.
    if (Engine* engine = Engine::current()) engine->ensureTraversalOrder();
    for (EventListener* l : m_listeners) {
        if (l->m_registered && l->m_type == type) order.push_back(l);
    }
    // A resulting order could be: fixed -10, fixed -1, node at global z 5, node at z 0 with index
    // 12, node at z 0 with index 7, fixed 1. Listeners on the same node skip the z and rank tests.
    std::sort(order.begin(), order.end(), [](const EventListener* a, const EventListener* b) {
        const int ba = band(a), bb = band(b);
        if (ba != bb) return ba < bb;
        if (ba == 1 && a->m_node != b->m_node) {
            // Topmost first: higher global z, then drawn later.
            const float za = a->m_node->getGlobalZOrder(), zb = b->m_node->getGlobalZOrder();
            if (za != zb) return za > zb;
            const uint32_t ra = drawRank(a->m_node), rb = drawRank(b->m_node);
            if (ra != rb) return ra > rb;
        } else if (ba != 1 && a->m_fixedPriority != b->m_fixedPriority) {
            return a->m_fixedPriority < b->m_fixedPriority;
        }
        // std::sort is not stable, so the registration number is what puts equals in a repeatable
        // order, earliest added first.
        return a->m_registration < b->m_registration;
    });
    ++m_dispatching;
    return order;
}

void EventDispatcher::endDispatch() {
    --m_dispatching;
    // Only the outermost pass may purge; when a nested one ends, the outer snapshot is still in
    // use.
    if (m_dispatching == 0 && m_needsPurge) purge();
}

Touch* EventDispatcher::activeTouch(int id) const {
    for (Touch* touch : m_touches) {
        if (touch->getId() == id) return touch;
    }
    return nullptr;
}

void EventDispatcher::deliverBegan(Touch* touch) {
    EventTouch event(EventTouch::EventCode::BEGAN, touch);
    const std::vector<EventListener*>& order = collectOrdered(EventListener::Type::TouchOneByOne);
    for (size_t i = 0; i < order.size(); ++i) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(order[i]);
        if (!isDeliverable(l) || !l->onTouchBegan) continue;
        event.setCurrentTarget(l->m_node);
        const bool claimed = l->onTouchBegan(touch, &event);
        // A listener that removed itself inside the callback gets no claim, even if it returned
        // true.
        if (claimed && l->m_registered) {
            l->m_claimed.push_back(touch->getId());
            // Swallowing needs a claim: a swallowing listener that returned false lets the touch
            // go on. Without swallow a claim does not end the pass, so several listeners can hold
            // the same id.
            if (l->m_swallow) break;
        }
        if (event.isStopped()) break;
    }
    endDispatch();
}

void EventDispatcher::deliverFollowUp(EventTouch::EventCode code, Touch* touch) {
    EventTouch event(code, touch);
    const bool finishing = code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED;
    const int id = touch->getId();
    const std::vector<EventListener*>& order = collectOrdered(EventListener::Type::TouchOneByOne);
    for (size_t i = 0; i < order.size(); ++i) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(order[i]);
        // Only listeners that claimed this id in deliverBegan take part, so one that declined the
        // begin gets no moves and no end.
        auto claim = std::find(l->m_claimed.begin(), l->m_claimed.end(), id);
        if (claim == l->m_claimed.end()) continue;
        // The claim ends with the touch even when the listener cannot be told.
        if (finishing) l->m_claimed.erase(claim);
        if (isDeliverable(l)) {
            const auto& callback = code == EventTouch::EventCode::MOVED   ? l->onTouchMoved
                                   : code == EventTouch::EventCode::ENDED ? l->onTouchEnded
                                                                          : l->onTouchCancelled;
            event.setCurrentTarget(l->m_node);
            if (callback) callback(touch, &event);
        }
        // A swallowing claimant ends the pass even when its callback was skipped, for example
        // because its node is paused.
        if (l->m_swallow || event.isStopped()) break;
    }
    if (finishing) {
        // Claims of listeners the touch never reached end with it too.
        for (EventListener* other : m_listeners) {
            if (other->m_type != EventListener::Type::TouchOneByOne) continue;
            auto& claimed = static_cast<EventListenerTouchOneByOne*>(other)->m_claimed;
            // Needed when the loop above broke off early. A leftover id would match a later touch
            // that reuses it, and the listener would get moves for a begin it never claimed.
            claimed.erase(std::remove(claimed.begin(), claimed.end(), id), claimed.end());
        }
    }
    endDispatch();
}

void EventDispatcher::dispatchTouch(EventTouch::EventCode code, int id, const Vec2& location) {
    if (!m_enabled) return;
    Touch* touch = activeTouch(id);
    if (code == EventTouch::EventCode::BEGAN) {
        if (touch) {
            // A begin without an end for the same finger: finish the old touch first.
            deliverFollowUp(EventTouch::EventCode::CANCELLED, touch);
            m_touches.erase(std::find(m_touches.begin(), m_touches.end(), touch));
            touch->release();
        }
        touch = Touch::create(id, location);
        touch->retain();
        m_touches.push_back(touch);
        deliverBegan(touch);
        return;
    }
    // A move or end for an id with no live touch is dropped.
    if (!touch) return;
    touch->retain();  // callbacks must not free it under us
    if (code == EventTouch::EventCode::MOVED) {
        touch->moveTo(location);
        deliverFollowUp(code, touch);
    } else {
        touch->moveTo(location);
        // Taken off the list before the callbacks run, so a lookup by id made from one of them no
        // longer finds the ended touch. The extra reference keeps the object for the delivery.
        auto it = std::find(m_touches.begin(), m_touches.end(), touch);
        if (it != m_touches.end()) {
            m_touches.erase(it);
            touch->release();
        }
        deliverFollowUp(code, touch);
    }
    touch->release();
}

void EventDispatcher::cancelAllTouches() {
    while (!m_touches.empty()) {
        Touch* touch = m_touches.back();
        dispatchTouch(EventTouch::EventCode::CANCELLED, touch->getId(), touch->getLocation());
    }
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    if (!m_enabled) return;
    EventKeyboard event(key, pressed);
    const std::vector<EventListener*>& order = collectOrdered(EventListener::Type::Keyboard);
    for (size_t i = 0; i < order.size(); ++i) {
        auto* l = static_cast<EventListenerKeyboard*>(order[i]);
        if (!isDeliverable(l)) continue;
        // Keys have no claims: a release is offered to listeners whether or not they saw the
        // press, until one stops the event.
        const auto& callback = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (!callback) continue;
        event.setCurrentTarget(l->m_node);
        callback(key, &event);
        if (event.isStopped()) break;
    }
    endDispatch();
}

}  // namespace eng
