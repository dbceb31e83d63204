#pragma once
#include <cstdint>

#include "eng/core/Node.h"

namespace eng {

// A screen-sized node placed by its bottom-left corner.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    const char* typeName() const override { return "Layer"; }

protected:
    Layer() = default;
};

// A layer filled with one colour. Drawing is done by the hook the renderer
// installs, so the core has no dependency on the render module.
class ColorLayer : public Layer {
public:
    using DrawHook = void (*)(Renderer* renderer, const ColorLayer& layer, const Mat4& transform,
                              uint32_t flags);

    static ColorLayer* create();
    static ColorLayer* create(const Color4B& color);
    static ColorLayer* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);

    // The fill colour with the displayed (possibly cascaded) colour and opacity.
    Color4B getDisplayedColor4B() const;
    void changeWidth(float width) { setContentSize({width, getContentSize().height}); }
    void changeHeight(float height) { setContentSize({getContentSize().width, height}); }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    const char* typeName() const override { return "ColorLayer"; }

    static void setDrawHook(DrawHook hook);

protected:
    ColorLayer() = default;
};

}  // namespace eng
