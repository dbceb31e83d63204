#pragma once
#include <mutex>
#include <vector>

#include "eng/base/Math.h"
#include "eng/input/KeyCode.h"

namespace eng {

struct InputEvent {
    enum class Kind {
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCancelled,
        KeyPressed,
        KeyReleased,
        EnterBackground,
        EnterForeground,
    };
    Kind kind = Kind::TouchBegan;
    int touchId = 0;
    Vec2 location;  // design points, origin bottom left
    KeyCode key = KeyCode::NONE;
};

// Input from the window, the harness or the bot, in arrival order. Any thread
// may push; the engine drains it at the start of each frame, after the
// main-thread queue.
class InputQueue {
public:
    InputQueue();

    void push(const InputEvent& event);
    void pushTouch(InputEvent::Kind kind, int id, const Vec2& location);
    void pushKey(KeyCode key, bool pressed);
    void pushLifecycle(bool enterBackground);

    // Moves everything queued into `out` (cleared first) and empties the queue.
    void drainInto(std::vector<InputEvent>& out);
    bool empty() const;

private:
    mutable std::mutex m_mutex;
    std::vector<InputEvent> m_events;
};

}  // namespace eng
