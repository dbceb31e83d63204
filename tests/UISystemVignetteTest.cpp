/*
 * Reads real pixels during the first fade to prove what the vignette shader draws. Brightness is
 * sampled at the corner and the centre as the fade closes, then at the dark point, and the draw
 * records show the sprite gone once the fade has ended.
 */
#include <gtest/gtest.h>

#include "app/AWApplication.h"
#include "app/AWGameManager.h"
#include "eng/core/Engine.h"
#include "eng/testkit/Harness.h"
#include "eng/testkit/RenderCapture.h"
#include "ui/AWUISystem.h"

namespace {

// Sum of the three colour channels, from 0 for black to 765 for white; alpha is left out.
int Brightness(const eng::Color4B& c) { return c.r + c.g + c.b; }

// Real pixels: the shader closes in from the edges and is solid at the dark point.
TEST(UISystemVignetteTest, TheVignetteDarkensFromTheEdgesInward) {
    eng::testkit::Harness harness{{.assetRoot = VELLORA_TEST_ASSET_ROOT}};
    eng::testkit::RenderCapture capture(harness, eng::testkit::RenderCapture::Mode::Offscreen);
    if (!capture.ok()) GTEST_SKIP() << capture.error();
    AWApplication app;
    ASSERT_TRUE(harness.launch(app));
    ASSERT_TRUE(
        harness.runUntil([] { return AWUISystem::Instance() && AWUISystem::Instance()->IsFading(); }));
    AWUISystem* screens = AWUISystem::Instance();
    ASSERT_NE(screens->m_pVignetteState, nullptr);

    const eng::Size visible = eng::Engine::instance().getView().getVisibleSize();
    const eng::Vec2 corner{2.f, 2.f};
    const eng::Vec2 centre{visible.width * 0.5f, visible.height * 0.5f};
    const int cornerBefore = Brightness(capture.pixelAt(corner));
    // The corner must start bright, or its fall below 30 would prove nothing.
    ASSERT_GT(cornerBefore, 100);

    // Ten frames are under a third of the closing, so the corner is already dark while the centre
    // still shows the screen.
    harness.runFrames(10);
    EXPECT_LT(Brightness(capture.pixelAt(corner)), 30);
    EXPECT_GT(Brightness(capture.pixelAt(centre)), 60);

    // The frame of the dark point is drawn solid black.
    ASSERT_TRUE(harness.runUntil([&] { return screens->GetCurState() == UIState::MainMenu; }, 60));
    EXPECT_LT(Brightness(capture.pixelAt(centre)), 10);

    auto vignetteDrawn = [&] {
        for (const eng::DrawRecord& record : capture.lastFrameDraws())
            if (record.name == "bg_vignette.png" && record.globalZOrder == kGlobalZ_Popup) return true;
        return false;
    };
    EXPECT_TRUE(vignetteDrawn());
    ASSERT_TRUE(harness.runUntil([&] { return !screens->IsFading(); }, 60));
    EXPECT_FALSE(vignetteDrawn());
}

}  // namespace
