/*
 * Runs the example showcase scene for 60 frames and judges the picture by broad measures instead
 * of exact pixels: enough distinct colours, enough samples unlike the background, and a sliding
 * row visible only through its round window. A screenshot is then written to a file and loaded
 * again.
 */
#include <set>

#include "GlTestSupport.h"
#include "eng/examples/Showcase.h"

using namespace eng;

namespace {

const Color4B kBackground{24, 34, 70, 255};

class Showcase : public gltest::OffscreenFrame {
protected:
    Showcase() : OffscreenFrame(640.f, 1136.f) {}
};

}  // namespace

TEST_F(Showcase, DrawsItsSceneAndClipsTheSlidingRow) {
    harness.engine().runWithScene(examples::createShowcaseScene());
    harness.runFrames(60);
    const Image shot = capture.screenshot();
    ASSERT_EQ(shot.getWidth(), 640);
    ASSERT_EQ(shot.getHeight(), 1136);

    std::set<uint32_t> colours;
    int covered = 0;
    // Every fourth pixel both ways is 160 x 284 = 45440 samples, so 2000 is under 5 percent of
    // them.
    for (int y = 0; y < shot.getHeight(); y += 4) {
        for (int x = 0; x < shot.getWidth(); x += 4) {
            const Color4B c = shot.pixelAt(x, y);
            colours.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
            if (!gltest::near(c, kBackground, 8)) ++covered;
        }
    }
    EXPECT_GT(colours.size(), 50u) << "a blank or flat picture";
    EXPECT_GT(covered, 2000) << "too little of the scene drawn";

    // The row of candies slides behind a round window of radius 150 at (320, top - 720):
    // inside it something shows, beside it only the background.
    const float rowY = 1136.f - 720.f;
    // The window spans x 170 to 470: the 121 probes from 200 to 440 lie inside it, the six after
    // them outside.
    int inside = 0;
    for (float x = 200.f; x <= 440.f; x += 2.f)
        inside += !gltest::near(pixel(x, rowY), kBackground, 8);
    EXPECT_GT(inside, 20);
    for (float x : {20.f, 60.f, 140.f, 500.f, 580.f, 620.f})
        EXPECT_TRUE(gltest::near(pixel(x, rowY), kBackground, 8))
            << "the row shows outside the window at x " << x;

    const std::string path = harness.writablePath() + "showcase.png";
    ASSERT_TRUE(capture.screenshot(path));
    Image back;
    ASSERT_TRUE(back.initWithFile(path));
    EXPECT_EQ(back.getWidth(), 640);
}
