/*
 * Checks the design size, the scales and the frame-to-design mapping that a View derives from a
 * frame size and a resolution policy. A table runs phone and tablet frames through both policies,
 * and a second test changes the frame after the policy has been set.
 */
#include <gtest/gtest.h>

#include "eng/core/View.h"

using namespace eng;

TEST(ViewPolicy, PhoneAndTabletFramesUnderBothPolicies) {
    struct Case {
        const char* name;
        Size frame;
        ResolutionPolicy policy;
        Size design;
        float scaleX, scaleY;
    };
    // Exact fit keeps 640 x 1136 and scales each axis by itself. Fixed width uses the width's
    // scale for both axes and derives the height, rounded up: 1600 / 1.125 is 1422.2, which gives
    // 1423.
    const Case cases[] = {
        {"phone exact fit",
         {1080.f, 1920.f},
         ResolutionPolicy::EXACT_FIT,
         {640.f, 1136.f},
         1.6875f,
         1920.f / 1136.f},
        {"phone fixed width",
         {1080.f, 1920.f},
         ResolutionPolicy::FIXED_WIDTH,
         {640.f, 1138.f},
         1.6875f,
         1.6875f},
        {"tablet exact fit",
         {1600.f, 2560.f},
         ResolutionPolicy::EXACT_FIT,
         {640.f, 1136.f},
         2.5f,
         2560.f / 1136.f},
        {"tablet fixed width", {1600.f, 2560.f}, ResolutionPolicy::FIXED_WIDTH, {640.f, 1024.f}, 2.5f, 2.5f},
        {"wide phone fixed width",
         {720.f, 1600.f},
         ResolutionPolicy::FIXED_WIDTH,
         {640.f, 1423.f},
         1.125f,
         1.125f},
    };
    for (const Case& c : cases) {
        View view;
        view.setFrameSize(c.frame.width, c.frame.height);
        view.setDesignResolutionSize(640.f, 1136.f, c.policy);
        EXPECT_EQ(view.getDesignResolutionSize(), c.design) << c.name;
        EXPECT_EQ(view.getVisibleSize(), c.design) << c.name;
        EXPECT_EQ(view.getVisibleOrigin(), Vec2::ZERO) << c.name;
        EXPECT_FLOAT_EQ(view.getScaleX(), c.scaleX) << c.name;
        EXPECT_FLOAT_EQ(view.getScaleY(), c.scaleY) << c.name;
        EXPECT_FLOAT_EQ(view.getContentScaleFactor(), 1.f) << c.name;
        // The frame's centre is the design's centre; its corners are the design's
        // corners (fixed width crops the rounding of the height, under a point).
        const Vec2 centre = view.frameToDesign({c.frame.width / 2.f, c.frame.height / 2.f});
        EXPECT_NEAR(centre.x, c.design.width / 2.f, 1e-3f) << c.name;
        EXPECT_NEAR(centre.y, c.design.height / 2.f, 1e-3f) << c.name;
        // Frame y runs down and design y runs up, so the frame's origin maps to the design's full
        // height.
        const Vec2 topLeft = view.frameToDesign({0.f, 0.f});
        EXPECT_NEAR(topLeft.x, 0.f, 1e-3f) << c.name;
        // Rounding adds less than one point of height, split evenly between top and bottom, so
        // each edge is off by less than 0.5.
        EXPECT_NEAR(topLeft.y, c.design.height, 0.5f) << c.name;
        const Vec2 bottomRight = view.frameToDesign({c.frame.width, c.frame.height});
        EXPECT_NEAR(bottomRight.x, 640.f, 1e-3f) << c.name;
        EXPECT_NEAR(bottomRight.y, 0.f, 0.5f) << c.name;
    }
}

TEST(ViewPolicy, FrameChangeReappliesThePolicy) {
    View view;
    view.setDesignResolutionSize(640.f, 1136.f, ResolutionPolicy::FIXED_WIDTH);
    // The policy was set before this frame size, so the View must keep it and apply it on each
    // change: 2560 / 2.5 is 1024, and later 1920 / 1.6875 rounds up to 1138.
    view.setFrameSize(1600.f, 2560.f);
    EXPECT_EQ(view.getDesignResolutionSize(), (Size{640.f, 1024.f}));
    view.setFrameSize(1080.f, 1920.f);
    EXPECT_EQ(view.getDesignResolutionSize(), (Size{640.f, 1138.f}));
}
