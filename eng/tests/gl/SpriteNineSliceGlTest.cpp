#include "GlTestSupport.h"
#include "eng/render/NineSliceSprite.h"
#include "eng/render/SpriteFrame.h"

using namespace eng;

namespace {

// Nine cells of 10 x 10, each its own colour, row by row from the top.
const Color4B kCells[9] = {
    {255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},    // top: left corner, edge, right corner
    {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255},  // middle
    {128, 0, 0, 255},   {0, 128, 0, 255},   {0, 0, 128, 255},    // bottom
};

class NineSlice : public gltest::OffscreenFrame {
protected:
    NineSlice() : OffscreenFrame(100.f, 80.f) {}
};

}  // namespace

TEST_F(NineSlice, CornersKeepTheirSizeWhileEdgesAndCentreStretch) {
    Image image;
    image.initFilled(30, 30, Color4B::WHITE);
    for (int i = 0; i < 9; ++i)
        image.fillRect((i % 3) * 10, (i / 3) * 10, 10, 10, kCells[i]);
    Texture2D* texture = cache(image);
    texture->setAliasTexParameters();  // no filtering across the cell borders
    NineSliceSprite* s = NineSliceSprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(texture, Rect{0, 0, 30, 30}), Rect{10, 10, 10, 10});
    s->setAnchorPoint(Vec2::ZERO);
    s->setPosition(5.f, 10.f);
    s->setContentSize(Size{90.f, 60.f});
    scene->addChild(s);
    harness.runFrames(1);

    struct Probe {
        Vec2 at;  // design point; the sprite spans (5, 10) to (95, 70)
        int cell;
    };
    const Probe probes[] = {
        {{6, 69}, 0},  {{14, 61}, 0},  // top-left corner, both of its inner edges
        {{50, 65}, 1}, {{86, 61}, 2}, {{94, 69}, 2}, {{10, 40}, 3}, {{50, 40}, 4}, {{90, 40}, 5},
        {{6, 11}, 6},  {{14, 19}, 6}, {{50, 15}, 7}, {{94, 11}, 8}, {{16, 40}, 4},  // just past the corner
                                                                                    // column: already the
                                                                                    // stretched centre
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(gltest::near(pixel(p.at.x, p.at.y), kCells[p.cell])) << "at " << p.at.x << "," << p.at.y;
    }
    EXPECT_TRUE(gltest::near(pixel(2, 40), Color4B{0, 0, 0, 255})) << "nothing outside the content size";
}
