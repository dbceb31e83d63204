#pragma once
#include <cstdint>
#include <vector>

#include "eng/text/FontFace.h"

namespace eng {

class Texture2D;

// Where a glyph image lies in the atlas, in pixels of its page.
struct AtlasSlot {
    int page = -1;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Glyph images of every TTF label, packed in shelves on square pages. Pages keep
// their coverage in memory (one byte a pixel), so layout and measurement never
// need GL; a page becomes an alpha-only texture only when drawn.
class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;
    // Empty pixels around every glyph, the page's edges too: bilinear sampling past a glyph's
    // edge reads nothing, so a glyph draws the same wherever it was placed.
    static constexpr int kPadding = 1;

    static GlyphAtlas& shared();

    // Copies the bitmap into a free slot; an empty slot for empty or oversized bitmaps.
    AtlasSlot add(const GlyphBitmap& bitmap);

    int pageCount() const { return static_cast<int>(m_pages.size()); }
    // Coverage of a page, rows top to bottom.
    const std::vector<uint8_t>& pagePixels(int page) const { return m_pages[page].pixels; }
    // The page's texture, refreshed when glyphs were added since the last call.
    Texture2D* pageTexture(int page);

    // Forgets the textures (their GL context is gone); pages upload again when drawn.
    void releaseTextures();
    // Drops every page and texture (TTF fonts must be cleared with it).
    void clear();
    ~GlyphAtlas();

private:
    struct Shelf {
        int y = 0;
        int height = 0;
        int x = kPadding;
    };
    struct Page {
        std::vector<uint8_t> pixels;
        std::vector<Shelf> shelves;
        int nextY = kPadding;
        int dirtyTop = 0;  // rows [dirtyTop, dirtyBottom) changed since the last upload
        int dirtyBottom = 0;
        Texture2D* texture = nullptr;
    };
    bool place(Page& page, int w, int h, int& x, int& y);

    std::vector<Page> m_pages;
};

}  // namespace eng
