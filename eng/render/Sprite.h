#pragma once
#include <string>

#include "eng/core/Node.h"
#include "eng/render/ProgramStateHolder.h"
#include "eng/render/RenderCommand.h"
#include "eng/render/Types.h"

namespace eng {

class SpriteFrame;
class Texture2D;

// A textured quad: a whole texture, a rectangle of one, or a sheet frame.
// The content size is the frame's untrimmed size; a trimmed frame's quad sits
// where its offset puts it. Vertex colours follow the displayed colour and
// opacity, premultiplied when the texture is.
class Sprite : public Node, public ProgramStateHolder {
public:
    // An empty sprite: draws nothing until it gets a texture or frame.
    static Sprite* create();
    // From an image file; null when it is missing.
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Null when the frame cache does not know the name.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    ~Sprite() override;

    bool init() override;
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture; }
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rectRotated; }

    void setSpriteFrame(SpriteFrame* frame);
    // Keeps the current frame when the cache does not know the name.
    void setSpriteFrame(const std::string& name);
    SpriteFrame* getSpriteFrame() const { return m_frame; }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame && frame == m_frame; }
    // The displayed frame's name, "" when the sprite shows no named frame.
    const std::string& getFrameName() const { return m_frameName; }

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return m_flippedX; }
    bool isFlippedY() const { return m_flippedY; }

    // Set explicitly, the pair survives texture changes; otherwise it follows
    // the texture: (1, 1 - src alpha) when premultiplied, straight alpha when not.
    void setBlendFunc(const BlendFunc& blend);
    const BlendFunc& getBlendFunc() const { return m_blend; }

    const V3F_C4B_T2F_Quad& getQuad() const { return m_quad; }

    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    const char* typeName() const override { return "Sprite"; }
    std::string describeName() const override;

protected:
    Sprite();
    void updateColor();
    void updateBlendFromTexture();

private:
    void updateQuadGeometry();
    void updateTexCoords();

    Texture2D* m_texture = nullptr;
    SpriteFrame* m_frame = nullptr;
    std::string m_frameName;
    Rect m_rect;
    bool m_rectRotated = false;
    Vec2 m_frameOffset;  // trim offset of the frame (y up)
    bool m_flippedX = false;
    bool m_flippedY = false;
    BlendFunc m_blend = BlendFunc::ALPHA_PREMULTIPLIED;
    bool m_blendSet = false;
    V3F_C4B_T2F_Quad m_quad;
    TrianglesCommand m_command;
};

}  // namespace eng
