/*
 * Drives a started game through backgrounding, return and shutdown, and checks what the engine,
 * the audio log, the popups and the manager singletons show afterwards. Each test launches its own
 * StartedGame, brings it to a given point of its start, then calls background and foreground on
 * the harness or ends the engine. The reward tests set a pending flag on the game manager and
 * watch a log of popup openings to see whether a return paid it. The shutdown tests count "clear"
 * entries, which must stay at one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/HelloWorld.h"
#include "board/AWBoardManager.h"
#include "eng/core/Engine.h"
#include "fixtures/startup/FakePopups.h"
#include "fixtures/startup/StartedGame.h"
#include "fixtures/ui/PopupLines.h"
#include "platform/AWPlugin_AdMob.h"
#include "platform/AWPlugin_Noti.h"
#include "popups/lobby/AWPopupFlyGold.h"
#include "services/AWSoundManager.h"
#include "tables/GameData.h"

namespace {

// rfind with position 0 can match at the very start and nowhere else, so this is a prefix test
// that does not scan the whole line.
bool Has(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

TEST(LifecycleTest, TheBackgroundStopsTheFramesAndPausesTheAudioUntilTheReturn) {
    StartedGame game;
    ASSERT_TRUE(game.LaunchToMap());
    AWSoundManager::Instance()->PlayBGM(eBGM_Play1, true);
    game.harness.runFrames(1);
    eng::Engine& engine = game.harness.engine();

    game.harness.background();
    EXPECT_FALSE(game.Manager()->m_bForeground);
    EXPECT_FALSE(engine.isAnimating());
    EXPECT_TRUE(Has(game.harness.audioLog(), "pause "));
    // Both counters are read after backgrounding; the 30 frames asked for below must leave them
    // exactly as they are.
    const uint64_t frames = engine.getFrameCount();
    const double time = engine.getTotalVirtualTime();
    game.harness.runFrames(30);
    EXPECT_EQ(engine.getFrameCount(), frames);
    EXPECT_EQ(engine.getTotalVirtualTime(), time);

    game.harness.foreground();
    EXPECT_TRUE(game.Manager()->m_bForeground);
    EXPECT_TRUE(engine.isAnimating());
    EXPECT_TRUE(Has(game.harness.audioLog(), "resume "));
    // No frames are asked for after the return, so foreground itself has to have advanced the
    // engine.
    EXPECT_GT(engine.getFrameCount(), frames);
    EXPECT_LT(std::find(game.trace.begin(), game.trace.end(), "background"),
              std::find(game.trace.begin(), game.trace.end(), "foreground"));
}

TEST(LifecycleTest, APendingShareRewardIsPaidOnTheReturnWhereItCanBe) {
    struct Case {
        const char* name;
        UIState screen;
        std::string call;  // the flying gold's opening, or "" while it stays pending
    };
    const Case cases[] = {
        {"stage map", UIState::MainMenu, Opened(PopupType::FlyGold, AWPopupFlyGold::kDailyDouble)},
        {"in a stage", UIState::Game, Opened(PopupType::FlyGold, AWPopupFlyGold::kResultGold)},
        {"splash state", UIState::Splash, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartedGame game;
        ASSERT_TRUE(game.Launch());
        // The splash case stops as soon as the start is done, while the screen state is still
        // Splash, which the assertion further down confirms.
        if (c.screen == UIState::Splash) {
            ASSERT_TRUE(game.harness.runUntil([&] { return game.Manager()->m_bStartDone; }, 10));
        } else {
            ASSERT_TRUE(game.RunTo(UIState::MainMenu));
            // Waits out the fade so that the return is tested on a settled screen.
            ASSERT_TRUE(game.harness.runUntil([&] { return !game.Screens()->IsFading(); }, 60));
        }
        FakePopups fakes;
        if (c.screen == UIState::Game) {
            // SetStage chooses the stage and OnChange carries out the switch; the state must read
            // Game afterwards.
            game.Manager()->SetStage(1, false, eCurrentStage_Mode::Main);
            game.Manager()->OnChange();
        }
        ASSERT_EQ(game.Screens()->GetCurState(), c.screen);
        game.Manager()->m_bShareReward = true;

        game.harness.background();
        game.harness.foreground();
        std::vector<std::string> opened;
        // Collects flying gold openings with any argument, so a second opening or one with the
        // wrong argument fails the comparison as well.
        for (const std::string& line : fakes.log)
            if (line.rfind(OpenedWithAny(PopupType::FlyGold), 0) == 0) opened.push_back(line);
        if (c.call.empty()) {
            // In the splash state nothing opens and the flag stays set, which keeps the reward for
            // a later return.
            EXPECT_TRUE(opened.empty());
            EXPECT_TRUE(game.Manager()->m_bShareReward);
            continue;
        }
        ASSERT_EQ(opened, std::vector<std::string>{c.call});
        EXPECT_FALSE(game.Manager()->m_bShareReward);
        // The engine runs again before the game's own return work.
        EXPECT_TRUE(fakes.animating.back());
    }
}

TEST(LifecycleTest, ARewardKeptInTheSplashStateIsPaidAtTheNextReturnOnTheMap) {
    StartedGame game;
    ASSERT_TRUE(game.Launch());
    ASSERT_TRUE(game.harness.runUntil([&] { return game.Manager()->m_bStartDone; }, 10));
    FakePopups fakes;
    game.Manager()->m_bShareReward = true;
    game.harness.background();
    game.harness.foreground();
    ASSERT_TRUE(game.Manager()->m_bShareReward);

    // The flag is not set again: the reward paid on the map is the one left over from the splash
    // state.
    ASSERT_TRUE(game.RunTo(UIState::MainMenu));
    game.harness.background();
    game.harness.foreground();
    EXPECT_TRUE(fakes.Logged(Opened(PopupType::FlyGold, AWPopupFlyGold::kDailyDouble)));
    EXPECT_FALSE(game.Manager()->m_bShareReward);
}

TEST(LifecycleTest, LeavingTheSceneClearsTheGameOnceAndLeavesNoManagerBehind) {
    StartedGame game;
    ASSERT_TRUE(game.LaunchToMap());
    HelloWorld* scene = HelloWorld::Instance();
    ASSERT_NE(scene, nullptr);
    // Keeps the scene alive past the engine's end so that its members can still be read and its
    // handlers called; the release below balances it.
    scene->retain();

    game.harness.engine().end();
    EXPECT_EQ(game.Count("clear"), 1);
    EXPECT_EQ(scene->m_pGameManager, nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(AWGameManager::Instance(), nullptr);
    EXPECT_EQ(AWBoardManager::Instance(), nullptr);
    EXPECT_EQ(AWPlugin_AdMob::Instance(), nullptr);
    EXPECT_EQ(AWPlugin_Noti::Instance(), nullptr);
    EXPECT_EQ(AWUISystem::GetPtr(), nullptr);
    EXPECT_EQ(AWPopupSystem::Instance(), nullptr);
    // A frame that still reaches the scene finds nothing to drive.
    scene->Update(1.f / 60.f);
    scene->Event_HomeKey();
    scene->EventForeground();
    scene->release();
    // Counted again because neither the late calls nor the scene's release may clear a second
    // time.
    EXPECT_EQ(game.Count("clear"), 1);
}

TEST(LifecycleTest, LeavingBeforeTheSecondStageClearsWhatTheFirstMade) {
    StartedGame game;
    ASSERT_TRUE(game.Launch());
    // Two frames get the start going without completing it, as the next assertion makes sure.
    game.harness.runFrames(2);
    ASSERT_FALSE(game.Manager()->m_bStartDone);
    game.harness.engine().end();
    EXPECT_EQ(game.Count("clear"), 1);
    EXPECT_EQ(AWGameManager::Instance(), nullptr);
}

}  // namespace
