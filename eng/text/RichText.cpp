#include "eng/text/RichText.h"

#include <algorithm>

#include "eng/text/Font.h"
#include "eng/text/Label.h"
#include "eng/text/Utf8.h"

namespace eng {

RichElementText* RichElementText::create(int tag, const Color3B& color, uint8_t opacity,
                                         const std::string& text, const std::string& fontName,
                                         float fontSize) {
    auto* e = new RichElementText();
    e->m_tag = tag;
    e->m_color = color;
    e->m_opacity = opacity;
    e->m_text = text;
    e->m_fontName = fontName;
    e->m_fontSize = fontSize;
    e->autorelease();
    return e;
}

RichText::RichText() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

RichText::~RichText() {
    for (auto* e : m_elements)
        e->release();
}

RichText* RichText::create() {
    auto* r = new RichText();
    if (!r->init()) {
        r->release();
        return nullptr;
    }
    r->autorelease();
    return r;
}

void RichText::pushBackElement(RichElementText* element) {
    if (!element) return;
    element->retain();
    m_elements.push_back(element);
    formatText();
}

void RichText::setWrapWidth(float width) {
    width = std::max(width, 0.f);
    if (width == m_wrapWidth) return;
    m_wrapWidth = width;
    formatText();
}

void RichText::clearFragments() {
    for (Label* label : m_fragments)
        removeChild(label, true);
    m_fragments.clear();
}

void RichText::formatText() {
    clearFragments();
    m_items.clear();
    m_itemElement.clear();
    std::vector<TtfFont*> fonts(m_elements.size(), nullptr);
    std::u32string cps;
    for (size_t e = 0; e < m_elements.size(); ++e) {
        fonts[e] = TtfFont::get(m_elements[e]->getFontName(), m_elements[e]->getFontSize());
        if (!fonts[e]) continue;
        utf8::decode(m_elements[e]->getText(), cps);
        char32_t prev = 0;
        for (const char32_t cp : cps) {
            const float advance = cp == '\n' ? 0.f : fonts[e]->glyph(cp).advance;
            const float kern = prev && cp != '\n' ? fonts[e]->kerning(prev, cp) : 0.f;
            m_items.push_back({cp, advance, kern});
            m_itemElement.push_back(static_cast<int>(e));
            prev = cp == '\n' ? 0 : cp;
        }
    }
    text::breakLines(m_items, m_wrapWidth, m_lines);

    // Line boxes: as tall as the tallest run on the line (an empty line takes the first font's height).
    TtfFont* firstFont = nullptr;
    for (TtfFont* f : fonts) {
        if (f) {
            firstFont = f;
            break;
        }
    }
    std::vector<float> ascents(m_lines.size(), 0.f), heights(m_lines.size(), 0.f);
    float totalHeight = 0.f, widest = 0.f;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const auto& line = m_lines[i];
        float ascent = 0.f, descent = 0.f;
        const auto measure = [&](const Font* f) {
            ascent = std::max(ascent, f->ascender());
            descent = std::max(descent, f->lineHeight() - f->ascender());
        };
        for (uint32_t j = line.begin; j < line.end; ++j)
            measure(fonts[m_itemElement[j]]);
        if (line.begin == line.end && firstFont) measure(firstFont);
        ascents[i] = ascent;
        heights[i] = ascent + descent;
        totalHeight += heights[i];
        widest = std::max(widest, line.width);
    }
    const float width = m_wrapWidth > 0.f ? m_wrapWidth : widest;
    setContentSize({width, totalHeight});

    float top = totalHeight;
    std::string piece;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const auto& line = m_lines[i];
        const float baseline = top - ascents[i];
        float pen = 0.f;
        uint32_t j = line.begin;
        while (j < line.end) {
            const int e = m_itemElement[j];
            const float start = pen;
            piece.clear();
            uint32_t k = j;
            for (; k < line.end && m_itemElement[k] == e; ++k) {
                if (k > j) pen += m_items[k].kern;
                pen += m_items[k].advance;
                utf8::append(piece, m_items[k].cp);
            }
            const RichElementText* element = m_elements[e];
            if (Label* label = Label::createWithTTF(piece, element->getFontName(), element->getFontSize())) {
                label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
                label->setPosition(start, baseline - label->getFirstBaseline());
                label->setTextColor(Color4B(element->getColor(), element->getOpacity()));
                addChild(label);
                label->updateDisplayedOpacity(getDisplayedOpacity());
                label->updateDisplayedColor(getDisplayedColor());
                m_fragments.push_back(label);
            }
            j = k;
        }
        top -= heights[i];
    }
}

}  // namespace eng
