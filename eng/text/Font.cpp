/*
 * Hands out shared fonts and, for a code point, the advance and image that layout and drawing
 * need. TtfFont works out glyphs on first request from a chain of faces and puts their images into
 * the one shared GlyphAtlas. BMFont converts its whole table when built and loads page textures
 * when they are asked for. Both kinds live in static caches that own them, so the pointers from
 * the get methods stay valid until the matching clearCache. A graphics reset drops the textures
 * but leaves fonts and glyph tables in place.
 */
#include "eng/text/Font.h"

#include <cmath>
#include <map>
#include <tuple>

#include "eng/base/Log.h"
#include "eng/platform/FileUtils.h"
#include "eng/render/GraphicsReset.h"
#include "eng/render/Texture2D.h"
#include "eng/render/TextureCache.h"
#include "eng/text/FontFace.h"
#include "eng/text/FontMap.h"

namespace eng {

namespace {

using TtfKey = std::tuple<std::string, long, int, uint64_t>;

// Keyed by name, size in 1/64 pixel, outline width and font map generation. A new generation
// number misses the older entries, which stay in the map so that pointers to them remain good.
std::map<TtfKey, std::unique_ptr<TtfFont>>& ttfCache() {
    static std::map<TtfKey, std::unique_ptr<TtfFont>> fonts;
    return fonts;
}

std::map<std::string, std::unique_ptr<BMFont>>& bmCache() {
    static std::map<std::string, std::unique_ptr<BMFont>> fonts;
    return fonts;
}

// Control characters and invisible formatting marks take no room and draw nothing.
bool isInvisible(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0xFEFF || (cp >= 0x200B && cp <= 0x200F);
}

// Turns the bitmap's top edge into the bottom edge that GlyphImage uses with y up: top 10 and
// height 14 give y = -4, four pixels below the baseline. A slot without a page yields the default
// image, whose page of -1 means nothing to draw.
GlyphImage place(const GlyphBitmap& bm, const AtlasSlot& slot) {
    GlyphImage image;
    if (slot.page < 0) return image;
    image.x = static_cast<float>(bm.left);
    image.y = static_cast<float>(bm.top - bm.height);
    image.width = static_cast<float>(bm.width);
    image.height = static_cast<float>(bm.height);
    image.page = slot.page;
    image.u = slot.x;
    image.v = slot.y;
    image.uWidth = slot.width;
    image.vHeight = slot.height;
    return image;
}

}  // namespace

// The static's initializer runs once however often this is called, so the handler is registered a
// single time.
void Font::watchContextChanges() {
    static const bool registered = [] {
        addGraphicsResetHandler(&Font::releaseAllTextures);
        return true;
    }();
    (void)registered;
}

// TTF fonts keep no textures of their own, so the atlas covers all of them; bitmap fonts each let
// go of their pages.
void Font::releaseAllTextures() {
    GlyphAtlas::shared().releaseTextures();
    for (auto& [name, font] : bmCache())
        font->releaseTextures();
}

// TTF ---------------------------------------------------------------------------

TtfFont* TtfFont::get(const std::string& fontName, float size, int outline) {
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(size > 0.f)) return nullptr;
    // Negative widths become 0 before the key is built, so they share the font without an outline.
    if (outline < 0) outline = 0;
    // Sizes are keyed in 1/64 pixel, the precision FreeType works in.
    const TtfKey key{fontName, std::lround(size * 64.f), outline, FontMap::instance().generation()};
    auto& fonts = ttfCache();
    if (auto it = fonts.find(key); it != fonts.end()) return it->second.get();
    std::vector<FontFace*> faces;
    // Unreadable files are left out, so face slots count the faces that loaded, not the files of
    // the chain.
    for (const auto& file : FontMap::instance().chain(fontName)) {
        if (FontFace* face = FontFace::get(file)) faces.push_back(face);
    }
    if (faces.empty()) {
        logError("font: no usable file for \"%s\"", fontName.c_str());
        return nullptr;
    }
    // The constructor is private, which rules out make_unique here. Faces are never empty from
    // this point on, and the code below relies on that when it takes the front face or slot 0.
    auto* font = new TtfFont(std::move(faces), size, outline);
    fonts.emplace(key, std::unique_ptr<TtfFont>(font));
    return font;
}

// The faces belong to the FontFace cache and are not destroyed here.
void TtfFont::clearCache() { ttfCache().clear(); }

namespace {
// Shared by all TTF fonts and tested at each render, so switching it off keeps the images already
// made.
bool g_glyphImages = true;
}  // namespace

void TtfFont::setGlyphImages(bool on) { g_glyphImages = on; }

bool TtfFont::glyphImages() { return g_glyphImages; }

// Line height and ascender come from the primary face alone; fallback faces do not change the line
// spacing.
TtfFont::TtfFont(std::vector<FontFace*> faces, float size, int outline)
    : m_faces(std::move(faces)), m_size(size) {
    m_outline = outline;
    const FaceLineMetrics metrics = m_faces.front()->lineMetrics(size);
    m_lineHeight = metrics.lineHeight;
    m_ascender = metrics.ascender;
}

FontFace* TtfFont::faceFor(char32_t cp) const { return m_faces[static_cast<size_t>(faceSlotFor(cp))]; }

// Glyph index 0 means the face lacks the code point. When no face has it, slot 0 is returned and
// the primary face draws its missing-glyph box.
int TtfFont::faceSlotFor(char32_t cp) const {
    for (size_t i = 0; i < m_faces.size(); ++i) {
        if (m_faces[i]->glyphIndex(cp) != 0) return static_cast<int>(i);
    }
    return 0;
}

// Safe to repeat: it does nothing while images are off, for an entry without a face, or once the
// entry was rendered. The flag is set before the work, so a glyph that cannot be drawn is not
// tried again at each lookup.
void TtfFont::render(Entry& e) {
    if (!g_glyphImages || !e.face || e.rendered) return;
    e.rendered = true;
    GlyphAtlas& atlas = GlyphAtlas::shared();
    if (e.face->rasterize(e.index, m_size, 0, m_scratch))
        e.glyph.fill = place(m_scratch, atlas.add(m_scratch));
    if (m_outline > 0 && e.face->rasterize(e.index, m_size, m_outline, m_scratch))
        e.glyph.outline = place(m_scratch, atlas.add(m_scratch));
}

// An entry found in the map is offered to render again, because it may have been made while images
// were off. Invisible characters are stored too, with no face and an advance of 0.
TtfFont::Entry& TtfFont::entry(char32_t cp) {
    if (auto it = m_glyphs.find(cp); it != m_glyphs.end()) {
        render(it->second);
        return it->second;
    }
    Entry e;
    const char32_t shown = cp == '\t' ? U' ' : cp;  // a tab is as wide as a blank
    if (!isInvisible(shown)) {
        e.face = faceFor(shown);
        e.index = e.face->glyphIndex(shown);  // 0 draws the primary face's missing-glyph box
        e.glyph.advance = e.face->advance(e.index, m_size);
        render(e);
    }
    return m_glyphs.emplace(cp, e).first->second;
}

// An out-of-range slot falls back to the primary face. The key holds the slot above the 32-bit
// glyph index, so slot 1 with index 36 becomes 2^32 + 36 and cannot meet the same index of another
// face.
const FontGlyph& TtfFont::glyphAt(int slot, uint32_t index) {
    if (slot < 0 || static_cast<size_t>(slot) >= m_faces.size()) slot = 0;
    const uint64_t key = (static_cast<uint64_t>(slot) << 32) | index;
    if (auto it = m_shapedGlyphs.find(key); it != m_shapedGlyphs.end()) {
        render(it->second);
        return it->second.glyph;
    }
    Entry e;
    e.face = m_faces[static_cast<size_t>(slot)];
    e.index = index;
    render(e);
    return m_shapedGlyphs.emplace(key, e).first->second.glyph;
}

const FontGlyph& TtfFont::glyph(char32_t cp) { return entry(cp).glyph; }

float TtfFont::kerning(char32_t left, char32_t right) {
    // The second lookup may insert and rehash the map, but references to unordered_map elements
    // survive that, so a stays valid.
    const Entry& a = entry(left);
    const Entry& b = entry(right);
    // Glyph indices have meaning within one face only, so a pair from two faces, or one with an
    // invisible character, gets no kerning.
    if (!a.face || a.face != b.face) return 0.f;
    return a.face->kerning(a.index, b.index, m_size);
}

Texture2D* TtfFont::pageTexture(int page) {
    watchContextChanges();
    return GlyphAtlas::shared().pageTexture(page);
}

// BMFont ------------------------------------------------------------------------

BMFont* BMFont::get(const std::string& fntFile) {
    // Nothing is cached on failure, so a later call reads the file again. The preset reason covers
    // empty text; parse replaces it when it refuses the description.
    auto& fonts = bmCache();
    if (auto it = fonts.find(fntFile); it != fonts.end()) return it->second.get();
    const std::string text = FileUtils::instance().getStringFromFile(fntFile);
    std::string why = "missing or empty";
    auto config = text.empty() ? nullptr : BMFontConfig::parse(text, &why);
    if (!config) {
        if (firstReport("bitmap font " + fntFile))
            logError("font: cannot read bitmap font %s: %s", fntFile.c_str(), why.c_str());
        return nullptr;
    }
    // Page files are named relative to the description: "fonts/a.fnt" gives "fonts/", and a name
    // without a slash gives an empty prefix.
    const size_t slash = fntFile.rfind('/');
    std::string folder = slash == std::string::npos ? std::string{} : fntFile.substr(0, slash + 1);
    auto* font = new BMFont(std::move(config), std::move(folder));
    fonts.emplace(fntFile, std::unique_ptr<BMFont>(font));
    return font;
}

// The pages are raw pointers that hold a reference and that no destructor gives back, so they are
// released before the fonts are destroyed.
void BMFont::clearCache() {
    for (auto& [name, font] : bmCache())
        font->releaseTextures();
    bmCache().clear();
}

// Clearing the tried flags as well lets pageTexture load the pages anew, including those that
// failed before.
void BMFont::releaseTextures() {
    for (Texture2D*& page : m_pages) {
        if (page) page->release();
        page = nullptr;
    }
    m_pageTried.assign(m_pages.size(), false);
}

BMFont::BMFont(std::unique_ptr<BMFontConfig> config, std::string folder)
    : m_config(std::move(config)), m_folder(std::move(folder)) {
    m_lineHeight = static_cast<float>(m_config->lineHeight);
    m_ascender = static_cast<float>(m_config->base);
    m_pages.assign(m_config->pageFiles.size(), nullptr);
    m_pageTried.assign(m_config->pageFiles.size(), false);
    for (const auto& [cp, c] : m_config->chars) {
        FontGlyph g;
        g.advance = static_cast<float>(c.xAdvance);
        // A character with an empty box or an unlisted page keeps its advance but gets no image,
        // which is how a blank passes through.
        if (c.width > 0 && c.height > 0 && c.page >= 0 && static_cast<size_t>(c.page) < m_pages.size()) {
            // Offsets run down from the top of the line; images sit on the baseline in y-up space.
            g.fill.x = static_cast<float>(c.xOffset);
            // With base 26, yOffset 10 and height 22 the image's bottom is 32 below the line top,
            // so y = 26 - 32 = -6.
            g.fill.y = m_ascender - static_cast<float>(c.yOffset + c.height);
            g.fill.width = static_cast<float>(c.width);
            g.fill.height = static_cast<float>(c.height);
            g.fill.page = c.page;
            g.fill.u = c.x;
            g.fill.v = c.y;
            g.fill.uWidth = c.width;
            g.fill.vHeight = c.height;
        }
        m_glyphs.emplace(cp, g);
    }
}

// An unknown code point gets the default glyph: no advance and nothing to draw.
const FontGlyph& BMFont::glyph(char32_t cp) {
    const auto it = m_glyphs.find(cp);
    return it == m_glyphs.end() ? m_missing : it->second;
}

float BMFont::kerning(char32_t left, char32_t right) {
    return static_cast<float>(m_config->kerning(left, right));
}

Texture2D* BMFont::pageTexture(int page) {
    if (page < 0 || static_cast<size_t>(page) >= m_pages.size()) return nullptr;
    if (!m_pageTried[page]) {
        watchContextChanges();
        // Set before loading, so a page that fails stays null without another attempt until
        // releaseTextures resets the flag.
        m_pageTried[page] = true;
        const std::string& file = m_config->pageFiles[page];
        if (!file.empty()) {
            Texture2D* texture = TextureCache::instance().addImage(m_folder + file);
            // The font's own reference, paired with the release in releaseTextures.
            if (texture) texture->retain();
            m_pages[page] = texture;
        }
    }
    return m_pages[page];
}

}  // namespace eng
