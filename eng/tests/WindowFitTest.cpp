/*
 * Checks where fitWindow places a window, and how large, for a frame shape, a usable screen area
 * and the window's borders. Each row gives the exact expected placement, and the loop then checks
 * the general rules of fit and shape as well.
 */
#include <gtest/gtest.h>

#include "eng/backend/sdl/WindowFit.h"

using eng::Rect;
using eng::Size;
using eng::sdl::fitWindow;
using eng::sdl::WindowBorders;
using eng::sdl::WindowPlacement;

TEST(WindowFit, TheLargestWindowOfTheFramesShapeFitsTheUsableAreaWithItsBorders) {
    const Size phone{720.f, 1280.f}, tablet{1536.f, 2048.f};
    struct Case {
        const char* what;
        Size frame;
        Rect usable;
        WindowBorders borders;
        WindowPlacement expected;
    };
    // In the title bar row, 1024 less borders of 30 and 2 leaves a height of 992, and 992 x 720 /
    // 1280 gives a width of 558. Centred in the 1276 left between the side borders, x is 2 + 359 =
    // 361. Fractions are cut, so 591.75 becomes 591.
    const Case cases[] = {
        {"1280 x 1024, no panel, no frame", phone, {0, 0, 1280, 1024}, {}, {352, 0, 576, 1024}},
        {"1280 x 1024 with a title bar and thin edges",
         phone,
         {0, 0, 1280, 1024},
         {30, 2, 2, 2},
         {361, 30, 558, 992}},
        {"1920 x 1080 with a top panel", phone, {0, 28, 1920, 1052}, {}, {664, 28, 591, 1052}},
        {"a second display to the right", phone, {1920, 0, 1366, 768}, {}, {2387, 0, 432, 768}},
        {"4K: larger than the frame", phone, {0, 0, 3840, 2160}, {}, {1312, 0, 1215, 2160}},
        {"a portrait display: the width limits", phone, {0, 0, 1080, 1920}, {}, {0, 0, 1080, 1920}},
        {"a display narrower than the frame's shape", phone, {0, 0, 500, 1200}, {}, {0, 156, 500, 888}},
        {"the tablet frame on 1280 x 1024", tablet, {0, 0, 1280, 1024}, {}, {256, 0, 768, 1024}},
        {"decorations larger than the area", phone, {0, 0, 100, 100}, {60, 60, 60, 60}, {50, 50, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowPlacement got = fitWindow(c.frame, c.usable, c.borders);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
        EXPECT_EQ(got.x, c.expected.x);
        EXPECT_EQ(got.y, c.expected.y);
        // Never taller or wider than the area, and the frame's shape to within a pixel.
        if (got.width > 1) {
            // The one-pixel window is left out because its borders alone, 120 across an area of
            // 100, already break these limits.
            EXPECT_LE(got.width + c.borders.left + c.borders.right, c.usable.size.width);
            EXPECT_LE(got.height + c.borders.top + c.borders.bottom, c.usable.size.height);
            // One pixel of width changes the ratio by 1 / height, hence the tolerance.
            EXPECT_NEAR(float(got.width) / float(got.height), c.frame.width / c.frame.height,
                        1.f / float(got.height));
        }
    }
}
