/*
 * Turns a frame's size into a centred window placement, using the tighter of the width and height
 * ratios after the borders are taken off.
 */
#include "eng/backend/sdl/WindowFit.h"

#include <algorithm>
#include <cmath>

namespace eng::sdl {

WindowPlacement fitWindow(const Size& frame, const Rect& usable, const WindowBorders& borders) {
    const float roomW = usable.size.width - float(borders.left + borders.right);
    const float roomH = usable.size.height - float(borders.top + borders.bottom);
    WindowPlacement p;
    // An empty frame would divide by zero below, so it yields the all-zero placement.
    if (frame.width <= 0.f || frame.height <= 0.f) return p;
    const float scale = std::max(0.f, std::min(roomW / frame.width, roomH / frame.height));
    // Rounded down, so that the window never overhangs the area by a pixel.
    p.width = std::max(1, static_cast<int>(std::floor(frame.width * scale + 1e-3f)));
    p.height = std::max(1, static_cast<int>(std::floor(frame.height * scale + 1e-3f)));
    const int outerW = p.width + borders.left + borders.right;
    const int outerH = p.height + borders.top + borders.bottom;
    // With 800 units of height and only a 30 unit top border, a full-height client area gets y =
    // 30.
    p.x =
        static_cast<int>(usable.origin.x) + (static_cast<int>(usable.size.width) - outerW) / 2 + borders.left;
    p.y =
        static_cast<int>(usable.origin.y) + (static_cast<int>(usable.size.height) - outerH) / 2 + borders.top;
    return p;
}

}  // namespace eng::sdl
