#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "eng/base/Math.h"
#include "eng/input/EventListener.h"

namespace eng {

class Node;
class Touch;

// Delivers touches and keys to listeners in this order: fixed priorities
// below 0 (ascending), then node listeners topmost first (global z, then the
// node's place in the last frame's traversal), then fixed priorities above 0.
// Listeners of nodes that are not running or are paused are skipped.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The dispatcher retains the listener until it is removed.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Priority 0 is reserved for node listeners and is refused.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* node, bool recursive = false);
    void removeAllEventListeners();
    size_t listenerCount() const;
    // True inside a dispatch: a listener removed now stays in the list until the dispatch ends,
    // so one removed earlier may be registered again only when this is false.
    bool isDispatching() const { return m_dispatching > 0; }

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    // One touch phase for touch `id` at `location` (design points).
    void dispatchTouch(EventTouch::EventCode code, int id, const Vec2& location);
    void dispatchKey(KeyCode key, bool pressed);
    // Cancels every active touch (the app lost focus).
    void cancelAllTouches();
    // The active touch with this id, or null.
    Touch* activeTouch(int id) const;

private:
    std::vector<EventListener*>& collectOrdered(EventListener::Type type);
    bool isDeliverable(const EventListener* listener) const;
    void deliverBegan(Touch* touch);
    void deliverFollowUp(EventTouch::EventCode code, Touch* touch);
    void endDispatch();
    void purge();
    static void forgetClaims(EventListener* listener);

    std::vector<EventListener*> m_listeners;
    // Purge's list of the removed, kept for its room.
    std::vector<EventListener*> m_dead;
    // One reused ordering per nesting depth (a callback may dispatch again).
    std::deque<std::vector<EventListener*>> m_ordered;
    std::vector<Touch*> m_touches;
    uint64_t m_registrationCounter = 0;
    int m_dispatching = 0;
    bool m_needsPurge = false;
    bool m_enabled = true;
};

}  // namespace eng
