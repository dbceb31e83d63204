/*
 * Collects input events from several threads under one mutex and hands them over in a batch. The
 * typed helpers fill an event and pass it to push, which alone appends, so arrival order is the
 * order of taking the lock.
 */
#include "eng/input/InputQueue.h"

namespace eng {

InputQueue::InputQueue() { m_events.reserve(64); }

void InputQueue::push(const InputEvent& event) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.push_back(event);
}

void InputQueue::pushTouch(InputEvent::Kind kind, int id, const Vec2& location) {
    InputEvent event;
    event.kind = kind;
    event.touchId = id;
    event.location = location;
    push(event);
}

void InputQueue::pushKey(KeyCode key, bool pressed) {
    InputEvent event;
    event.kind = pressed ? InputEvent::Kind::KeyPressed : InputEvent::Kind::KeyReleased;
    event.key = key;
    push(event);
}

void InputQueue::pushLifecycle(bool enterBackground) {
    InputEvent event;
    event.kind = enterBackground ? InputEvent::Kind::EnterBackground : InputEvent::Kind::EnterForeground;
    push(event);
}

// Pass the same vector each time: its buffer becomes the queue's next one, so a fresh vector would
// give the reserved room away.
void InputQueue::drainInto(std::vector<InputEvent>& out) {
    out.clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    // Swap keeps both buffers' capacity, so steady frames do not allocate.
    out.swap(m_events);
}

bool InputQueue::empty() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events.empty();
}

}  // namespace eng
