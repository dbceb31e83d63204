#pragma once

namespace eng {

// Key codes handed to keyboard listeners. The platform's back key and the
// desktop Escape key share code 6.
enum class KeyCode : int {
    NONE = 0,
    PAUSE = 1,
    SCROLL_LOCK = 2,
    PRINT = 3,
    SYS_REQ = 4,
    BREAK = 5,
    BACK = 6,
    ESCAPE = 6,
    BACKSPACE = 7,
    TAB = 8,
    RETURN = 35,
    ENTER = 35,
    SPACE = 59,
    LEFT_ARROW = 26,
    RIGHT_ARROW = 27,
    UP_ARROW = 28,
    DOWN_ARROW = 29,
    MENU = 15,
};

}  // namespace eng
