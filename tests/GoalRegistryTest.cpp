/*
 * Tests AWMissionSystem, the shared registry of a stage's goals, and the reward balloons it offers
 * from them. Progress is computed from the goals' start and remaining counts; Check_RewardAds
 * compares it with the share of moves left, moves the offer state upwards and asks the game screen
 * for a balloon. Moves applied through the board's AWMission then take the balloon down after its
 * cool-down. The first test needs just the registry, while the others run in a started stage whose
 * fields they set directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AWGameManager.h"
#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWMission.h"
#include "board/AWMissionSystem.h"
#include "fixtures/board/PlaySupport.h"
#include "fixtures/board/StageInPlay.h"
#include "sdk/admob/AdMob.h"
#include "services/AWObjectPool.h"
#include "tables/AWCSVSystem.h"
#include "tables/AWTableStage.h"
#include "tables/GameData.h"
#include "ui/AWUIGame.h"
#include "ui/AWUISystem.h"

namespace {

// A goal's share met is (start - left) / start, so {4, 3} is 25 percent. A start of 0 has no share
// at all.
struct Goal {
    int start;
    int left;
};

// The registry's records replaced by these goals of the colours from Red on.
void SetGoals(const std::vector<Goal>& goals) {
    AWMissionSystem* registry = AWMissionSystem::Instance();
    // Clearing first makes m_Missions[i] below the record just added, which the start count relies
    // on.
    registry->Clear();
    for (size_t i = 0; i < goals.size(); ++i) {
        const MissionInfo info{0, static_cast<int>(i) + 1, goals[i].left, 0};
        registry->Add_MissionInfo(&info);
        // Set afterwards, because the count passed in is what is left, not what the goal began
        // with.
        registry->m_Missions[i]->startCount = goals[i].start;
    }
}

TEST(GoalRegistryProgressTest, ProgressIsTheMeanShareMetOfTheGoalsThatHadSomethingToMeet) {
    struct Case {
        const char* name;
        std::vector<Goal> goals;
        float percent;
    };
    // {10, 0} and {4, 3} give 100 and 25 percent, and their mean is 62.5. A goal with start 0 is
    // left out of the divisor too: beside {10, 4} the result is 60, not 30. If no goal counts, the
    // result is 0 rather than a division by zero.
    const Case cases[] = {
        {"no goals", {}, 0.f},
        {"one goal half met", {{10, 5}}, 50.f},
        {"the mean over goals", {{10, 0}, {4, 3}}, 62.5f},
        {"a goal met before play started is left out", {{0, 0}, {10, 4}}, 60.f},
        {"only such goals", {{0, 0}, {0, 0}}, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetGoals(c.goals);
        EXPECT_FLOAT_EQ(AWMissionSystem::Instance()->Get_PercentMission(), c.percent);
    }
    // The registry is shared by the whole program, so the made-up goals are removed before another
    // test runs.
    AWMissionSystem::Instance()->Clear();
}

class GoalRegistryTest : public ::testing::Test {
protected:
    StageInPlay stage;
    AWMissionSystem* registry = AWMissionSystem::Instance();
    void SetUp() override {
        ASSERT_TRUE(stage.Ready()) << stage.world.harness.lastFailure();
        ASSERT_TRUE(stage.Start(play::PatternGrid({}, "moves 20 0 0\ngoal Red 50\n")));
        ASSERT_NE(stage.boards->m_UIGame, nullptr);
        // 15 is the lowest progress at which balloons are offered here; the test with 14 shows the
        // other side of the border.
        Progress(15);
    }
    static void Progress(int stage) { AWGameManager::Instance()->m_pGameData->m_nProgress[0] = stage; }
    // The move limit is written on m_FirstBoard's stage record, which is where the balloon rule
    // takes the moves left from.
    void Moves(int left) { stage.board->m_FirstBoard->m_TableStage->limit_Move = left; }
    AWUIGame* Screen() const { return stage.boards->m_UIGame; }
};

TEST_F(GoalRegistryTest, TheBalloonIsOfferedByProgressBandsOnceEachAndOnlyUpwards) {
    struct Case {
        const char* name;
        eAdsBallon before;
        int percentMet;
        int percentMovesLeft;
        bool tutorial;
        eAdsBallon after;
        int offer;  // the balloon the screen is asked for, 0 for none
        int coolDown;
    };
    using A = eAdsBallon;
    AWCSVSystem::stTutorial step;
    // States go up and do not come back, and one check may climb two steps: from None with 20
    // percent met and 30 percent of moves left it ends at Second. A tutorial stage still steps to
    // First but asks for no balloon. The second and third offers raise the cool-down to 7. Pairs
    // such as 30 and 41, or 15 and 21, lie on either side of a band's move limit.
    const Case cases[] = {
        {"the first check offers the first balloon", A::None, 0, 100, false, A::First, 1, 5},
        {"a tutorial stage skips the first balloon", A::None, 0, 100, true, A::First, 0, 5},
        {"a tutorial stage still gets the second", A::First, 20, 30, true, A::Second, 2, 7},
        {"the first and the second in one check", A::None, 20, 30, false, A::Second, 2, 7},
        {"the second band needs some progress", A::First, 0, 30, false, A::First, 0, 5},
        {"the second band with too many moves left", A::First, 20, 41, false, A::First, 0, 5},
        {"45% met, 10% moves: between the bands", A::First, 45, 10, false, A::First, 0, 5},
        {"60% met, 15% moves: the third", A::First, 60, 15, false, A::Third, 3, 7},
        {"the third after the second", A::Second, 60, 15, false, A::Third, 3, 7},
        {"the third band with too many moves left", A::Second, 60, 21, false, A::Second, 0, 5},
        {"past the third band", A::Second, 81, 10, false, A::Second, 0, 5},
        {"no offer twice", A::Third, 60, 15, false, A::Third, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One goal starting at 100 and 100 starting moves make the percentages in the table equal
        // to the raw numbers.
        SetGoals({{100, 100 - c.percentMet}});
        registry->m_StartMoves = 100;
        Moves(c.percentMovesLeft);
        registry->m_AdsState = c.before;
        registry->m_OfferCoolDown = 5;
        stage.board->m_Tutorials.clear();
        if (c.tutorial) stage.board->m_Tutorials.Add(&step);
        // Zeroed so that a balloon kind left by the previous case is not taken for a new offer.
        Screen()->m_nAdsBalloonKind = 0;
        registry->Check_RewardAds();
        EXPECT_EQ(registry->m_AdsState, c.after);
        EXPECT_EQ(Screen()->m_nAdsBalloonKind, c.offer);
        EXPECT_EQ(registry->m_OfferCoolDown, c.coolDown);
        // The moves left are noted at each step up, even for the tutorial case that offers no
        // balloon.
        if (c.after != c.before) {
            EXPECT_EQ(registry->m_OfferMoves, c.percentMovesLeft);
        }
    }
    // The list holds a pointer to the local step, so it must be emptied before step goes out of
    // scope.
    stage.board->m_Tutorials.clear();
}

TEST_F(GoalRegistryTest, TheRuleDoesNothingAtAllBeforeTheAdStageOrOutsideAStage) {
    struct Case {
        const char* name;
        int progress;
        UIState screen;
    };
    // Each case breaks one condition and keeps the other. The map case comes last because the loop
    // does not change back to the game screen.
    const Case cases[] = {
        {"progress below the ad stage", 14, UIState::Game},
        {"the stage map is shown", 15, UIState::MainMenu},
    };
    AWUISystem* screens = AWUISystem::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Progress(c.progress);
        // From None an allowed check would step to First, so an unchanged state shows that the
        // rule did not run.
        registry->m_AdsState = eAdsBallon::None;
        if (c.screen != UIState::Game) screens->Change(c.screen);
        // Cleared after the screen change, so that lines written by the change itself are not
        // blamed on the check.
        sdk::admob::log().clear();
        registry->Check_RewardAds();
        EXPECT_EQ(registry->m_AdsState, eAdsBallon::None);
        EXPECT_EQ(Screen()->m_nAdsBalloonKind, 0);
        EXPECT_TRUE(sdk::admob::log().lines().empty());
    }
}

TEST_F(GoalRegistryTest, ABalloonComesDownAfterItsCoolDownOfMoves) {
    AWMission* goals = stage.board->m_Mission;
    Moves(12);
    registry->Start_PercentMission();
    registry->Check_RewardAds();
    ASSERT_EQ(registry->m_AdsState, eAdsBallon::First);
    ASSERT_EQ(registry->m_OfferMoves, 12);
    // The test calls the screen's update itself, since no frames run here to raise the balloon.
    Screen()->Update_AdsBalloon_1(eAdsBallon::First);
    ASSERT_NE(Screen()->GetAdsBalloon(), nullptr);
    // Four moves after the offer the balloon is still up and the noted 12 is unchanged. The fifth
    // move completes the cool-down, removes the balloon and sets the noted moves to 0.
    for (int move = 1; move <= 4; ++move)
        goals->MoveLimitApply();
    EXPECT_TRUE(Screen()->m_bAdsBalloonUp);
    EXPECT_EQ(registry->m_OfferMoves, 12);
    goals->MoveLimitApply();
    EXPECT_FALSE(Screen()->m_bAdsBalloonUp);
    EXPECT_EQ(Screen()->GetAdsBalloon(), nullptr);
    EXPECT_EQ(registry->m_OfferMoves, 0);
}

TEST_F(GoalRegistryTest, AJamGoalLoweredAtOnceNeverGoesBelowZero) {
    AWBoard* board = stage.board;
    board->m_TableStage->isJamMission = true;
    registry->Clear();
    // The registry holds 1 while the board's own goal is set to 3 below, so the second and third
    // reports reach a registry goal already at 0, which must stay there.
    const MissionInfo jam{static_cast<int>(MissionType::Jam), static_cast<int>(MissionKind::Jam), 1, 0};
    registry->Add_MissionInfo(&jam);
    AWMission* goals = board->m_Mission;
    // The stage was started with a red goal; its record is turned into a jam goal so that the
    // reports find a match.
    goals->m_Missions[0]->type = jam.type;
    goals->m_Missions[0]->kind = jam.kind;
    goals->m_Missions[0]->count = 3;
    for (int report = 0; report < 3; ++report)
        goals->MissionApply(board, MissionType::Jam, MissionKind::Jam, ObjPropType::Panel);
    EXPECT_EQ(goals->GetMissionLeftCntEx(MissionKind::Jam), 0);
    EXPECT_EQ(registry->m_Missions[0]->count, 0);
    // No icon flies for jam.
    EXPECT_EQ(Screen()->GetFlightCount(), 0);
}

}  // namespace
