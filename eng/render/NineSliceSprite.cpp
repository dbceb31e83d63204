/*
 * Draws one sprite frame as a 4 x 4 grid of vertices whose outer bands keep the frame's cap sizes
 * while the middle takes up the rest of the content size. Changes of frame, insets or size rebuild
 * positions and texture coordinates at once, and changes of displayed colour or opacity rewrite
 * just the vertex colours, so draw() merely queues the stored arrays. The queued command points
 * into the node's own vertices and name, so the node has to stay alive until the frame is
 * rendered.
 */
#include "eng/render/NineSliceSprite.h"

#include <algorithm>

#include "eng/render/RenderUtil.h"
#include "eng/render/Renderer.h"
#include "eng/render/SpriteFrame.h"
#include "eng/render/SpriteFrameCache.h"
#include "eng/render/Texture2D.h"
#include "eng/render/TextureCache.h"

namespace eng {

namespace {

// Nine quads over the 4 x 4 vertex grid.
constexpr std::array<uint16_t, 54> kIndices = [] {
    std::array<uint16_t, 54> idx{};
    size_t n = 0;
    for (uint16_t row = 0; row < 3; ++row) {
        for (uint16_t col = 0; col < 3; ++col) {
            // Vertices run left to right, bottom row first, so the one above is 4 further on. The
            // first cell gives 0, 1, 4, 4, 1, 5 and the last spans 10 to 15.
            const auto bl = static_cast<uint16_t>(row * 4 + col);
            const auto br = static_cast<uint16_t>(bl + 1);
            const auto tl = static_cast<uint16_t>(bl + 4);
            const auto tr = static_cast<uint16_t>(bl + 5);
            for (uint16_t v : {bl, br, tl, tl, br, tr})
                idx[n++] = v;
        }
    }
    return idx;
}();

}  // namespace

NineSliceSprite::NineSliceSprite() : ProgramStateHolder(BuiltinProgram::PositionTextureColorNoMvp) {}

NineSliceSprite::~NineSliceSprite() {
    if (m_frame) m_frame->release();
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) return nullptr;
    auto* s = new NineSliceSprite();
    if (!s->initWithSpriteFrame(frame, capInsets)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

NineSliceSprite* NineSliceSprite::create(const std::string& filename, const Rect& capInsets) {
    Texture2D* texture = TextureCache::instance().addImage(filename);
    if (!texture) return nullptr;
    return createWithSpriteFrame(
        SpriteFrame::createWithTexture(texture, Rect{Vec2::ZERO, texture->getContentSize()}), capInsets);
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return createWithSpriteFrame(SpriteFrameCache::instance().getSpriteFrameByName(name), capInsets);
}

bool NineSliceSprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame || !Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    m_capInsets = capInsets;
    setSpriteFrame(frame);
    // setSpriteFrame() has already built the vertices with the earlier size, so they are rebuilt
    // below once the size is the frame's own. Calling the base setter avoids a further rebuild
    // through the override.
    Node::setContentSize(getOriginalSize());
    updateGeometry();
    return true;
}

void NineSliceSprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    setRetained(m_frame, frame);
    m_frameName = frame->getName();
    Texture2D* texture = frame->getTexture();
    // The blend follows the new texture's alpha, so one chosen earlier with setBlendFunc() is
    // replaced here.
    m_blend = (!texture || texture->hasPremultipliedAlpha()) ? BlendFunc::ALPHA_PREMULTIPLIED
                                                             : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    updateGeometry();
    updateColor();
}

Size NineSliceSprite::getOriginalSize() const { return m_frame ? m_frame->getRect().size : Size::ZERO; }

void NineSliceSprite::setCapInsets(const Rect& capInsets) {
    m_capInsets = capInsets;
    updateGeometry();
}

void NineSliceSprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    updateGeometry();
}

void NineSliceSprite::updateGeometry() {
    if (!m_frame) return;
    const Size original = getOriginalSize();
    const float w = original.width, h = original.height;
    Rect centre = m_capInsets;
    // Insets that are empty on either axis are replaced on both: a 90 x 60 frame gets a centre of
    // 30 x 20 at (30, 20).
    if (centre.size.width <= 0.f || centre.size.height <= 0.f)
        centre = Rect{w / 3.f, h / 3.f, w / 3.f, h / 3.f};
    // The second cap on an axis may take no more than the first has left, so the two never exceed
    // the frame. With a width of 100 and a centre 50 wide at x 20, the caps are 20 and 30.
    const float left = std::clamp(centre.origin.x, 0.f, w);
    const float right = std::clamp(w - centre.getMaxX(), 0.f, w - left);
    const float top = std::clamp(centre.origin.y, 0.f, h);
    const float bottom = std::clamp(h - centre.getMaxY(), 0.f, h - top);

    const Size& size = getContentSize();
    // Caps too large for the node shrink by a common factor: 20 and 30 in a width of 25 give 0.5,
    // so they become 10 and 15 with nothing between them. The test against zero prevents a
    // division by zero when there are no caps.
    const float sx = (left + right > size.width && left + right > 0.f) ? size.width / (left + right) : 1.f;
    const float sy = (top + bottom > size.height && top + bottom > 0.f) ? size.height / (top + bottom) : 1.f;
    const float xs[4] = {0.f, left * sx, size.width - right * sx, size.width};
    // Insets measure y from the top but the vertices run upwards, so the bottom cap sets the
    // second row and the top cap the third.
    const float ys[4] = {0.f, bottom * sy, size.height - top * sy, size.height};
    // Texture fractions use the unscaled caps, so a shrunken corner still shows its whole part of
    // the picture. A frame without width falls back to 0, 0, 1, 1.
    const float us[4] = {0.f, w > 0.f ? left / w : 0.f, w > 0.f ? (w - right) / w : 1.f, 1.f};
    const float vs[4] = {0.f, h > 0.f ? bottom / h : 0.f, h > 0.f ? (h - top) / h : 1.f, 1.f};

    const TexCorners corners =
        frameTexCorners(m_frame->getTexture(), m_frame->getRect(), m_frame->isRotated(), false, false);
    for (size_t row = 0; row < 4; ++row) {
        for (size_t col = 0; col < 4; ++col) {
            V3F_C4B_T2F& v = m_vertices[row * 4 + col];
            v.vertices = {xs[col], ys[row], 0.f};
            v.texCoords = corners.at(us[col], vs[row]);
        }
    }
}

void NineSliceSprite::updateColor() {
    Texture2D* texture = m_frame ? m_frame->getTexture() : nullptr;
    // A missing texture counts as premultiplied, as it does for the blend in setSpriteFrame();
    // colours and blend have to agree on this.
    const Color4B c =
        vertexColor(getDisplayedColor(), getDisplayedOpacity(), !texture || texture->hasPremultipliedAlpha());
    for (auto& v : m_vertices)
        v.colors = c;
}

void NineSliceSprite::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The base call comes first because updateColor() reads the displayed opacity it sets.
    Node::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void NineSliceSprite::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    updateColor();
}

void NineSliceSprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!renderer || !m_frame || !m_frame->getTexture()) return;
    m_command.init(getGlobalZOrder(), m_frame->getTexture(), getGLProgramState(), m_blend,
                   {m_vertices.data(), kIndices.data(), 16, 54}, transform, flags);
    m_command.setDebugName(&m_frameName);
    renderer->addCommand(&m_command);
}

std::string NineSliceSprite::describeName() const { return m_frameName.empty() ? getName() : m_frameName; }

}  // namespace eng
