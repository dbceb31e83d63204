/*
 * Boots the real application inside a harness with a virtual clock and follows it from the logo to
 * the main menu. Each test launches first, because the singletons it reads are created by the
 * running app, then moves time on by seconds or frames. The manager's start flag and the screen
 * system's state are the two things polled on the way.
 */
#include <gtest/gtest.h>

#include "app/AWApplication.h"
#include "app/AWGameManager.h"
#include "eng/testkit/Harness.h"
#include "eng/testkit/RenderCapture.h"
#include "ui/AWUILogo.h"
#include "ui/AWUISplash.h"
#include "ui/AWUISystem.h"

namespace {

class LogoStartupTest : public ::testing::Test {
protected:
    eng::testkit::Harness harness{{.assetRoot = VELLORA_TEST_ASSET_ROOT}};
    AWApplication app;

    AWGameManager* Manager() { return AWGameManager::Instance(); }
    // Goes by the node's C++ type over the nodes the harness finds, so it needs no pointer to the
    // logo.
    bool LogoShown() {
        return !harness
                    .findAll([](const eng::Node* n) { return dynamic_cast<const AWUILogo*>(n) != nullptr; })
                    .empty();
    }
    double Time() const { return harness.virtualTime(); }
};

TEST_F(LogoStartupTest, TheStartChainRunsAtItsTwoTimesAndEndsOnTheStageMap) {
    ASSERT_TRUE(harness.launch(app));
    ASSERT_NE(Manager(), nullptr);
    EXPECT_TRUE(LogoShown());
    // The screen system does not exist right after launch, so its pointer has to be fetched again
    // once the start is done.
    EXPECT_EQ(AWUISystem::Instance(), nullptr);

    // Brackets the moment: not done at 0.08 s, done by 0.12 s at the latest.
    harness.advance(0.08);
    EXPECT_FALSE(Manager()->m_bStartDone);
    ASSERT_TRUE(harness.runUntil([&] { return Manager()->m_bStartDone; }, 10));
    EXPECT_NEAR(Time(), 0.1, 0.02);
    AWUISystem* screens = AWUISystem::Instance();
    ASSERT_NE(screens, nullptr);
    EXPECT_EQ(screens->GetCurState(), UIState::Splash);
    EXPECT_TRUE(LogoShown());

    ASSERT_TRUE(harness.runUntil([&] { return screens->IsFading(); }, 60));
    // The job is scheduled at 0.7 s and looks from the next frame on.
    EXPECT_GE(Time(), 0.7);
    EXPECT_LT(Time(), 0.75);
    // The dark point takes the logo away with the splash state.
    ASSERT_TRUE(harness.runUntil([&] { return screens->GetCurState() == UIState::MainMenu; }, 60));
    EXPECT_FALSE(LogoShown());
    // Leaving the splash state detaches and empties its screen, but the map still holds it and its
    // visible flag stays set.
    AWUIBase* splash = screens->m_mapUI[UIState::Splash];
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->getParent(), nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->getChildrenCount(), 0u);
}

TEST_F(LogoStartupTest, TheFadeWaitsForTheStartToBeDone) {
    ASSERT_TRUE(harness.launch(app));
    ASSERT_TRUE(harness.runUntil([&] { return Manager()->m_bStartDone; }, 10));
    // As if the second stage were still busy.
    Manager()->m_bStartDone = false;
    // 1.5 s is well past the 0.7 s schedule, so only the cleared flag can be holding the fade
    // back.
    harness.advance(1.5);
    AWUISystem* screens = AWUISystem::Instance();
    EXPECT_FALSE(screens->IsFading());
    EXPECT_EQ(screens->GetCurState(), UIState::Splash);
    Manager()->m_bStartDone = true;
    // One frame is enough because the waiting job looks at the flag every frame.
    harness.runFrames(1);
    EXPECT_TRUE(screens->IsFading());
}

TEST_F(LogoStartupTest, TheLogoScreenIsBlueWithTheLogoInTheMiddle) {
    eng::testkit::RenderCapture capture(harness, eng::testkit::RenderCapture::Mode::Offscreen);
    // Without offscreen rendering there are no pixels to read, so the test is skipped and not
    // failed.
    if (!capture.ok()) GTEST_SKIP() << capture.error();
    ASSERT_TRUE(harness.launch(app));
    harness.runFrames(30);
    const eng::Color4B corner = capture.pixelAt({4.f, 4.f});
    EXPECT_EQ(corner.r, 120);
    EXPECT_EQ(corner.g, 184);
    EXPECT_EQ(corner.b, 249);
    bool logoDrawn = false;
    for (const eng::DrawRecord& record : capture.lastFrameDraws())
        logoDrawn = logoDrawn || record.texture.find("logo_w.png") != std::string::npos;
    EXPECT_TRUE(logoDrawn);
    EXPECT_TRUE(capture.missingAssets().empty());
}

}  // namespace
