#pragma once
#include <functional>

#include "eng/base/Math.h"

namespace eng {
class Button;
class Node;
}  // namespace eng

// The two popups that keep the board free while a cell is chosen on it frame
// it alike: a dimming button above the board and one below, which catch the
// touches there; the board's own area between them stays open.
namespace boardframe {

struct Geometry {
    float width = 0.f;       // the visible width
    float height = 0.f;      // the visible height
    float topEdge = 0.f;     // the upper frame's lower edge: the board's top
    float bottomEdge = 0.f;  // the lower frame's upper edge: the board's bottom
};
Geometry Measure();

// A dimming frame of the popups' draw order, added to parent and kept; onBegan runs when a touch starts on
// it, and a click sounds when it ends.
eng::Button* AddFrame(eng::Node* parent, bool top, int opacity, std::function<void()> onBegan);

}  // namespace boardframe
