#pragma once
#include <cstdint>

#include "eng/base/Math.h"

namespace eng {

class ColorLayer;
class Renderer;

// Draws a coloured layer as a flat quad of its content size; the scene
// renderer installs it as ColorLayer's draw hook.
void drawColorLayer(Renderer* renderer, const ColorLayer& layer, const Mat4& transform, uint32_t flags);

}  // namespace eng
