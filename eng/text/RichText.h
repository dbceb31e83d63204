#pragma once
#include <string>
#include <utility>
#include <vector>

#include "eng/base/Ref.h"
#include "eng/core/Node.h"
#include "eng/text/TextLayout.h"

namespace eng {

class Label;

// One run of text of a rich text: its colour, opacity, font and size.
class RichElementText : public Ref {
public:
    static RichElementText* create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                   const std::string& fontName, float fontSize);

    int getTag() const { return m_tag; }
    const Color3B& getColor() const { return m_color; }
    uint8_t getOpacity() const { return m_opacity; }
    const std::string& getText() const { return m_text; }
    const std::string& getFontName() const { return m_fontName; }
    float getFontSize() const { return m_fontSize; }

private:
    RichElementText() = default;
    int m_tag = 0;
    Color3B m_color;
    uint8_t m_opacity = 255;
    std::string m_text;
    std::string m_fontName;
    float m_fontSize = 0.f;
};

// Text made of elements in their own colours and fonts, laid out as one flow:
// lines wrap inside the wrap width across element boundaries, each line as
// tall as its tallest run, runs sharing the line's baseline. Each piece of a
// line is a child label; the node fades and tints them with itself.
class RichText : public Node {
public:
    static RichText* create();
    ~RichText() override;

    // Elements are retained; one whose font cannot be read is kept but shows nothing.
    void pushBackElement(RichElementText* element);
    const std::vector<RichElementText*>& getElements() const { return m_elements; }

    // 0 (the default): no wrapping; the content is as wide as the widest line.
    void setWrapWidth(float width);
    float getWrapWidth() const { return m_wrapWidth; }

    // The child labels of the last layout, in reading order.
    const std::vector<Label*>& getFragments() const { return m_fragments; }
    int getLineCount() const { return static_cast<int>(m_lines.size()); }

    const char* typeName() const override { return "RichText"; }

private:
    RichText();
    void formatText();
    void clearFragments();

    std::vector<RichElementText*> m_elements;
    float m_wrapWidth = 0.f;
    std::vector<Label*> m_fragments;

    std::vector<text::LayoutItem> m_items;
    std::vector<int> m_itemElement;  // element index of each item
    // The code points [first, second) of the whole text that each item's cluster draws.
    std::vector<std::pair<uint32_t, uint32_t>> m_itemSpan;
    std::vector<text::LayoutLine> m_lines;
};

}  // namespace eng
