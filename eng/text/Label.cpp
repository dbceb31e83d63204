/*
 * Lays out text and draws it as textured quads. Most setters store a value and mark the layout
 * stale; settling it runs shaping, line breaking and glyph placement, and settleQuads() then adds
 * the glyph images and builds quads grouped into one run per page and layer. draw() settles both,
 * refreshes vertex colours if needed and submits a command per run. The stages must run in that
 * order, as each reads the vectors the one before it filled. A change of colour alone skips them
 * and just rewrites the vertices.
 */
#include "eng/text/Label.h"

#include <algorithm>

#include "eng/render/GLProgramCache.h"
#include "eng/render/Renderer.h"
#include "eng/render/Texture2D.h"
#include "eng/text/Font.h"
#include "eng/text/Utf8.h"

namespace eng {

namespace {

// Multiplies two channels where 255 stands for 1. The product is formed as int, so it cannot
// overflow, and the division rounds down: 128 and 128 give 16384 / 255 = 64.
uint8_t scale(uint8_t a, uint8_t b) { return static_cast<uint8_t>(a * b / 255); }

}  // namespace

Label::Label() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

Label::~Label() = default;

// Settles ownership for the create functions: a failed label is released here and becomes null, a
// good one is autoreleased, so a caller that keeps it must retain it.
Label* Label::finishCreate(Label* label, bool ok) {
    if (!ok) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* l = new Label();
    l->m_text = text;
    l->m_dimensions = dimensions;
    l->m_hAlignment = hAlignment;
    l->m_vAlignment = vAlignment;
    // The fields are set directly because no font is chosen yet; initWithFont() marks the layout
    // stale once for all of them.
    return finishCreate(l, l->initWithFont(Type::TTF, fontFile, fontSize));
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    auto* l = new Label();
    l->m_text = text;
    l->m_dimensions = dimensions;
    l->m_hAlignment = hAlignment;
    l->m_vAlignment = vAlignment;
    return finishCreate(l, l->initWithFont(Type::SYSTEM_FONT, fontName, fontSize));
}

Label* Label::createWithBMFont(const std::string& bmfontFile, const std::string& text,
                               TextHAlignment hAlignment, int maxLineWidth, const Vec2& imageOffset) {
    auto* l = new Label();
    l->m_text = text;
    l->m_hAlignment = hAlignment;
    // A negative width becomes 0, which turns wrapping off.
    l->m_maxLineWidth = static_cast<float>(std::max(maxLineWidth, 0));
    l->m_imageOffset = imageOffset;
    return finishCreate(l, l->initWithFont(Type::BMFONT, bmfontFile, 0.f));
}

// Fails when the node cannot start or no font is found. Past this point m_font is non-null, which
// the layout code relies on.
bool Label::initWithFont(Type type, const std::string& fontName, float fontSize) {
    if (!Node::init()) return false;
    m_type = type;
    m_fontName = fontName;
    m_fontSize = fontSize;
    selectFont();
    if (!m_font) return false;
    relayout();
    return true;
}

void Label::selectFont() {
    if (m_type == Type::BMFONT) {
        m_font = BMFont::get(m_fontName);
    } else {
        // The outline width is part of the lookup, so a new width needs a new font.
        m_font = TtfFont::get(m_fontName, m_fontSize, m_outlineSize);
    }
}

void Label::setString(const std::string& text) {
    // The same text keeps the current layout, and with it a content size set from outside.
    if (text == m_text) return;
    m_text = text;
    relayout();
}

void Label::reserveGlyphs(size_t glyphs) {
    // A code point takes at most 4 bytes in UTF-8.
    m_text.reserve(glyphs * 4);
    m_codepoints.reserve(glyphs);
    m_items.reserve(glyphs);
    m_lines.reserve(2);
    m_shaped.reserve(glyphs);
    m_order.reserve(glyphs);
    m_placed.reserve(glyphs);
    // An outline draws every glyph twice.
    m_quads.reserve(2 * glyphs);
    m_runs.reserve(2);
    m_pageScratch.reserve(2);
    m_commands.reserve(2);
}

void Label::prepareForTexts(const std::string& sample, size_t glyphs) {
    reserveGlyphs(std::max(glyphs, sample.size()));
    // Without glyph images nothing is drawn (the bot): there are no images to make ahead of play,
    // and a text is laid out only if something reads its size.
    if (m_type != Type::BMFONT && !TtfFont::glyphImages()) return;
    // The sample repeated to the longest text: the shaper's own scratch grows to it as well.
    std::string longest = sample;
    while (!sample.empty() && longest.size() < glyphs)
        longest += sample;
    // Cuts the overshoot of the last repeat: a sample of 10 digits for 25 glyphs grows to 30 and
    // is cut to 25. The cut counts bytes, hence the need for single-byte characters.
    if (longest.size() > std::max(glyphs, sample.size())) longest.resize(std::max(glyphs, sample.size()));
    // A copy, because setString() overwrites m_text with the sample.
    const std::string own = m_text;
    setString(longest);
    // Laid out and its images made now, where a draw in play would otherwise make them.
    settleQuads();
    // Marks the layout stale again, but the vectors keep the capacity they have grown to.
    setString(own);
}

void Label::setTextColor(const Color4B& color) {
    if (color == m_textColor) return;
    m_textColor = color;
    m_colorsDirty = true;
}

void Label::enableOutline(const Color4B& outlineColor, int outlineSize) {
    // Stored before the early returns, so a change of colour alone takes effect without a new
    // layout.
    m_outlineColor = outlineColor;
    m_colorsDirty = true;
    // Bitmap fonts carry their look in their images.
    if (m_type == Type::BMFONT) return;
    outlineSize = std::max(outlineSize, 0);
    if (outlineSize == m_outlineSize) return;
    m_outlineSize = outlineSize;
    // If the lookup fails the current font stays, so m_font does not become null.
    if (Font* font = TtfFont::get(m_fontName, m_fontSize, m_outlineSize)) m_font = font;
    relayout();
}

void Label::setDimensions(float width, float height) {
    // Negative sides become 0, which leaves that direction without a limit.
    const Size dims{std::max(width, 0.f), std::max(height, 0.f)};
    if (dims == m_dimensions) return;
    m_dimensions = dims;
    relayout();
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (hAlignment == m_hAlignment && vAlignment == m_vAlignment) return;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    relayout();
}

void Label::setLineHeight(float height) {
    height = std::max(height, 0.f);
    if (height == m_lineHeightOverride) return;
    m_lineHeightOverride = height;
    relayout();
}

float Label::getLineHeight() const {
    if (m_lineHeightOverride > 0.f) return m_lineHeightOverride;
    return m_font ? m_font->lineHeight() : 0.f;
}

float Label::lineStart(const text::LayoutLine& line, float boxWidth, float pad) const {
    // A right-to-left paragraph starts at the right: left and right alignment trade places.
    TextHAlignment align = m_hAlignment;
    // Bitmap fonts leave m_shaped empty, so the type is tested before indexing it, and an empty
    // line has no glyph to ask. For outline fonts, item and shaped glyph share one index, so
    // line.begin fits both.
    if (m_type != Type::BMFONT && line.begin < line.end && m_shaped[line.begin].rtlParagraph) {
        if (align == TextHAlignment::LEFT)
            align = TextHAlignment::RIGHT;
        else if (align == TextHAlignment::RIGHT)
            align = TextHAlignment::LEFT;
    }
    return pad + text::alignLine(align, boxWidth, line.width);
}

Rect Label::getTextRect() const {
    settleLayout();
    if (!m_font || m_lines.empty()) return {};
    const float pad = m_type == Type::BMFONT ? 0.f : static_cast<float>(m_outlineSize);
    const float boxWidth = getContentSize().width - 2.f * pad;
    // Starts inside out, so that the first line narrows it to real bounds.
    float left = getContentSize().width, right = 0.f;
    for (const auto& line : m_lines) {
        const float x = lineStart(line, boxWidth, pad);
        left = std::min(left, x);
        right = std::max(right, x + line.width);
    }
    // y points up: the top lies an ascender above the first baseline, and the lines extend down
    // from it.
    const float top = m_firstBaseline + m_font->ascender();
    const float height = getLineHeight() * static_cast<float>(m_lines.size());
    return {left - pad, top - height - pad, right - left + 2.f * pad, height + 2.f * pad};
}

// Fills m_items for line breaking. Outline fonts get one item per shaped glyph at the same index,
// which layout() and lineStart() depend on; bitmap fonts get one per code point, with kerning
// looked up against the one before.
void Label::shapeItems() {
    utf8::decode(m_text, m_codepoints);
    m_items.clear();
    m_shaped.clear();
    if (m_type != Type::BMFONT) {
        const bool wraps = m_dimensions.width > 0.f || m_maxLineWidth > 0.f;
        text::shapeText(*static_cast<TtfFont*>(m_font), m_codepoints, wraps, m_shaped);
        for (const auto& g : m_shaped)
            m_items.push_back({g.cp, g.advance, 0.f, g.attached, g.inWord, g.level});
        return;
    }
    char32_t prev = 0;
    for (const char32_t cp : m_codepoints) {
        if (cp == '\n') {
            m_items.push_back({cp, 0.f, 0.f});
            // No kerning reaches across a line break.
            prev = 0;
            continue;
        }
        const float kern = prev ? m_font->kerning(prev, cp) : 0.f;
        m_items.push_back({cp, m_font->glyph(cp).advance, kern});
        prev = cp;
    }
}

// Only marks work as due, so several changes in a row cost one layout. Before a font is chosen
// there is nothing to mark.
void Label::relayout() {
    if (!m_font) return;
    markContentSizeStale();
    m_quadsStale = true;
}

void Label::settleContentSize() {
    Node::settleContentSize();
    layout();
}

void Label::setContentSize(const Size& size) {
    // A pending layout is done first; otherwise it would run later and overwrite the size given
    // here.
    settleLayout();
    Node::setContentSize(size);
}

void Label::layout() {
    shapeItems();
    // The box width wins over the maximum line width, and 0 in both means no wrapping.
    const float wrapWidth = m_dimensions.width > 0.f ? m_dimensions.width : m_maxLineWidth;
    text::breakLines(m_items, wrapWidth, m_lines);

    const float pad = m_type == Type::BMFONT ? 0.f : static_cast<float>(m_outlineSize);
    const float lineHeight = getLineHeight();
    const float textHeight = lineHeight * static_cast<float>(m_lines.size());
    float widest = 0.f;
    for (const auto& line : m_lines)
        widest = std::max(widest, line.width);
    const float boxWidth = m_dimensions.width > 0.f ? m_dimensions.width : widest;
    const float boxHeight = m_dimensions.height > 0.f ? m_dimensions.height : textHeight;
    // Calls Node's version directly, as the override in this class begins by settling the very
    // layout being made here.
    Node::setContentSize({boxWidth + 2.f * pad, boxHeight + 2.f * pad});

    const float top = boxHeight + pad - text::alignBlock(m_vAlignment, boxHeight, textHeight);
    m_firstBaseline = top - m_font->ascender();
    m_placed.clear();
    auto* ttf = m_type == Type::BMFONT ? nullptr : static_cast<TtfFont*>(m_font);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const auto& line = m_lines[i];
        // Baselines step down from the first: with a line height of 20, the third line sits 40
        // below it.
        const float baseline = m_firstBaseline - lineHeight * static_cast<float>(i);
        const float x = lineStart(line, boxWidth, pad);
        text::visualOrder(m_items, line.begin, line.end, m_order);
        float pen = 0.f;
        bool first = true;
        for (const uint32_t j : m_order) {
            // Kerning belongs to the gap between two glyphs, so the first one on a line takes
            // none.
            if (!first) pen += m_items[j].kern;
            first = false;
            if (ttf) {
                const text::ShapedGlyph& g = m_shaped[j];
                // The image comes with the quads.
                if (g.drawn)
                    m_placed.push_back(
                        {g.cp, g.face, g.glyph, x + pen + g.xOffset, baseline + g.yOffset, nullptr});
            } else {
                const char32_t cp = m_items[j].cp;
                m_placed.push_back({cp, 0, cp, x + pen, baseline, &m_font->glyph(cp)});
            }
            // The pen also moves past glyphs that are not drawn, so they still take up their
            // space.
            pen += m_items[j].advance;
        }
    }
    m_quadsStale = true;
}

// Brings layout, glyph images and quads up to date. The layout has to come first, because redoing
// it replaces m_placed and sets m_quadsStale again.
void Label::settleQuads() {
    settleLayout();
    if (!m_quadsStale) return;
    m_quadsStale = false;
    if (m_type != Type::BMFONT) {
        auto* ttf = static_cast<TtfFont*>(m_font);
        for (PlacedGlyph& placed : m_placed)
            placed.image = &ttf->glyphAt(placed.face, placed.glyph);
    }
    m_quads.clear();
    m_runs.clear();
    // Outlines go in first, so that the fills are submitted after them and cover them.
    if (m_type != Type::BMFONT && m_outlineSize > 0) emitGlyphQuads(true);
    emitGlyphQuads(false);
    // One command for each run, made before draw() hands out pointers to them. The vector is not
    // shrunk when there are fewer runs, so spare commands are kept for reuse.
    if (m_commands.size() < m_runs.size()) m_commands.resize(m_runs.size());
    // New quads are plain white until refreshColors() writes to them.
    m_colorsDirty = true;
}

// Appends the quads of one layer, fill or outline, page by page. Each pass finds the next page not
// yet handled and collects its glyphs from the whole text: pages 0, 0, 1, 0 give a run of three
// quads and then a run of one.
void Label::emitGlyphQuads(bool outline) {
    const auto imageOf = [outline](const PlacedGlyph& placed) -> const GlyphImage& {
        return outline ? placed.image->outline : placed.image->fill;
    };
    // Glyphs almost always share one page; a run per page keeps draws batched.
    m_pageScratch.clear();
    // Not reset between passes: glyphs behind this point have no image page or one already listed
    // in m_pageScratch.
    size_t scanned = 0;
    while (true) {
        int page = -1;
        for (; scanned < m_placed.size() && page < 0; ++scanned) {
            const int p = imageOf(m_placed[scanned]).page;
            if (p >= 0 && std::find(m_pageScratch.begin(), m_pageScratch.end(), p) == m_pageScratch.end())
                page = p;
        }
        if (page < 0) break;
        m_pageScratch.push_back(page);

        float texWidth = 0.f, texHeight = 0.f;
        if (m_type == Type::BMFONT) {
            auto* bm = static_cast<BMFont*>(m_font);
            texWidth = static_cast<float>(bm->config().scaleW);
            texHeight = static_cast<float>(bm->config().scaleH);
            // Without a page size in the font's config, the texture's own size is used. If there
            // is no texture either, the page is skipped; it is already listed, so the search still
            // moves on.
            if (texWidth <= 0.f || texHeight <= 0.f) {
                Texture2D* texture = bm->pageTexture(page);
                if (!texture) continue;
                texWidth = static_cast<float>(texture->getPixelsWide());
                texHeight = static_cast<float>(texture->getPixelsHigh());
            }
        } else {
            texWidth = texHeight = static_cast<float>(GlyphAtlas::kPageSize);
        }

        Run run{page, outline, static_cast<uint32_t>(m_quads.size()), 0};
        for (const PlacedGlyph& placed : m_placed) {
            const GlyphImage& img = imageOf(placed);
            if (img.page != page) continue;
            const float x0 = placed.x + img.x, y0 = placed.y + img.y;
            const float x1 = x0 + img.width, y1 = y0 + img.height;
            // Pixels become fractions of the page: u = 100 and a width of 20 on a page of 1024
            // give about 0.098 to 0.117. The image offset moves the area sampled from the page,
            // not the quad on screen.
            const float u0 = (static_cast<float>(img.u) + m_imageOffset.x) / texWidth;
            const float u1 = u0 + static_cast<float>(img.uWidth) / texWidth;
            const float v0 = (static_cast<float>(img.v) + m_imageOffset.y) / texHeight;
            const float v1 = v0 + static_cast<float>(img.vHeight) / texHeight;
            V3F_C4B_T2F_Quad q;
            // Texture rows run downwards while y points up, so the bottom corners take v1 and the
            // top ones v0.
            q.bl = {{x0, y0, 0.f}, Color4B::WHITE, {u0, v1}};
            q.br = {{x1, y0, 0.f}, Color4B::WHITE, {u1, v1}};
            q.tl = {{x0, y1, 0.f}, Color4B::WHITE, {u0, v0}};
            q.tr = {{x1, y1, 0.f}, Color4B::WHITE, {u1, v0}};
            m_quads.push_back(q);
        }
        run.count = static_cast<uint32_t>(m_quads.size()) - run.first;
        if (run.count > 0) m_runs.push_back(run);
    }
}

void Label::refreshColors(bool premultiplied) {
    const Color3B& node = getDisplayedColor();
    const uint8_t opacity = getDisplayedOpacity();
    const auto finish = [premultiplied](Color4B c) {
        // Premultiplied pages expect colour already scaled by alpha: red 200 at alpha 128 becomes
        // 100.
        if (premultiplied) c = {scale(c.r, c.a), scale(c.g, c.a), scale(c.b, c.a), c.a};
        return c;
    };
    const Color4B fill = finish({scale(m_textColor.r, node.r), scale(m_textColor.g, node.g),
                                 scale(m_textColor.b, node.b), scale(m_textColor.a, opacity)});
    // The outline keeps its own colour whatever the node's colour is; only the opacity is applied
    // to it.
    const Color4B outline =
        finish({m_outlineColor.r, m_outlineColor.g, m_outlineColor.b, scale(m_outlineColor.a, opacity)});
    for (const Run& run : m_runs) {
        const Color4B c = run.outline ? outline : fill;
        for (uint32_t i = run.first; i < run.first + run.count; ++i) {
            V3F_C4B_T2F_Quad& q = m_quads[i];
            q.bl.colors = q.br.colors = q.tl.colors = q.tr.colors = c;
        }
    }
    // Records what the vertices were coloured with, so that draw() can tell when the node's
    // colour, its opacity or the blending has changed.
    m_colorsDirty = false;
    m_coloredWith = node;
    m_coloredOpacity = opacity;
    m_coloredPremultiplied = premultiplied;
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!renderer || !m_font) return;
    settleQuads();
    if (m_runs.empty()) return;
    const bool alphaOnly = m_font->alphaOnlyPages();
    Texture2D* first = m_font->pageTexture(m_runs.front().page);
    // The first run's page decides the blending for the whole label. Alpha-only pages hold
    // coverage without colour, so they take the non-premultiplied path.
    const bool premultiplied = !alphaOnly && first && first->hasPremultipliedAlpha();
    if (m_colorsDirty || m_coloredWith != getDisplayedColor() || m_coloredOpacity != getDisplayedOpacity() ||
        m_coloredPremultiplied != premultiplied)
        refreshColors(premultiplied);

    GLProgramState* state =
        alphaOnly ? GLProgramCache::instance().sharedState(BuiltinProgram::PositionTextureA8Color) : nullptr;
    const BlendFunc blend =
        premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    // Command k belongs to run k. A run without a texture is skipped, and the others are still
    // drawn.
    for (size_t k = 0; k < m_runs.size(); ++k) {
        const Run& run = m_runs[k];
        Texture2D* texture = m_font->pageTexture(run.page);
        if (!texture) continue;
        QuadCommand& command = m_commands[k];
        // The command is given an address inside m_quads, and the renderer the address of the
        // command, so neither vector may be resized between here and the end of the loop.
        command.init(getGlobalZOrder(), texture, state, blend, m_quads.data() + run.first, run.count,
                     transform, flags);
        command.setDebugName(&m_text);
        renderer->addCommand(&command);
    }
}

}  // namespace eng
