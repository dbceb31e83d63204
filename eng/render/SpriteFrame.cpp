/*
 * Builds frames that tie a texture to a region, its rotation and its trim, and holds a reference
 * to that texture from construction to destruction.
 */
#include "eng/render/SpriteFrame.h"

#include "eng/render/Texture2D.h"
#include "eng/render/TextureCache.h"

namespace eng {

SpriteFrame::SpriteFrame(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize)
    : m_texture(texture), m_rect(rect), m_rotated(rotated), m_offset(offset), m_originalSize(originalSize) {
    if (m_texture) m_texture->retain();
}

SpriteFrame::~SpriteFrame() {
    if (m_texture) m_texture->release();
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    // An untrimmed frame: with a zero offset and the original size equal to the rectangle's, a
    // sprite's quad fills its whole content size.
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    // This check is also what makes create return null when the texture cache cannot supply the
    // file.
    if (!texture) return nullptr;
    auto* frame = new SpriteFrame(texture, rect, rotated, offset, originalSize);
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    return createWithTexture(TextureCache::instance().addImage(filename), rect);
}

}  // namespace eng
