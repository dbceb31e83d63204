/*
 * Turns a colour layer into one untextured quad and queues it with the renderer at the layer's
 * global z order. The corners are in the layer's own space, and the transform is passed along with
 * them.
 */
#include "eng/render/ColorLayerDrawing.h"

#include "eng/core/Layer.h"
#include "eng/render/RenderUtil.h"
#include "eng/render/Renderer.h"

namespace eng {

void drawColorLayer(Renderer* renderer, const ColorLayer& layer, const Mat4& transform, uint32_t flags) {
    if (!renderer) return;
    const Size& size = layer.getContentSize();
    const Color4B c = layer.getDisplayedColor4B();
    // The white texture is premultiplied, so the colour must be too.
    const Color4B color = vertexColor(Color3B{c.r, c.g, c.b}, c.a, true);
    V3F_C4B_T2F_Quad quad;
    // Texture v runs downwards, so the bottom corners take 1 and the top corners 0.
    quad.bl = {{0.f, 0.f, 0.f}, color, {0.f, 1.f}};
    quad.br = {{size.width, 0.f, 0.f}, color, {1.f, 1.f}};
    quad.tl = {{0.f, size.height, 0.f}, color, {0.f, 0.f}};
    quad.tr = {{size.width, size.height, 0.f}, color, {1.f, 0.f}};
    renderer->addTransientQuad(layer.getGlobalZOrder(), nullptr, nullptr, BlendFunc::ALPHA_PREMULTIPLIED,
                               quad, transform, flags);
}

}  // namespace eng
