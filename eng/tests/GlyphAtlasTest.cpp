#include "eng/text/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using eng::AtlasSlot;
using eng::GlyphAtlas;

eng::GlyphBitmap Solid(int width, int height) {
    eng::GlyphBitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.pixels.assign(static_cast<size_t>(width) * height, 255);
    return bitmap;
}

// Glyphs are drawn with bilinear sampling, which reads one pixel past a glyph's edge: that pixel
// must be empty wherever the glyph landed, at the page's edges as between neighbours, or a glyph
// looks different depending on which glyphs were rasterised before it.
TEST(GlyphAtlasTest, EveryGlyphHasAnEmptyRingInsideItsPage) {
    GlyphAtlas atlas;
    std::vector<AtlasSlot> slots;
    // Sizes that fill shelves to the page's right edge and pages to their bottom, over two pages.
    for (int i = 0; i < 420; ++i)
        slots.push_back(atlas.add(Solid(40 + i % 7 * 9, 30 + i % 5 * 11)));
    ASSERT_GE(atlas.pageCount(), 2);
    for (const AtlasSlot& slot : slots) {
        ASSERT_GE(slot.page, 0);
        const std::vector<uint8_t>& pixels = atlas.pagePixels(slot.page);
        ASSERT_GE(slot.x, 1);
        ASSERT_GE(slot.y, 1);
        ASSERT_LE(slot.x + slot.width, GlyphAtlas::kPageSize - 1);
        ASSERT_LE(slot.y + slot.height, GlyphAtlas::kPageSize - 1);
        const auto at = [&](int x, int y) {
            return pixels[static_cast<size_t>(y) * GlyphAtlas::kPageSize + x];
        };
        for (int x = slot.x - 1; x <= slot.x + slot.width; ++x) {
            EXPECT_EQ(at(x, slot.y - 1), 0) << slot.x << "," << slot.y;
            EXPECT_EQ(at(x, slot.y + slot.height), 0) << slot.x << "," << slot.y;
        }
        for (int y = slot.y; y < slot.y + slot.height; ++y) {
            EXPECT_EQ(at(slot.x - 1, y), 0) << slot.x << "," << slot.y;
            EXPECT_EQ(at(slot.x + slot.width, y), 0) << slot.x << "," << slot.y;
            EXPECT_EQ(at(slot.x, y), 255);
            EXPECT_EQ(at(slot.x + slot.width - 1, y), 255);
        }
    }
}

TEST(GlyphAtlasTest, ABitmapWithoutRoomForItsRingGetsNoSlot) {
    GlyphAtlas atlas;
    const int widest = GlyphAtlas::kPageSize - 2 * GlyphAtlas::kPadding;
    struct Case {
        int width, height;
        bool placed;
    };
    for (const Case c : {Case{widest, 10, true}, Case{10, widest, true}, Case{widest + 1, 10, false},
                         Case{10, widest + 1, false}, Case{0, 10, false}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const AtlasSlot slot = atlas.add(Solid(c.width, c.height));
        EXPECT_EQ(slot.page >= 0, c.placed);
        if (c.placed) {
            EXPECT_EQ(slot.width, c.width);
        }
    }
}

}  // namespace
