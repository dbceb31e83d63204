/*
 * Runs the real game to the splash state and checks the vignette fade that changes screens. A fade
 * shrinks m_fRadius from kRadiusOpen, changes the state once at the dark point and grows the
 * radius back. With an interstitial pending, the dark point holds solid black until the app
 * returns to the foreground or the wait runs out. The tests follow this through IsFading,
 * m_bWaitInterstitial and the collected trace.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AWApplication.h"
#include "app/AWGameManager.h"
#include "base/Trace.h"
#include "eng/core/Engine.h"
#include "eng/core/Scene.h"
#include "eng/input/EventDispatcher.h"
#include "eng/input/EventListener.h"
#include "eng/render/Sprite.h"
#include "eng/testkit/Harness.h"
#include "fixtures/startup/DailyTaken.h"
#include "fixtures/startup/SimConf.h"
#include "platform/AWPlugin_AdMob.h"
#include "tables/AWCSVSystem.h"
#include "tables/GameData.h"
#include "ui/AWUIGame.h"
#include "ui/AWUISystem.h"

namespace {

// The real game up to the splash state, with the trace collected.
class UISystemFadeTest : public ::testing::Test {
protected:
    eng::testkit::Harness harness{{.assetRoot = VELLORA_TEST_ASSET_ROOT}};
    AWApplication app;
    std::vector<std::string> trace;

    UISystemFadeTest() {
        // The sink is in place before launch so that trace holds the lines of the start too.
        vellora::setTraceEnabled(true);
        vellora::setTraceSink([this](const std::string& line) { trace.push_back(line); });
        harness.launch(app);
        TakeTodaysDaily();
        harness.runUntil([] { return AWUISystem::Instance() && AWGameManager::Instance()->m_bStartDone; });
    }
    // The sink captures this, so it must go before trace is destroyed with the other members.
    ~UISystemFadeTest() override {
        vellora::setTraceSink({});
        vellora::setTraceEnabled(false);
    }

    AWUISystem* Screens() { return AWUISystem::Instance(); }
    // Counts whole lines that match exactly; "ui-state 2" is the change to MainMenu.
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(trace.begin(), trace.end(), line));
    }
    bool Attached() { return Screens()->m_pVignette->getParent() == Screens(); }
};

TEST_F(UISystemFadeTest, TheDarkPointChangesTheScreenOnceAndASecondRequestIsIgnored) {
    AWUISystem* screens = Screens();
    ASSERT_EQ(screens->GetCurState(), UIState::Splash);
    ASSERT_TRUE(harness.runUntil([&] { return screens->IsFading(); }));
    EXPECT_TRUE(Attached());
    EXPECT_EQ(screens->m_pVignette->getGlobalZOrder(), kGlobalZ_Popup);

    harness.runFrames(5);
    const float radius = screens->m_fRadius;
    EXPECT_LT(radius, AWUISystem::kRadiusOpen);
    screens->Fade_vignette();  // while closing in
    harness.runFrames(1);
    EXPECT_LT(screens->m_fRadius, radius);  // one job moves the radius, at its own pace
    // A frame is 1/60 s, so a single job takes off kFadeSpeed / 60. Had the second request started
    // another job, the step would be twice that.
    EXPECT_NEAR(radius - screens->m_fRadius, AWUISystem::kFadeSpeed / 60.f, 1e-4f);

    int frames = 0;
    // Stepping one frame at a time stops on the very frame of the change, where the radius must be
    // exactly kRadiusClosed. The cap of 120 ends the loop if the change never comes.
    while (screens->GetCurState() == UIState::Splash && frames < 120) {
        harness.runFrames(1);
        ++frames;
    }
    EXPECT_EQ(screens->GetCurState(), UIState::MainMenu);
    EXPECT_EQ(screens->m_fRadius, AWUISystem::kRadiusClosed);  // the open-out starts from here
    screens->Fade_vignette();                                  // while opening out
    EXPECT_TRUE(harness.runUntil([&] { return !screens->IsFading(); }, 60));
    EXPECT_FALSE(Attached());
    EXPECT_EQ(screens->m_fRadius, AWUISystem::kRadiusOpen);
    // An extra second gives a second fade, had one been queued, time to show up as another trace
    // line.
    harness.advance(1.0);
    EXPECT_EQ(Count("ui-state 2"), 1);
    EXPECT_EQ(screens->GetCurState(), UIState::MainMenu);
}

TEST_F(UISystemFadeTest, AWholeFadeTakesAboutOnePointOneThreeSeconds) {
    AWUISystem* screens = Screens();
    ASSERT_TRUE(harness.runUntil([&] { return screens->IsFading(); }));
    // Counting starts when IsFading is first seen, which can be a frame off, hence the margin of
    // 2. At 60 frames a second, 68 frames are 1.13 s.
    int frames = 0;
    while (screens->IsFading() && frames < 200) {
        harness.runFrames(1);
        ++frames;
    }
    // 34 frames close in, the dark point opens out in 34 more.
    EXPECT_NEAR(frames, 68, 2);
}

TEST_F(UISystemFadeTest, APendingInterstitialHoldsTheScreenBlackInsteadOfChangingIt) {
    AWUISystem* screens = Screens();
    AWPlugin_AdMob* admob = AWPlugin_AdMob::Instance();
    ASSERT_NE(admob, nullptr);
    sdk::admob::resetForTests();
    UseSimConf("ads.resume_inters = nofill\n");
    // Must be set before the dark point, where the flag decides between changing the screen and
    // waiting.
    admob->m_bInterstitialPending = true;
    ASSERT_TRUE(harness.runUntil([&] { return screens->m_bWaitInterstitial; }, 120));
    EXPECT_EQ(screens->m_fRadius, AWUISystem::kRadiusSolid);
    EXPECT_FALSE(AWGameManager::Instance()->m_bForeground);
    EXPECT_EQ(screens->GetCurState(), UIState::Splash);

    // The app never left: the wait gives up after a little more than 0.5 s.
    harness.advance(0.45);
    EXPECT_TRUE(screens->m_bWaitInterstitial);
    // This makes 0.45 + 0.15 = 0.60 s in total, so the two checks put the end of the wait between
    // those times.
    harness.advance(0.15);
    EXPECT_FALSE(screens->m_bWaitInterstitial);
    EXPECT_TRUE(AWGameManager::Instance()->m_bForeground);
    EXPECT_FALSE(admob->m_bInterstitialPending);
    EXPECT_TRUE(harness.runUntil([&] { return !screens->IsFading(); }, 60));
    // The fade has opened out on the same screen it closed over.
    EXPECT_EQ(screens->GetCurState(), UIState::Splash);
    EXPECT_EQ(Count("ui-state 2"), 0);
}

TEST_F(UISystemFadeTest, ReturningToTheForegroundEndsTheInterstitialWaitAtOnce) {
    AWUISystem* screens = Screens();
    AWPlugin_AdMob::Instance()->m_bInterstitialPending = true;
    ASSERT_TRUE(harness.runUntil([&] { return screens->m_bWaitInterstitial; }, 120));
    harness.background();
    // Three seconds is far past the limit of about 0.5 s, yet the wait holds while the app is in
    // the background.
    harness.advance(3.0);
    EXPECT_TRUE(screens->m_bWaitInterstitial);
    harness.foreground();
    // The test asks for no frames between the event and these checks: the return itself ends the
    // wait and starts the opening out.
    EXPECT_FALSE(screens->m_bWaitInterstitial);
    EXPECT_GT(screens->m_fRadius, AWUISystem::kRadiusClosed);
    // A later foreground event does nothing here.
    harness.background();
    harness.foreground();
    EXPECT_TRUE(harness.runUntil([&] { return !screens->IsFading(); }, 60));
}

// The simulator's interstitial: shown, it takes the app away and the screen
// stays black until it is back; one that does not come up is given up.
TEST_F(UISystemFadeTest, TheResumeInterstitialHoldsTheBlackForItsTripOrHalfASecond) {
    struct Case {
        const char* conf;
        int trips;
        int minFrames;  // frames the dark point waits
        int maxFrames;
    };
    // At 60 frames a second a 2 second trip is 120 frames and the half second limit is 30; the
    // upper bounds leave a few frames of slack. Only the ad that is shown sends the app to the
    // background, once.
    const Case cases[] = {
        {"ads.trip = 2\n", 1, 120, 124},
        {"ads.show_fails = 1\n", 0, 30, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conf);
        AWUISystem* screens = Screens();
        // Both cases share one game, and a request during a fade is ignored, so any running fade
        // must be over first.
        ASSERT_TRUE(harness.runUntil([&] { return !screens->IsFading(); }, 200));
        UseSimConf(c.conf);
        sdk::admob::setAvailable(AWPlugin_AdMob::kResume, true);
        trace.clear();
        AWPlugin_AdMob::Instance()->m_bInterstitialPending = true;
        screens->Fade_vignette();
        ASSERT_TRUE(harness.runUntil([&] { return screens->m_bWaitInterstitial; }, 120));
        int frames = 0;
        for (; screens->m_bWaitInterstitial && frames < 300; ++frames) {
            EXPECT_EQ(screens->m_fRadius, AWUISystem::kRadiusSolid);
            harness.engine().tick();
        }
        EXPECT_GE(frames, c.minFrames);
        EXPECT_LE(frames, c.maxFrames);
        EXPECT_EQ(Count("background"), c.trips);
        EXPECT_EQ(Count("foreground"), c.trips);
        EXPECT_FALSE(AWPlugin_AdMob::Instance()->m_bInterstitialPending);
    }
}

TEST_F(UISystemFadeTest, StartTakesTheTableCountsAndSavesOnlyWhenTheStoredOnesDiffer) {
    AWUISystem* screens = Screens();
    GameData* data = AWGameManager::Instance()->m_pGameData;
    const AWCSVSystem* csv = AWCSVSystem::Instance();
    // Makes the stored counts equal to the table's, so the first Start below has nothing to save.
    for (int mode = 0; mode < AWGameDefine::kStageModeCount; ++mode) {
        EXPECT_EQ(AWGameDefine::Instance()->m_nStageCount[mode], csv->m_nStageCount[mode]) << mode;
        data->m_nRecordCount[mode] = csv->m_nStageCount[mode];
    }
    // With the file gone, only a save brings it back.
    const std::string path = data->FilePath();
    ASSERT_TRUE(std::filesystem::remove(path));
    screens->Start();
    EXPECT_FALSE(std::filesystem::exists(path));
    // A difference of one in a single mode is enough to make Start save.
    data->m_nRecordCount[4] += 1;
    screens->Start();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(screens->m_mapUI.size(), 3u);
}

TEST_F(UISystemFadeTest, DuringAFadeTheVignetteTakesEveryTouch) {
    int reached = 0;
    eng::Node* below = eng::Node::create();
    harness.scene()->addChild(below);
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        ++reached;
        return true;
    };
    eng::Engine::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, below);
    // This first tap proves that the listener works, so a count still at 1 during the fade means
    // the vignette kept the touch.
    harness.tap({320.f, 500.f});
    EXPECT_EQ(reached, 1);

    ASSERT_TRUE(harness.runUntil([&] { return Screens()->IsFading(); }));
    const auto sounds = harness.audioLog().size();
    harness.tap({320.f, 500.f});
    EXPECT_EQ(reached, 1);
    // The tap that was kept back still plays the click. The size check is fatal because the next
    // line reads the log's last entry.
    ASSERT_GT(harness.audioLog().size(), sounds);
    EXPECT_NE(harness.audioLog().back().find("button_click"), std::string::npos);

    ASSERT_TRUE(harness.runUntil([&] { return !Screens()->IsFading(); }, 120));
    harness.tap({320.f, 500.f});
    EXPECT_EQ(reached, 2);
}

}  // namespace
