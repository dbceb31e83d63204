/*
 * Packs glyph bitmaps into square coverage pages in memory and uploads them as textures on demand.
 * add() copies a bitmap into the newest page and widens that page's dirty row range; pageTexture()
 * creates the texture or sends just those rows, then empties the range. Releasing textures keeps
 * the pixels, so a later pageTexture() call can rebuild from them, while clear() drops the pages
 * that earlier slots point into.
 */
#include "eng/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include "eng/render/Texture2D.h"

namespace eng {

GlyphAtlas& GlyphAtlas::shared() {
    // Never destroyed: its textures must not outlive the GL dispatch at exit.
    static GlyphAtlas* atlas = new GlyphAtlas();
    return *atlas;
}

GlyphAtlas::~GlyphAtlas() { releaseTextures(); }

void GlyphAtlas::releaseTextures() {
    for (auto& page : m_pages) {
        if (page.texture) page.texture->release();
        page.texture = nullptr;
        // The whole page counts as changed, since a new texture has none of its rows.
        page.dirtyTop = 0;
        page.dirtyBottom = kPageSize;
    }
}

void GlyphAtlas::clear() {
    releaseTextures();
    m_pages.clear();
}

Texture2D* GlyphAtlas::pageTexture(int index) {
    if (index < 0 || index >= pageCount()) return nullptr;
    Page& page = m_pages[index];
    if (!page.texture) {
        Texture2D* texture = Texture2D::create();
        if (!texture->initWithData(page.pixels.data(), Texture2D::PixelFormat::A8, kPageSize, kPageSize))
            return nullptr;
        // The page holds its own reference, given back in releaseTextures().
        texture->retain();
        texture->setPath("glyph atlas " + std::to_string(index));
        page.texture = texture;
        page.dirtyTop = page.dirtyBottom = 0;
    } else if (page.dirtyBottom > page.dirtyTop) {
        // Whole rows: the rows of one page are contiguous in memory.
        page.texture->updateWithData(page.pixels.data() + static_cast<size_t>(page.dirtyTop) * kPageSize, 0,
                                     page.dirtyTop, kPageSize, page.dirtyBottom - page.dirtyTop);
        page.dirtyTop = page.dirtyBottom = 0;
    }
    return page.texture;
}

bool GlyphAtlas::place(Page& page, int w, int h, int& x, int& y) {
    // Best fit among shelves tall enough, so small glyphs do not waste tall rows.
    Shelf* best = nullptr;
    for (auto& shelf : page.shelves) {
        if (shelf.height >= h && shelf.x + w <= kPageSize && (!best || shelf.height < best->height))
            best = &shelf;
    }
    // A shelf over twice the needed height is used only when no new one fits: for h = 15, a shelf
    // of 40 gives way to a fresh one of 15 while the page has rows left.
    if (!best || best->height > h * 2) {
        if (page.nextY + h <= kPageSize) {
            page.shelves.push_back({page.nextY, h, kPadding});
            page.nextY += h;
            best = &page.shelves.back();
        }
    }
    if (!best) return false;
    x = best->x;
    y = best->y;
    best->x += w;
    return true;
}

AtlasSlot GlyphAtlas::add(const GlyphBitmap& bitmap) {
    AtlasSlot slot;
    const int w = bitmap.width + kPadding;
    const int h = bitmap.height + kPadding;
    // The page's own edge keeps its padding too.
    constexpr int kRoom = kPageSize - kPadding;
    // w and h include one padding pixel and packing starts at pixel 1, so the longest bitmap side
    // is 1022: 1 + 1022 + 1 = 1024. The place() call on a new page relies on this limit to
    // succeed.
    if (bitmap.width <= 0 || bitmap.height <= 0 || w > kRoom || h > kRoom) return slot;
    int x = 0, y = 0;
    int index = static_cast<int>(m_pages.size()) - 1;
    if (index < 0 || !place(m_pages[index], w, h, x, y)) {
        m_pages.emplace_back();
        m_pages.back().pixels.assign(static_cast<size_t>(kPageSize) * kPageSize, 0);
        index = static_cast<int>(m_pages.size()) - 1;
        place(m_pages[index], w, h, x, y);
    }
    Page& page = m_pages[index];
    for (int row = 0; row < bitmap.height; ++row) {
        std::memcpy(page.pixels.data() + static_cast<size_t>(y + row) * kPageSize + x,
                    bitmap.pixels.data() + static_cast<size_t>(row) * bitmap.width, bitmap.width);
    }
    // One range covers all pending rows: 10 to 20 and then 50 to 60 become 10 to 60.
    if (page.dirtyBottom <= page.dirtyTop) {
        page.dirtyTop = y;
        page.dirtyBottom = y + bitmap.height;
    } else {
        page.dirtyTop = std::min(page.dirtyTop, y);
        page.dirtyBottom = std::max(page.dirtyBottom, y + bitmap.height);
    }
    slot.page = index;
    slot.x = x;
    slot.y = y;
    slot.width = bitmap.width;
    slot.height = bitmap.height;
    return slot;
}

}  // namespace eng
