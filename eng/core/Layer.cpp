/*
 * Builds screen-sized layers and colour-filled ones whose drawing is passed to a hook shared by
 * all colour layers. Sizes come from the engine's view, so its design resolution should be set
 * before a layer is created.
 */
#include "eng/core/Layer.h"

#include "eng/core/Engine.h"

namespace eng {

namespace {
ColorLayer::DrawHook g_colorLayerDrawHook = nullptr;
}

Layer* Layer::create() { return initAndAutorelease(new Layer()); }

bool Layer::init() {
    // Keeps the position at the bottom-left corner although the anchor is in the middle.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Engine::instance().getView().getDesignResolutionSize());
    return true;
}

ColorLayer* ColorLayer::create() { return create(Color4B::TRANSPARENT_BLACK); }

ColorLayer* ColorLayer::create(const Color4B& color) {
    const Size size = Engine::instance().getView().getDesignResolutionSize();
    return create(color, size.width, size.height);
}

ColorLayer* ColorLayer::create(const Color4B& color, float width, float height) {
    ColorLayer* layer = new ColorLayer();
    if (!layer->initWithColor(color, width, height)) {
        // Not yet in the autorelease pool, so the creator's reference is dropped by a direct
        // delete.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ColorLayer::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    // Must follow Layer::init, which sets the full design size.
    setContentSize({width, height});
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

Color4B ColorLayer::getDisplayedColor4B() const {
    return Color4B(getDisplayedColor(), getDisplayedOpacity());
}

void ColorLayer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // Without a renderer or an installed hook the layer draws nothing.
    if (renderer && g_colorLayerDrawHook) g_colorLayerDrawHook(renderer, *this, transform, flags);
}

void ColorLayer::setDrawHook(DrawHook hook) { g_colorLayerDrawHook = hook; }

}  // namespace eng
