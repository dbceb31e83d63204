/*
 * Checks that a 720x1280 frame is scaled to fit a drawable of another shape and centred there, and
 * that a click in window units maps back to the frame pixel under it.
 */
#include <gtest/gtest.h>

#include "eng/backend/sdl/FramePresenter.h"

using eng::Rect;
using eng::Size;
using eng::Vec2;
using eng::sdl::FramePresenter;

TEST(RenderLetterbox, FrameFitsTheWindowCentredAndClicksMapBack) {
    const Size frame{720.f, 1280.f};
    struct Case {
        const char* what;
        Size window, drawable;
        Rect box;
        Vec2 click, framePixel;
    };
    // In the last case the box leaves 800 - 720 = 80 spare pixels, 40 a side. Window x 20 is
    // drawable x 40, the box's left edge, so it maps to frame x 0.
    const Case cases[] = {
        {"exact", {360, 640}, {360, 640}, {0, 0, 360, 640}, {180, 320}, {360, 640}},
        {"bars left and right", {800, 640}, {800, 640}, {220, 0, 360, 640}, {220, 0}, {0, 0}},
        {"bars above and below", {360, 800}, {360, 800}, {0, 80, 360, 640}, {360, 720}, {720, 1280}},
        {"high density: window units are half pixels",
         {400, 640},
         {800, 1280},
         {40, 0, 720, 1280},
         {20, 0},
         {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FramePresenter::letterbox(frame, c.drawable), c.box) << c.what;
        const Vec2 p = FramePresenter::windowToFrame(c.click, c.window, c.drawable, frame);
        EXPECT_NEAR(p.x, c.framePixel.x, 1e-3f) << c.what;
        EXPECT_NEAR(p.y, c.framePixel.y, 1e-3f) << c.what;
    }
}
