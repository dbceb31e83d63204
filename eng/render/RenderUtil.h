#pragma once
#include "eng/base/Math.h"
#include "eng/render/Types.h"

namespace eng {

class Texture2D;

// Texture coordinates of a frame's four corners (as the frame is shown, y up).
struct TexCorners {
    Tex2F bl, br, tl, tr;
    // The coordinate at (u, v) in 0..1 across the shown frame.
    Tex2F at(float u, float v) const {
        return {bl.u + (br.u - bl.u) * u + (tl.u - bl.u) * v, bl.v + (br.v - bl.v) * u + (tl.v - bl.v) * v};
    }
};

// `rect` is in texture pixels, y down; a rotated frame is stored turned a
// quarter clockwise, so its width runs down the texture.
TexCorners frameTexCorners(const Texture2D* texture, const Rect& rect, bool rotated, bool flipX, bool flipY);

// A node's displayed colour and opacity as a vertex colour; premultiplied
// textures need premultiplied vertex colours.
Color4B vertexColor(const Color3B& color, uint8_t opacity, bool premultiplied);

}  // namespace eng
