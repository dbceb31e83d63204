/*
 * Turns a frame's pixel rectangle into texture coordinates, and a node's colour and opacity into a
 * vertex colour.
 */
#include "eng/render/RenderUtil.h"

#include <utility>

#include "eng/render/Texture2D.h"

namespace eng {

TexCorners frameTexCorners(const Texture2D* texture, const Rect& rect, bool rotated, bool flipX, bool flipY) {
    TexCorners c;
    // The corners keep their defaults here, because a zero width or height would divide by zero
    // below.
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return c;
    const float w = static_cast<float>(texture->getPixelsWide());
    const float h = static_cast<float>(texture->getPixelsHigh());
    if (rotated) {
        // A 40x20 frame at the origin of a 100x100 texture takes 20 across and 40 down, so right
        // is 0.2 and bottom is 0.4.
        float left = rect.origin.x / w, right = (rect.origin.x + rect.size.height) / w;
        float top = rect.origin.y / h, bottom = (rect.origin.y + rect.size.width) / h;
        // The shown x axis runs down the texture here, so flipX swaps top and bottom.
        if (flipX) std::swap(top, bottom);
        if (flipY) std::swap(left, right);
        c.bl = {left, top};
        c.br = {left, bottom};
        c.tl = {right, top};
        c.tr = {right, bottom};
    } else {
        float left = rect.origin.x / w, right = (rect.origin.x + rect.size.width) / w;
        float top = rect.origin.y / h, bottom = (rect.origin.y + rect.size.height) / h;
        if (flipX) std::swap(left, right);
        if (flipY) std::swap(top, bottom);
        c.bl = {left, bottom};
        c.br = {right, bottom};
        c.tl = {left, top};
        c.tr = {right, top};
    }
    return c;
}

Color4B vertexColor(const Color3B& color, uint8_t opacity, bool premultiplied) {
    if (!premultiplied) return {color, opacity};
    // Integer division rounds down: 200 at opacity 128 gives 25600 / 255 = 100.
    return {static_cast<uint8_t>(color.r * opacity / 255), static_cast<uint8_t>(color.g * opacity / 255),
            static_cast<uint8_t>(color.b * opacity / 255), opacity};
}

}  // namespace eng
