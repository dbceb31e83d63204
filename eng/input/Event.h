/*
 * Carries one touch or key input to listener callbacks. The dispatcher builds one event for a
 * whole pass over the listeners, sets the current target before each callback and reads the stop
 * flag after it, so a flag set by one listener ends the pass for those behind it.
 */
#pragma once
#include "eng/input/KeyCode.h"

namespace eng {

class Node;
class Touch;

class Event {
public:
    enum class Type { Touch, Keyboard };

    explicit Event(Type type) : m_type(type) {}
    virtual ~Event() = default;

    Type getType() const { return m_type; }
    // The node of the listener being called (null for fixed-priority listeners).
    Node* getCurrentTarget() const { return m_currentTarget; }
    void setCurrentTarget(Node* node) { m_currentTarget = node; }
    // Listeners after the current one do not see the event.
    void stopPropagation() { m_stopped = true; }
    bool isStopped() const { return m_stopped; }
    void resetStopped() { m_stopped = false; }

private:
    Type m_type;
    Node* m_currentTarget = nullptr;
    bool m_stopped = false;
};

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

    EventTouch(EventCode code, Touch* touch) : Event(Type::Touch), m_code(code), m_touch(touch) {}
    EventCode getEventCode() const { return m_code; }
    Touch* getTouch() const { return m_touch; }

private:
    EventCode m_code;
    // Neither retained nor released here, so a listener that keeps the touch beyond its callback
    // must retain it.
    Touch* m_touch;
};

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::Keyboard), m_key(key), m_pressed(pressed) {}
    KeyCode getKeyCode() const { return m_key; }
    bool isPressed() const { return m_pressed; }

private:
    KeyCode m_key;
    bool m_pressed;
};

}  // namespace eng
