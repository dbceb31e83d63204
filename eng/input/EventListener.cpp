/*
 * Makes both kinds of listener as autoreleased objects, so a caller must retain or register one to
 * keep it, and answers whether a touch id is claimed.
 */
#include "eng/input/EventListener.h"

#include <algorithm>

namespace eng {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

bool EventListenerTouchOneByOne::hasClaimed(int touchId) const {
    return std::find(m_claimed.begin(), m_claimed.end(), touchId) != m_claimed.end();
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new EventListenerKeyboard();
    listener->autorelease();
    return listener;
}

}  // namespace eng
