#pragma once
#include <array>
#include <string>

#include "eng/core/Node.h"
#include "eng/render/ProgramStateHolder.h"
#include "eng/render/RenderCommand.h"
#include "eng/render/Types.h"

namespace eng {

class SpriteFrame;

// A frame cut into three columns and three rows: the corners keep their size,
// the edges stretch along one axis and the centre along both, so the content
// size can be anything. Cap insets name the centre rectangle inside the frame
// (x from the left, y from the top, in points); an empty rectangle means the
// middle third each way. Corners shrink together when the size is smaller
// than the two caps.
class NineSliceSprite : public Node, public ProgramStateHolder {
public:
    static NineSliceSprite* create(const std::string& filename, const Rect& capInsets = Rect::ZERO);
    // Null when the frame cache does not know the name.
    static NineSliceSprite* createWithSpriteFrameName(const std::string& name,
                                                      const Rect& capInsets = Rect::ZERO);
    static NineSliceSprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    ~NineSliceSprite() override;

    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return m_frame; }
    const std::string& getFrameName() const { return m_frameName; }

    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return m_capInsets; }
    // The frame's own size.
    Size getOriginalSize() const;
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return getContentSize(); }
    void setContentSize(const Size& size) override;

    void setBlendFunc(const BlendFunc& blend) { m_blend = blend; }
    const BlendFunc& getBlendFunc() const { return m_blend; }

    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    const char* typeName() const override { return "NineSliceSprite"; }
    std::string describeName() const override;

    // Four columns by four rows of corner vertices, bottom row first.
    const std::array<V3F_C4B_T2F, 16>& getVertices() const { return m_vertices; }

private:
    NineSliceSprite();
    void updateGeometry();
    void updateColor();

    SpriteFrame* m_frame = nullptr;
    std::string m_frameName;
    Rect m_capInsets;
    BlendFunc m_blend = BlendFunc::ALPHA_PREMULTIPLIED;
    std::array<V3F_C4B_T2F, 16> m_vertices{};
    TrianglesCommand m_command;
};

}  // namespace eng
