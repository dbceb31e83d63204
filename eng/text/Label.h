#pragma once
#include <string>
#include <vector>

#include "eng/core/Node.h"
#include "eng/render/RenderCommand.h"
#include "eng/render/Types.h"
#include "eng/text/TextAlignment.h"
#include "eng/text/TextLayout.h"
#include "eng/text/TextShaper.h"

namespace eng {

class Font;
struct FontGlyph;

// A line or block of text in an outline font (a TTF file or a system font
// name, both through the font map) or an AngelCode bitmap font. The layout is
// computed from font metrics alone, so the content size is the same headless
// and in a window. A change of text, font or box only marks the layout stale:
// it is redone when something needs it (the size, the anchor, the transform, a
// draw), so a count that changes every frame where nothing looks costs nothing,
// and glyph images are made when the label is first drawn.
class Label : public Node {
public:
    enum class Type { TTF, SYSTEM_FONT, BMFONT };

    // `dimensions`: 0 width = no wrapping (one line per "\n"); 0 height = as tall as the text.
    // Null when no file of the font's chain can be read.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    // `fontName` is a system font name such as "Ariel".
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    // `maxLineWidth` 0 = no wrapping; `imageOffset` shifts every glyph (in points).
    static Label* createWithBMFont(const std::string& bmfontFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0,
                                   const Vec2& imageOffset = Vec2::ZERO);

    ~Label() override;

    Type getLabelType() const { return m_type; }
    const std::string& getFontName() const { return m_fontName; }
    float getFontSize() const { return m_fontSize; }

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    // Sizes the layout for texts of up to `glyphs` glyphs on one line, so that a pooled label
    // whose text changes in play (a score) never allocates.
    void reserveGlyphs(size_t glyphs);
    // reserveGlyphs, and `sample` (single-byte characters, repeated to `glyphs` of them) laid
    // out once, so that its glyphs are drawn into the font's cache (the digits of a count, say)
    // and the shaper has room; the label keeps its own text. Only the room where glyph images
    // are off (TtfFont::setGlyphImages): nothing is drawn there.
    void prepareForTexts(const std::string& sample, size_t glyphs);

    // The text's own colour (white by default), multiplied by the node colour.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return m_textColor; }

    // An outline `outlineSize` pixels wide around every glyph (outline fonts
    // only); the content grows by the width on every side. 0 switches it off.
    void enableOutline(const Color4B& outlineColor, int outlineSize = 1);
    void disableOutline() { enableOutline(m_outlineColor, 0); }
    int getOutlineSize() const { return m_outlineSize; }
    const Color4B& getOutlineColor() const { return m_outlineColor; }

    // A size set from outside holds until the layout is next redone.
    void setContentSize(const Size& size) override;

    void setDimensions(float width, float height);
    const Size& getDimensions() const { return m_dimensions; }

    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment alignment) { setAlignment(alignment, m_vAlignment); }
    void setVerticalAlignment(TextVAlignment alignment) { setAlignment(m_hAlignment, alignment); }
    TextHAlignment getHorizontalAlignment() const { return m_hAlignment; }
    TextVAlignment getVerticalAlignment() const { return m_vAlignment; }

    // Distance between baselines; 0 goes back to the font's own.
    void setLineHeight(float height);
    float getLineHeight() const;

    int getStringNumLines() const {
        settleLayout();
        return static_cast<int>(m_lines.size());
    }
    // Where the first line's baseline sits in the content box.
    float getFirstBaseline() const {
        settleLayout();
        return m_firstBaseline;
    }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // A glyph of the last layout: the pen on its baseline, in visual order
    // (left to right) line by line.
    struct PlacedGlyph {
        char32_t cp;     // the first code point of its cluster
        int face;        // slot in the font's chain (outline fonts), else 0
        uint32_t glyph;  // glyph index in that face (outline fonts), else the code point
        float x, y;
        const FontGlyph* image;
    };
    // Glyphs and quads with their images, as a draw would make them; for tests and tools.
    const std::vector<PlacedGlyph>& getPlacedGlyphs() const {
        const_cast<Label*>(this)->settleQuads();
        return m_placed;
    }
    // The part of the content box the laid-out lines cover, outline included: as wide as the
    // widest line where a wrapping box is wider than its text.
    Rect getTextRect() const;
    // Quads of the layout, outlines first.
    const std::vector<V3F_C4B_T2F_Quad>& getQuads() const {
        const_cast<Label*>(this)->settleQuads();
        return m_quads;
    }
    const char* typeName() const override { return "Label"; }
    std::string describeName() const override { return m_text; }

protected:
    Label();
    static Label* finishCreate(Label* label, bool ok);
    bool initWithFont(Type type, const std::string& fontName, float fontSize);

private:
    struct Run {
        int page = -1;
        bool outline = false;
        uint32_t first = 0;
        uint32_t count = 0;
    };
    void selectFont();
    // Where a laid-out line starts in the content box.
    float lineStart(const text::LayoutLine& line, float boxWidth, float pad) const;
    // The text, font or box changed: layout and quads are redone when next needed.
    void relayout();
    void settleContentSize() override;
    void settleLayout() const { getContentSize(); }
    // Shapes, breaks and places the glyphs and sets the content size; no glyph images.
    void layout();
    // The glyph images (rasterised now if new) and the quads of the current layout.
    void settleQuads();
    // Items from the shaped text (outline fonts) or from the code points (bitmap fonts).
    void shapeItems();
    void emitGlyphQuads(bool outline);
    // Writes the vertex colours when the text, node colour or opacity changed.
    void refreshColors(bool premultiplied);

    Type m_type = Type::TTF;
    std::string m_fontName;
    float m_fontSize = 0.f;
    Font* m_font = nullptr;

    std::string m_text;
    Color4B m_textColor = Color4B::WHITE;
    Color4B m_outlineColor = Color4B::BLACK;
    int m_outlineSize = 0;
    Size m_dimensions;
    float m_maxLineWidth = 0.f;
    Vec2 m_imageOffset;
    TextHAlignment m_hAlignment = TextHAlignment::LEFT;
    TextVAlignment m_vAlignment = TextVAlignment::TOP;
    float m_lineHeightOverride = 0.f;
    float m_firstBaseline = 0.f;

    // Layout scratch kept between relayouts so a changed score allocates nothing.
    std::u32string m_codepoints;
    std::vector<text::LayoutItem> m_items;
    std::vector<text::LayoutLine> m_lines;
    std::vector<text::ShapedGlyph> m_shaped;
    std::vector<uint32_t> m_order;
    std::vector<PlacedGlyph> m_placed;
    std::vector<V3F_C4B_T2F_Quad> m_quads;
    std::vector<Run> m_runs;
    std::vector<int> m_pageScratch;
    std::vector<QuadCommand> m_commands;
    bool m_quadsStale = true;
    bool m_colorsDirty = true;
    Color3B m_coloredWith;
    uint8_t m_coloredOpacity = 0;
    bool m_coloredPremultiplied = false;
};

}  // namespace eng
