#pragma once
#include "eng/base/Math.h"

namespace eng::sdl {

// The window manager's frame around a window, in screen units.
struct WindowBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// Where a window opens, in screen units: its client area and that area's top left.
struct WindowPlacement {
    int x = 0, y = 0, width = 0, height = 0;
};

// The largest client area with the frame's aspect ratio that fits, with its
// borders, into the usable display area (the display without panels and
// docks), centred in it. `usable` is x, y from the top left, width, height.
WindowPlacement fitWindow(const Size& frame, const Rect& usable, const WindowBorders& borders);

}  // namespace eng::sdl
