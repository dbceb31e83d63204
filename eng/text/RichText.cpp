/*
 * Flows styled runs of text as one paragraph set and builds a child label for each stretch of a
 * line that shares an element and a level. Adding an element or changing the wrap width reruns
 * formatText from scratch: it joins the decoded texts, finds levels over the whole, shapes element
 * by element, breaks lines, measures them and places labels from the top down. The item arrays run
 * in parallel, one entry per shaped glyph, and the spans lead from glyphs back to the joined text
 * that the label strings are cut from.
 */
#include "eng/text/RichText.h"

#include <algorithm>

#include "eng/text/Font.h"
#include "eng/text/Label.h"
#include "eng/text/TextShaper.h"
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
    // Balanced by the release in the destructor. The layout below runs at once, so adding ten
    // elements lays the text out ten times.
    element->retain();
    m_elements.push_back(element);
    formatText();
}

void RichText::setWrapWidth(float width) {
    // A negative width becomes 0, which means no wrapping. Clamping before the comparison lets -5
    // on an unwrapped text return without a new layout.
    width = std::max(width, 0.f);
    if (width == m_wrapWidth) return;
    m_wrapWidth = width;
    formatText();
}

void RichText::clearFragments() {
    // The list holds plain pointers without a retain of its own, so it has to be emptied together
    // with the removal.
    for (Label* label : m_fragments)
        removeChild(label, true);
    m_fragments.clear();
}

void RichText::formatText() {
    clearFragments();
    m_items.clear();
    m_itemElement.clear();
    m_itemSpan.clear();
    // An entry stays null when the element's font cannot be had. Such an element adds no items, so
    // looking up a font through m_itemElement always finds one.
    std::vector<TtfFont*> fonts(m_elements.size(), nullptr);
    // The elements' texts as one, so that right-to-left runs are ordered across elements.
    std::u32string all, cps;
    // One entry more than there are elements, so that [e, e + 1] bounds the last one too: texts of
    // 2 and 3 code points give 0, 2, 5.
    std::vector<uint32_t> elementStart(m_elements.size() + 1, 0);
    for (size_t e = 0; e < m_elements.size(); ++e) {
        elementStart[e] = static_cast<uint32_t>(all.size());
        utf8::decode(m_elements[e]->getText(), cps);
        all += cps;
    }
    elementStart[m_elements.size()] = static_cast<uint32_t>(all.size());
    std::vector<uint8_t> levels;
    std::vector<bool> rtl;
    text::bidiLevels(all, levels, rtl);

    std::vector<text::ShapedGlyph> shaped;
    for (size_t e = 0; e < m_elements.size(); ++e) {
        fonts[e] = TtfFont::get(m_elements[e]->getFontName(), m_elements[e]->getFontSize());
        // The skipped element's code points stay in `all`, so the offsets of later elements hold
        // and its letters still count in the levels.
        if (!fonts[e]) continue;
        const uint32_t first = elementStart[e], stop = elementStart[e + 1];
        text::shapeText(*fonts[e], all.substr(first, stop - first), m_wrapWidth > 0.f, shaped);
        const size_t from = m_items.size();
        for (const auto& g : shaped) {
            // Glyph indexes count from the start of the element's own text; adding `first` makes
            // them positions in `all`, which `levels` and `rtl` are indexed by.
            const uint32_t at = first + g.index;
            // The level comes from the joined text, not from the glyph, which was shaped with its
            // element alone. Kern is 0, and the placement loop relies on that: it moves the pen by
            // advances only, yet must agree with the line width.
            m_items.push_back({g.cp, g.advance, 0.f, g.attached, g.inWord, levels[at]});
            m_itemElement.push_back(static_cast<int>(e));
            // The end is provisional: the element's end, which stays right for its last cluster
            // and is pulled in below for the others.
            m_itemSpan.push_back({at, stop});
        }
        // A cluster ends where the next one, read on, begins.
        for (size_t i = from; i < m_items.size(); ++i)
            for (size_t j = i + 1; j < m_items.size(); ++j)
                if (m_itemSpan[j].first > m_itemSpan[i].first) {
                    // Glyphs of one cluster share a start and pass over each other, so they get
                    // the same end. Starts 0, 0, 2 in an element ending at 3 become [0, 2), [0,
                    // 2), [2, 3).
                    m_itemSpan[i].second = m_itemSpan[j].first;
                    break;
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
            // Ascent and descent are maximised separately because runs share a baseline: 20 above
            // and 5 below beside 16 above and 8 below needs 28, more than either run alone.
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
    std::vector<uint32_t> order;
    std::string piece;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const auto& line = m_lines[i];
        const float baseline = top - ascents[i];
        // A right-to-left paragraph starts at the right.
        const bool fromRight = line.begin < line.end && rtl[m_itemSpan[line.begin].first];
        float pen = fromRight ? width - line.width : 0.f;
        text::visualOrder(m_items, line.begin, line.end, order);
        size_t k = 0;
        while (k < order.size()) {
            // One fragment: neighbours on screen of one element and one direction.
            const uint32_t head = order[k];
            const int e = m_itemElement[head];
            const uint8_t level = m_items[head].level;
            const float start = pen;
            uint32_t from = UINT32_MAX, to = 0;
            // The head item meets the condition itself, so each pass takes at least one item and
            // the outer loop ends.
            for (; k < order.size() && m_itemElement[order[k]] == e && m_items[order[k]].level == level;
                 ++k) {
                const uint32_t j = order[k];
                pen += m_items[j].advance;
                if (m_items[j].cp == U'\n') continue;
                // Items come in screen order, so a right-to-left run is met from its end. Items 5,
                // 4, 3 with one code point each still give the range [3, 6), and the label's text
                // stays in reading order.
                from = std::min(from, m_itemSpan[j].first);
                to = std::max(to, m_itemSpan[j].second);
            }
            if (from >= to) continue;
            const RichElementText* element = m_elements[e];
            piece.clear();
            // Read from `all` rather than from the items, since a cluster may cover several code
            // points, such as a letter and its mark, with a single item.
            for (uint32_t c = from; c < to; ++c)
                utf8::append(piece, all[c]);
            if (Label* label = Label::createWithTTF(piece, element->getFontName(), element->getFontSize())) {
                label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
                // With the anchor at the bottom left, taking off the label's own baseline puts
                // fragments of different sizes on the line's common one.
                label->setPosition(start, baseline - label->getFirstBaseline());
                label->setTextColor(Color4B(element->getColor(), element->getOpacity()));
                addChild(label);
                // Hands on the node's present fade and tint, which may have been set before this
                // label existed.
                label->updateDisplayedOpacity(getDisplayedOpacity());
                label->updateDisplayedColor(getDisplayedColor());
                m_fragments.push_back(label);
            }
        }
        top -= heights[i];
    }
}

}  // namespace eng
