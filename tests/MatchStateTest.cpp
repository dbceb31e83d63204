/*
 * Puts one stage in play and checks what the board does when that play ends or is interrupted: a
 * clear, a loss, or the app going to the background. The effects are read from outside the board,
 * through the popup calls recorded by the fixture, the saved stage record, the analytics log and
 * the harness's audio log. These logs keep growing, so they are cleared just before the action
 * under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/AWGameManager.h"
#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWCell.h"
#include "board/AWMission.h"
#include "fixtures/board/PlaySupport.h"
#include "fixtures/board/StageInPlay.h"
#include "fixtures/ui/PopupLines.h"
#include "platform/AWPlugin_AdMob.h"
#include "sdk/analytics/Analytics.h"
#include "services/AWSoundManager.h"
#include "tables/AWCSVSystem.h"
#include "tables/AWTableStage.h"
#include "tables/GameData.h"
#include "ui/AWUISystem.h"

namespace {

class MatchStateTest : public ::testing::Test {
protected:
    StageInPlay stage;
    void SetUp() override {
        ASSERT_TRUE(stage.Ready()) << stage.world.harness.lastFailure();
        // Fifty reds in five moves keeps the stage open until a test ends it itself.
        ASSERT_TRUE(stage.Start(play::PatternGrid({}, "moves 5 0 0\ngoal Red 50\n")));
        // Starting the stage may log events too; they must not be counted as the test's own.
        sdk::analytics::log().clear();
    }
    static GameData* Data() { return AWGameManager::Instance()->m_pGameData; }
    // Keeps only the lines that begin with the word event, in the order logged; searching
    // backwards from position 0 is a prefix test.
    static std::vector<std::string> Events() {
        std::vector<std::string> out;
        for (const std::string& line : sdk::analytics::log().lines())
            if (line.rfind("event ", 0) == 0) out.push_back(line);
        return out;
    }
};

TEST_F(MatchStateTest, AClearOpensTheBannerAfterHalfASecondWithTheStreakAlreadySavedAtZero) {
    // The streak of 3 is written to disk as well as to memory, so a later 0 on disk can only come
    // from the clear.
    StageInPlay::Record()->m_nFailCount = 3;
    Data()->SSD_Save(StageInPlay::kStage, StageInPlay::Record());
    stage.boards->SetStar(2);
    // A copy, not the pointer, because the clear counts up in the record itself.
    const SSD before = *StageInPlay::Record();

    stage.board->SetMatchState(MatchState::Clear);
    // At sixty frames a second, 24 frames are 0.4 s, before the banner, and 8 more make about 0.53
    // s, just after the half second.
    stage.Frames(24);
    EXPECT_EQ(stage.Calls(), "");
    EXPECT_EQ(StageInPlay::Saved().m_nFailCount, 3);
    stage.Frames(8);
    EXPECT_EQ(stage.Calls(), Opened(PopupType::InClearStage));
    // The banner is still showing: the streak is on disk before it ends.
    EXPECT_EQ(StageInPlay::Saved().m_nFailCount, 0);
    EXPECT_EQ(StageInPlay::Saved().m_nTotalPlayCnt, before.m_nTotalPlayCnt + 1);
    EXPECT_EQ(StageInPlay::Saved().m_nTotalClearCnt, before.m_nTotalClearCnt + 1);
    // The whole list is compared, so order matters and nothing else may be logged. The third event
    // comes from the two stars set above.
    EXPECT_EQ(Events(), (std::vector<std::string>{
                            "event level_play level_name=play_00007 value=1",
                            "event level_clear level_name=clear_00007 value=1",
                            "event level_clear level_name=star2_00007 value=1",
                        }));
}

TEST_F(MatchStateTest, TheEndOfAGameCountsThePlayAndItsOutcome) {
    struct Case {
        bool cleared;
        int plays, clears, fails;
        const char* outcome;
    };
    // The three games are played one after another on the same record, so the numbers add up:
    // after the third there are 3 plays, 1 clear and 2 failures. Each is a difference from the
    // start record.
    const Case cases[] = {
        {false, 1, 0, 1, "event level_fail level_name=fail_00007 value=1"},
        {true, 2, 1, 1, "event level_clear level_name=clear_00007 value=1"},
        {false, 3, 1, 2, "event level_fail level_name=fail_00007 value=1"},
    };
    const SSD start = *StageInPlay::Record();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cleared ? "cleared" : "failed");
        sdk::analytics::log().clear();
        stage.board->Analytics_GameEnd(c.cleared);
        const SSD saved = StageInPlay::Saved();
        EXPECT_EQ(saved.m_nTotalPlayCnt - start.m_nTotalPlayCnt, c.plays);
        EXPECT_EQ(saved.m_nTotalClearCnt - start.m_nTotalClearCnt, c.clears);
        EXPECT_EQ(saved.m_nTotalFailCnt - start.m_nTotalFailCnt, c.fails);
        const std::vector<std::string> events = Events();
        // At least two and not exactly two, since a clear can also log its stars. It also guards
        // the two indexed reads below.
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[0], "event level_play level_name=play_00007 value=1");
        EXPECT_EQ(events[1], c.outcome);
    }
}

TEST_F(MatchStateTest, ALostStageStopsTheMusicAtOnce) {
    AWSoundManager* sound = AWSoundManager::Instance();
    sound->PlayBGM(eBGM_Play1, true);
    // The expected log line is made while the music still plays, so it carries the id of the track
    // that has to stop.
    const std::string stop = "stop " + std::to_string(sound->GetBGMID());
    ASSERT_GE(sound->GetBGMID(), 0);
    auto stopped = [this, &stop] {
        const std::vector<std::string>& log = stage.world.harness.audioLog();
        return std::find(log.begin(), log.end(), stop) != log.end();
    };
    ASSERT_FALSE(stopped());
    // The reason is set by hand, as the failure check would do for a stage with no moves left. It
    // has to be there before the board is put into the lost state.
    stage.board->m_Mission->MissionFailReason = 1;
    stage.board->SetMatchState(MatchState::Over);
    // No frame is run in between, so the stop must come from the state change itself.
    EXPECT_TRUE(stopped());
}

TEST_F(MatchStateTest, GoingToTheBackgroundPausesAStageUnlessSomethingElseHoldsIt) {
    struct Case {
        const char* name;
        PopupType open;
        bool goalsMet;
        bool leaving;
        bool balloonVideo;
        std::string calls;
    };
    // Under a tutorial step or the booster spotlight the pause still opens, but with 1000 as its
    // second argument. The other cases each have one reason not to pause, and an empty string
    // means that nothing was opened.
    const Case cases[] = {
        {"nothing open: pause", PopupType::None, false, false, false, Opened(PopupType::InStop)},
        {"during a tutorial step", PopupType::InTutorial, false, false, false,
         Opened(PopupType::InStop, 1000)},
        {"during the booster spotlight", PopupType::InItemFire, false, false, false,
         Opened(PopupType::InStop, 1000)},
        {"during the continue offer", PopupType::InContinue, false, false, false, ""},
        {"after the goals are met", PopupType::InTutorial, true, false, false, ""},
        {"while leaving for the map", PopupType::None, false, true, false, ""},
        {"back from the balloon's video", PopupType::None, false, false, true, ""},
    };
    AWPlugin_AdMob* ads = AWPlugin_AdMob::Instance();
    AWUISystem* screens = AWUISystem::Instance();
    ASSERT_NE(ads, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AWPopupSystem::Instance()->CloseAll();
        if (c.open != PopupType::None) AWPopupSystem::Instance()->OpenEx(c.open, 0);
        // Cleared after the case's own popup is opened, so that only what the home key opens is
        // left in the log.
        stage.fakes->log.clear();
        // A count of 0 is a goal that is met; 50 is the stage's own number, put back for the cases
        // that follow.
        stage.board->m_Mission->m_Missions[0]->count = c.goalsMet ? 0 : 50;
        screens->m_bLeaveGame = c.leaving;
        ads->m_bBalloonVideo = c.balloonVideo;
        stage.board->Event_HomeKey();
        EXPECT_EQ(stage.Opens(), c.calls);
        // The video's flag is used up by the one key it stood for.
        EXPECT_FALSE(ads->m_bBalloonVideo);
    }
    screens->m_bLeaveGame = false;
}

TEST_F(MatchStateTest, TheAppGoingToTheBackgroundReachesTheBoardInPlay) {
    // Goes through the app's own background and foreground path, where the test above calls the
    // board directly.
    stage.world.harness.background();
    stage.world.harness.foreground();
    EXPECT_EQ(stage.Opens(), Opened(PopupType::InStop));
}

TEST_F(MatchStateTest, PlayStartsWithEveryPieceOverStackedPanelsMarkedForMatching) {
    AWBoard* board = stage.world.Build(play::PatternGrid({{{1, 0}, "_"}}));
    // Cell 0,0 gets the panel under a piece, cell 1,0 gets it with no piece above, and 2,0 keeps
    // its piece without the panel.
    for (int x : {0, 1})
        ASSERT_NE(BoardWorld::Cell(board, x, 0)->GenPanel(PanelType::Default_Full, 1, 0, ""), nullptr);
    // With all marks cleared, one that is set afterwards can only come from the start of play.
    for (AWCell* cell : board->m_Cells)
        cell->m_MatchCheck = false;
    board->StartMatchState();
    EXPECT_TRUE(BoardWorld::Cell(board, 0, 0)->m_MatchCheck);
    // No piece over the panel, or a piece over no stacked panel.
    EXPECT_FALSE(BoardWorld::Cell(board, 1, 0)->m_MatchCheck);
    EXPECT_FALSE(BoardWorld::Cell(board, 2, 0)->m_MatchCheck);
    stage.world.Remove(board);
}

}  // namespace
