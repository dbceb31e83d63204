/*
 * Builds and draws one textured quad. The create functions allocate a sprite, run an init and hand
 * it to the autorelease pool; both texture and frame inits go through initWithTexture, which
 * resets the quad and sets texture, rectangle and colours. Later setters rewrite the parts of the
 * cached quad that depend on them: corner positions, texture coordinates or vertex colours.
 * Because the quad is kept up to date this way, draw computes no geometry and only fills a command
 * that refers to it.
 */
#include "eng/render/Sprite.h"

#include "eng/render/RenderUtil.h"
#include "eng/render/Renderer.h"
#include "eng/render/SpriteFrame.h"
#include "eng/render/SpriteFrameCache.h"
#include "eng/render/Texture2D.h"
#include "eng/render/TextureCache.h"

namespace eng {

namespace {

// Two triangles, 0-1-2 and 2-1-3, that share the edge between vertices 1 and 2. The numbers count
// from m_quad.bl, so they depend on the order of the corners inside the quad struct.
const uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

}  // namespace

Sprite::Sprite() : ProgramStateHolder(BuiltinProgram::PositionTextureColorNoMvp) {}

Sprite::~Sprite() {
    if (m_texture) m_texture->release();
    if (m_frame) m_frame->release();
}

Sprite* Sprite::create() {
    auto* s = new Sprite();
    // A sprite that fails to initialise is deleted directly, because it has not been given to the
    // autorelease pool yet.
    if (!s->init()) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::create(const std::string& filename) {
    return createWithTexture(TextureCache::instance().addImage(filename));
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    Texture2D* texture = TextureCache::instance().addImage(filename);
    return texture ? createWithTexture(texture, rect) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect{Vec2::ZERO, texture->getContentSize()});
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) return nullptr;
    auto* s = new Sprite();
    if (!s->initWithTexture(texture, rect, rotated)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    auto* s = new Sprite();
    if (!s->initWithSpriteFrame(frame)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrame(SpriteFrameCache::instance().getSpriteFrameByName(name));
}

bool Sprite::init() { return initWithTexture(nullptr, Rect::ZERO, false); }

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    m_flippedX = m_flippedY = false;
    // Cleared before setTexture and setTextureRect, which write into the quad.
    m_quad = V3F_C4B_T2F_Quad{};
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    // Still needed after setTexture: with a null texture on a new sprite the pointers match,
    // setTexture returns at once and the quad would keep zero colours.
    updateColor();
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    // Must come after initWithTexture, whose setTextureRect call drops the frame and its name and
    // zeroes the trim offset.
    setSpriteFrame(frame);
    return true;
}

// Keeps m_rect as it is. Blend, colours and coordinates are refreshed because each of them is
// derived from the texture.
void Sprite::setTexture(Texture2D* texture) {
    if (texture == m_texture) return;
    setRetained(m_texture, texture);
    updateBlendFromTexture();
    updateColor();
    updateTexCoords();
}

void Sprite::updateBlendFromTexture() {
    if (m_blendSet) return;
    // No texture counts as premultiplied here and in updateColor alike, so the blend pair and the
    // vertex colours agree.
    m_blend = (!m_texture || m_texture->hasPremultipliedAlpha()) ? BlendFunc::ALPHA_PREMULTIPLIED
                                                                 : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

void Sprite::setBlendFunc(const BlendFunc& blend) {
    m_blend = blend;
    m_blendSet = true;
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    // A rectangle set by hand shows no named frame any more.
    setRetained(m_frame, static_cast<SpriteFrame*>(nullptr));
    m_frameName.clear();
    m_rect = rect;
    m_rectRotated = rotated;
    m_frameOffset = Vec2::ZERO;
    // The content size has to be set before updateQuadGeometry, which reads it back to place the
    // quad.
    setContentSize(untrimmedSize);
    updateQuadGeometry();
    updateTexCoords();
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    setRetained(m_frame, frame);
    m_frameName = frame->getName();
    // For a different texture this computes coordinates from the old rectangle, and for the same
    // one it does nothing. The updateTexCoords call at the end covers both cases, once the frame's
    // rectangle and rotation are in place.
    setTexture(frame->getTexture());
    m_rect = frame->getRect();
    m_rectRotated = frame->isRotated();
    m_frameOffset = frame->getOffset();
    setContentSize(frame->getOriginalSize());
    updateQuadGeometry();
    updateTexCoords();
}

void Sprite::setSpriteFrame(const std::string& name) {
    if (SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(name)) setSpriteFrame(frame);
}

// A flip changes both halves of the quad: the trimmed region moves to the mirrored place and its
// texture coordinates swap sides.
void Sprite::setFlippedX(bool flipped) {
    if (m_flippedX == flipped) return;
    m_flippedX = flipped;
    updateQuadGeometry();
    updateTexCoords();
}

void Sprite::setFlippedY(bool flipped) {
    if (m_flippedY == flipped) return;
    m_flippedY = flipped;
    updateQuadGeometry();
    updateTexCoords();
}

void Sprite::updateQuadGeometry() {
    const Size& size = getContentSize();
    // The trimmed region's corner inside the untrimmed frame; flipping mirrors it.
    float x = (size.width - m_rect.size.width) * 0.5f + m_frameOffset.x;
    // Sizes and offset work the same on both axes. With a content width of 100, a region 60 wide
    // and an offset of 10, x is 20 + 10 = 30; flipped it becomes 100 - 30 - 60 = 10, so the wider
    // margin changes sides.
    float y = (size.height - m_rect.size.height) * 0.5f + m_frameOffset.y;
    if (m_flippedX) x = size.width - x - m_rect.size.width;
    if (m_flippedY) y = size.height - y - m_rect.size.height;
    const float x2 = x + m_rect.size.width;
    const float y2 = y + m_rect.size.height;
    m_quad.bl.vertices = {x, y, 0.f};
    m_quad.br.vertices = {x2, y, 0.f};
    m_quad.tl.vertices = {x, y2, 0.f};
    m_quad.tr.vertices = {x2, y2, 0.f};
}

void Sprite::updateTexCoords() {
    // Without a texture the old coordinates stay in the quad. That does not show, since draw also
    // returns early and setTexture calls this again when a texture arrives.
    if (!m_texture) return;
    const TexCorners c = frameTexCorners(m_texture, m_rect, m_rectRotated, m_flippedX, m_flippedY);
    m_quad.bl.texCoords = c.bl;
    m_quad.br.texCoords = c.br;
    m_quad.tl.texCoords = c.tl;
    m_quad.tr.texCoords = c.tr;
}

void Sprite::updateColor() {
    const Color4B color = vertexColor(getDisplayedColor(), getDisplayedOpacity(),
                                      !m_texture || m_texture->hasPremultipliedAlpha());
    m_quad.bl.colors = m_quad.br.colors = m_quad.tl.colors = m_quad.tr.colors = color;
}

void Sprite::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The base class goes first, because updateColor reads the displayed opacity that it computes.
    Node::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void Sprite::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    updateColor();
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!renderer || !m_texture) return;
    m_command.init(getGlobalZOrder(), m_texture, getGLProgramState(), m_blend,
                   {&m_quad.bl, kQuadIndices, 4, 6}, transform, flags);
    // The name is passed by address, so it has to be a string that outlasts this call: either the
    // sprite's own member or the texture's path, never a temporary.
    m_command.setDebugName(m_frameName.empty() ? &m_texture->getPath() : &m_frameName);
    renderer->addCommand(&m_command);
}

std::string Sprite::describeName() const {
    // The most specific name wins: the frame's, then the node's own, then the texture path, and an
    // empty string when there is none of these.
    if (!m_frameName.empty()) return m_frameName;
    if (!getName().empty()) return getName();
    return m_texture ? m_texture->getPath() : std::string();
}

}  // namespace eng
