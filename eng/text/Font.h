#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "eng/text/BMFontConfig.h"
#include "eng/text/GlyphAtlas.h"

namespace eng {

class FontFace;
class Texture2D;

// A glyph image relative to the pen on the baseline (y up), and where it lies
// in its texture (texels, v growing downward).
struct GlyphImage {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
    int page = -1;  // -1: nothing to draw
    int u = 0, v = 0, uWidth = 0, vHeight = 0;
};

struct FontGlyph {
    float advance = 0.f;
    GlyphImage fill;
    GlyphImage outline;  // TTF fonts with an outline only
};

// What layout and drawing need of a font at one size.
class Font {
public:
    virtual ~Font() = default;

    // Forgets every texture of every font (glyph atlas pages, bitmap-font
    // pages) when their GL context goes away; fonts and labels stay valid and
    // upload again when next drawn. Runs with every graphics reset.
    static void releaseAllTextures();

    float lineHeight() const { return m_lineHeight; }
    // Top of a line to its baseline.
    float ascender() const { return m_ascender; }
    int outlineSize() const { return m_outline; }

    // The glyph of a code point (never null; unknown code points come back with
    // the font's fallback image or as nothing to draw).
    virtual const FontGlyph& glyph(char32_t cp) = 0;
    virtual float kerning(char32_t left, char32_t right) = 0;
    // The texture of a glyph page; null when it cannot be made.
    virtual Texture2D* pageTexture(int page) = 0;
    // Glyph pages hold alpha only, tinted by the vertex colour (TTF fonts).
    virtual bool alphaOnlyPages() const = 0;

protected:
    // Hooks releaseAllTextures into the graphics reset, once, before the first texture is made.
    static void watchContextChanges();

    float m_lineHeight = 0.f;
    float m_ascender = 0.f;
    int m_outline = 0;
};

// An outline font at one pixel size and outline width, with a chain of faces:
// each code point takes the first face that has it.
class TtfFont : public Font {
public:
    // Shared per (font name, size, outline) under the current font map; null
    // when no face of the chain can be read.
    // `fontName` is a game font name, a system font name or a font file.
    static TtfFont* get(const std::string& fontName, float size, int outline = 0);
    // Destroys every TTF font; only while no label uses one (tests).
    static void clearCache();
    // A process that never draws (the bot) turns glyph images off: layout needs only the
    // advances, and rasterising is most of what a new label costs. A glyph met while they
    // were off gets its image when it is next asked for with them on.
    static void setGlyphImages(bool on);
    static bool glyphImages();

    const FontGlyph& glyph(char32_t cp) override;
    float kerning(char32_t left, char32_t right) override;
    Texture2D* pageTexture(int page) override;
    bool alphaOnlyPages() const override { return true; }

    float size() const { return m_size; }
    // The face that draws `cp` (the primary face when none has it).
    FontFace* faceFor(char32_t cp) const;
    // The chain of faces, primary first; shaping picks a face by its slot here.
    const std::vector<FontFace*>& faces() const { return m_faces; }
    int faceSlotFor(char32_t cp) const;
    // The image of glyph `index` of the face in `slot` (a shaped glyph); its
    // advance is left 0: shaping gives the one to lay out with.
    const FontGlyph& glyphAt(int slot, uint32_t index);

private:
    TtfFont(std::vector<FontFace*> faces, float size, int outline);

    struct Entry {
        FontGlyph glyph;
        FontFace* face = nullptr;
        uint32_t index = 0;
        bool rendered = false;
    };
    Entry& entry(char32_t cp);

    std::vector<FontFace*> m_faces;
    float m_size = 0.f;
    void render(Entry& e);

    std::unordered_map<char32_t, Entry> m_glyphs;
    std::unordered_map<uint64_t, Entry> m_shapedGlyphs;  // by face slot and glyph index
    GlyphBitmap m_scratch;
};

// An AngelCode bitmap font; its pages are images next to the .fnt file.
class BMFont : public Font {
public:
    // Shared per file (an asset name); null when it is missing or unreadable.
    static BMFont* get(const std::string& fntFile);
    // Destroys every bitmap font; only while no label uses one (tests).
    static void clearCache();
    void releaseTextures();

    const FontGlyph& glyph(char32_t cp) override;
    float kerning(char32_t left, char32_t right) override;
    Texture2D* pageTexture(int page) override;
    bool alphaOnlyPages() const override { return false; }

    const BMFontConfig& config() const { return *m_config; }

private:
    BMFont(std::unique_ptr<BMFontConfig> config, std::string folder);

    std::unique_ptr<BMFontConfig> m_config;
    std::string m_folder;
    std::unordered_map<char32_t, FontGlyph> m_glyphs;
    std::vector<Texture2D*> m_pages;
    std::vector<bool> m_pageTried;
    FontGlyph m_missing;
};

}  // namespace eng
