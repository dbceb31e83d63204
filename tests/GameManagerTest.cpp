/*
 * Runs the started game from the stage map and checks what AWGameManager and AWBoardManager do as
 * the player goes into a stage and back. SetStage names the stage, its set and whether popups
 * return, and OnChange then switches between map and stage, so the two are called in that order.
 * Other tests cover the manager's counters and daily gold, the board manager's ad pacing table,
 * and the choice of stage music. The managers are shared singletons, so tests write their fields
 * directly to reach a given state.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "board/AWBoardManager.h"
#include "eng/render/Sprite.h"
#include "fixtures/startup/FakePopups.h"
#include "fixtures/startup/StartedGame.h"
#include "fixtures/ui/PopupLines.h"
#include "services/AWSoundManager.h"
#include "tables/GameData.h"
#include "ui/AWUIGame.h"

namespace {

class GameManagerTest : public ::testing::Test {
protected:
    // A launch that fails to reach the map ends the test here, because the tests below take the
    // map as their starting screen.
    void SetUp() override { ASSERT_TRUE(game.LaunchToMap()); }

    StartedGame game;
};

// The counter has 10000 values: after 9999 comes 0 again, so a number comes back after 10000
// calls. The ASSERT in the loop stops at the first wrong number instead of reporting thousands.
TEST_F(GameManagerTest, ScheduleNumbersRunFromZeroTo9999AndStartAgain) {
    AWGameManager* manager = game.Manager();
    manager->m_nScheduleID = 0;
    for (int expected = 0; expected < 10000; ++expected)
        ASSERT_EQ(manager->GetScheduleID(), expected);
    EXPECT_EQ(manager->GetScheduleID(), 0);
    EXPECT_EQ(manager->GetScheduleID(), 1);
}

// Draws 10000 times and compares the frequencies. 300 is expected 2000 times and may lie between
// 1700 and 2300; the other amounts are expected 1000 times, between 850 and 1150. With even draws
// the spread is about 30 to 40, so chance alone hardly ever breaks these limits.
TEST_F(GameManagerTest, DailyGoldIsOneOfItsNineAmountsWith300Twice) {
    std::map<int, int> seen;
    constexpr int kDraws = 10000;
    for (int i = 0; i < kDraws; ++i) {
        game.Manager()->Init_DailyGold();
        ++seen[game.Manager()->m_nDailyGold];
    }
    const std::set<int> amounts = {200, 300, 400, 500, 600, 700, 800, 1000, 2000};
    // Nine different amounts seen, each found in the set of nine, together prove that the two sets
    // are equal.
    ASSERT_EQ(seen.size(), amounts.size());
    for (const auto& [gold, count] : seen) {
        ASSERT_TRUE(amounts.count(gold)) << gold;
        // 2 in 10 for 300, 1 in 10 for every other amount.
        const double expected = kDraws * (gold == 300 ? 0.2 : 0.1);
        EXPECT_NEAR(count, expected, expected * 0.15) << gold;
    }
}

TEST_F(GameManagerTest, TheDarkPointAlternatesBetweenMapAndStage) {
    AWGameManager* manager = game.Manager();
    AWBoardManager* boards = AWBoardManager::Instance();
    const int clicks = game.Plays("play_click");

    // One SetStage serves both OnChange calls below: the first enters the stage, the second leaves
    // it.
    manager->SetStage(1, false, eCurrentStage_Mode::Side2);
    manager->OnChange();
    EXPECT_EQ(game.Screens()->GetCurState(), UIState::Game);
    EXPECT_EQ(boards->getParent(), manager);
    EXPECT_TRUE(boards->isVisible());
    EXPECT_EQ(boards->m_StageNo, 1);
    EXPECT_EQ(boards->m_StageMode, eCurrentStage_Mode::Side2);
    // Effects are lowered to 0.7 inside a stage; before a stage is entered the volume is 1.0, as
    // the pacing table test checks.
    EXPECT_FLOAT_EQ(boards->GetEffectVolume(), 0.7f);

    manager->OnChange();
    EXPECT_EQ(game.Screens()->GetCurState(), UIState::MainMenu);
    EXPECT_EQ(boards->getParent(), nullptr);
    EXPECT_FALSE(boards->isVisible());
    // Alive through the manager's own reference.
    EXPECT_EQ(boards->getReferenceCount(), 1u);
    // One click sound for each of the two changes.
    EXPECT_EQ(game.Plays("play_click"), clicks + 2);
    EXPECT_EQ(game.Count("ui-state 3"), 1);
    // Two, because the launch in SetUp had already shown the map once before the return to it.
    EXPECT_EQ(game.Count("ui-state 2"), 2);
}

TEST_F(GameManagerTest, LeavingASideSetStageReopensTheSideSetPopups) {
    struct Case {
        bool returnPopups;
        eCurrentStage_Mode mode;
        std::vector<std::string> opened;
    };
    // The number after HealingMap is the side set counted from zero: Side2 gives 1 and Side5 gives
    // 4. Without returnPopups the way back opens nothing, so the goals popup is the one entry
    // left.
    const Case cases[] = {
        // The stage opens its goals popup first.
        {false, eCurrentStage_Mode::Side3, {Opened(PopupType::InMission)}},
        {true,
         eCurrentStage_Mode::Side1,
         {Opened(PopupType::InMission), Opened(PopupType::Healing), Opened(PopupType::HealingMap)}},
        {true,
         eCurrentStage_Mode::Side2,
         {Opened(PopupType::InMission), Opened(PopupType::Healing), Opened(PopupType::HealingMap, 1)}},
        {true,
         eCurrentStage_Mode::Side5,
         {Opened(PopupType::InMission), Opened(PopupType::Healing), Opened(PopupType::HealingMap, 4)}},
    };
    AWGameManager* manager = game.Manager();
    for (const Case& c : cases) {
        // Created anew for each case so that its log starts empty. It spans both changes, which is
        // why the goals popup opened on entry stands first in each expected list.
        FakePopups fakes;
        manager->SetStage(1, c.returnPopups, c.mode);
        manager->OnChange();
        ASSERT_EQ(game.Screens()->GetCurState(), UIState::Game);
        manager->OnChange();
        ASSERT_EQ(game.Screens()->GetCurState(), UIState::MainMenu);
        std::vector<std::string> opened;
        // rfind with position 0 matches at the start of the line alone, so this is a prefix test
        // that drops log lines other than openings.
        for (const std::string& line : fakes.log)
            if (line.rfind("open ", 0) == 0) opened.push_back(line);
        EXPECT_EQ(opened, c.opened) << static_cast<int>(c.mode);
        // The request to reopen popups is used up by one return; left set, it would apply to the
        // next stage as well.
        EXPECT_FALSE(manager->m_bReturnPopups);
        game.Popups()->CloseAll();
    }
}

TEST_F(GameManagerTest, AStageIsSetUpAsFarAsItsBoards) {
    AWGameManager* manager = game.Manager();
    AWBoardManager* boards = AWBoardManager::Instance();
    manager->SetStage(1, false, eCurrentStage_Mode::Main);
    manager->OnChange();
    ASSERT_EQ(game.Screens()->GetCurState(), UIState::Game);
    // The in-game buttons are on once the stage is set up.
    auto* screen = dynamic_cast<AWUIGame*>(game.Screens()->GetHandle(UIState::Game));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->IsTouchEnabled_Buttons());
    EXPECT_EQ(boards->m_Score, 0);
    // A new stage starts with one star although the score is 0.
    EXPECT_EQ(boards->m_Star, 1);
    EXPECT_EQ(boards->m_LastStageNo, 1);
    ASSERT_NE(boards->m_PlayLayer, nullptr);
    EXPECT_EQ(boards->m_PlayLayer->getParent(), boards);

    // A retry keeps the failure count for the pacing table; another stage resets it.
    boards->m_AdFailCnt = 2;
    // m_LastStageNo still equals the stage being built, so this counts as a retry and the 2 stays.
    // With 99 written below, the same call sees another stage, clears the count and stores 1 as
    // the last stage.
    boards->Retry_Stage();
    EXPECT_EQ(boards->m_AdFailCnt, 2);
    boards->m_LastStageNo = 99;
    boards->Retry_Stage();
    EXPECT_EQ(boards->m_AdFailCnt, 0);
    EXPECT_EQ(boards->m_LastStageNo, 1);
    // Each build replaces the play layer: the background's layer and one play layer.
    EXPECT_EQ(boards->getChildrenCount(), 2u);
}

TEST_F(GameManagerTest, TheBoardManagerKeepsThePacingTableAndTheBackground) {
    const AWBoardManager* boards = AWBoardManager::Instance();
    // Spot checks of the table's ends: the first of six bands covers stages 1 to 5, the last 300
    // to 3000.
    ASSERT_EQ(boards->m_IntersAds.size(), 6u);
    const AWBoardManager::stIntersAds& first = *boards->m_IntersAds.front();
    const AWBoardManager::stIntersAds& last = *boards->m_IntersAds.back();
    EXPECT_EQ(first.nStageFrom, 1);
    EXPECT_EQ(first.nStageTo, 5);
    EXPECT_FALSE(first.bOnClear);
    EXPECT_EQ(last.nStageFrom, 300);
    EXPECT_EQ(last.nStageTo, 3000);
    EXPECT_EQ(last.nClears, 1);
    EXPECT_EQ(last.nFailures, 2);
    ASSERT_NE(boards->GetSprite_Background(), nullptr);
    EXPECT_FLOAT_EQ(boards->GetSprite_Background()->getScale(), 2.f);
    EXPECT_EQ(boards->m_BackgroundName, "playbg_middle.png");
    EXPECT_FLOAT_EQ(boards->GetEffectVolume(), 1.0f);
}

TEST_F(GameManagerTest, TheStageMusicFollowsTheStageSetAndTheMusicSwitch) {
    struct Case {
        eCurrentStage_Mode mode;
        int stage;
        std::set<int> tracks;
    };
    // Stages 29 and 30 of the main set mark the border: up to 29 one track plays, from 30 on one
    // of three. The side sets have one fixed track each.
    const Case cases[] = {
        {eCurrentStage_Mode::Main, 1, {4}},        {eCurrentStage_Mode::Main, 29, {4}},
        {eCurrentStage_Mode::Main, 30, {0, 2, 4}}, {eCurrentStage_Mode::Side1, 10001, {1}},
        {eCurrentStage_Mode::Side2, 10101, {3}},   {eCurrentStage_Mode::Side3, 10201, {1}},
        {eCurrentStage_Mode::Side4, 10301, {3}},   {eCurrentStage_Mode::Side5, 10401, {2}},
    };
    AWBoardManager* boards = AWBoardManager::Instance();
    AWSoundManager* sound = AWSoundManager::Instance();
    for (const Case& c : cases) {
        std::set<int> played;
        // The choice may be random, so it is repeated and the tracks are collected in a set. If
        // three tracks are equally likely, 40 rounds miss one of them less than once in a million
        // runs.
        for (int i = 0; i < 40; ++i) {
            boards->m_StageNo = c.stage;
            boards->m_StageMode = c.mode;
            boards->StartPlayBGM();
            played.insert(sound->m_eBGMType);
        }
        EXPECT_EQ(played, c.tracks) << c.stage;
    }
    // With the music switch off nothing changes.
    game.Manager()->m_pGameData->m_nBgmOn = 0;
    const int before = sound->m_eBGMType;
    boards->m_StageMode = eCurrentStage_Mode::Side5;
    boards->StartPlayBGM();
    EXPECT_EQ(sound->m_eBGMType, before);
}

}  // namespace
