#include <gtest/gtest.h>

#include <string>

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWMission.h"
#include "fixtures/board/PlaySupport.h"
#include "fixtures/board/StageInPlay.h"
#include "fixtures/ui/PopupLines.h"
#include "tables/AWTableStage.h"

namespace {

class FailurePopupTest : public ::testing::Test {
protected:
    StageInPlay stage;
    void SetUp() override {
        ASSERT_TRUE(stage.Ready()) << stage.world.harness.lastFailure();
        ASSERT_TRUE(stage.Start(play::PatternGrid({}, "moves 5 0 0\ngoal Red 50\n")));
        StageInPlay::Record()->m_nFailCount = 0;
    }
    static int SavedStreak() { return StageInPlay::Saved().m_nFailCount; }
    // Loses the stage for reason with moves left; the popup's call, or "" while none came.
    std::string Fail(int reason, int moves, int frames) {
        AWBoard* board = stage.board;
        stage.fakes->log.clear();
        board->m_Mission->MissionFailReason = reason;
        board->m_FirstBoard->m_TableStage->limit_Move = moves;
        board->SetMatchState(MatchState::Over);
        stage.Frames(frames);
        return stage.Opens();
    }
};

TEST_F(FailurePopupTest, EachFailureOpensThePopupOfItsReasonAndCountsIt) {
    // One build, failure after failure: the moves offer grows with the failures since the build.
    struct Case {
        const char* name;
        int reason;
        int moves;
        std::string popup;
    };
    const Case cases[] = {
        {"moves used up, first", AWMission::kFailMoves, 0, Opened(PopupType::InContinue)},
        {"moves used up, second", AWMission::kFailMoves, 0, Opened(PopupType::InContinue, 1)},
        {"moves used up, third", AWMission::kFailMoves, 0, Opened(PopupType::InContinue, 2)},
        {"moves used up, fourth", AWMission::kFailMoves, 0, Opened(PopupType::InContinue, 2)},
        {"a time bomb with moves left", AWMission::kFailTimeBomb, 3, Opened(PopupType::InContinue, 5)},
        {"a time bomb on the last move", AWMission::kFailTimeBomb, 0, Opened(PopupType::InContinue, 6)},
        {"no move after reshuffling", AWMission::kFailNoMove, 2, Opened(PopupType::InNoMatch)},
        {"a bear with moves left", AWMission::kFailBear, 2, Opened(PopupType::InContinue, 3)},
        {"a bear on the last move", AWMission::kFailBear, 0, Opened(PopupType::InContinue, 4)},
        {"any other reason", AWMission::kFailNone, 2, Opened(PopupType::InOver)},
    };
    const int adFailsBefore = stage.boards->m_AdFailCnt;
    int failures = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Fail(c.reason, c.moves, 1), "");
        // Nothing opens before the half second is over.
        stage.Frames(23);
        EXPECT_EQ(stage.Opens(), "");
        stage.Frames(8);
        EXPECT_EQ(stage.Opens(), c.popup);
        ++failures;
        EXPECT_EQ(stage.boards->m_FailCnt, failures);
        EXPECT_EQ(stage.boards->m_AdFailCnt, adFailsBefore + failures);
        EXPECT_EQ(StageInPlay::Record()->m_nFailCount, failures);
        EXPECT_EQ(SavedStreak(), failures);
        AWPopupSystem::Instance()->CloseAll();
    }
}

TEST_F(FailurePopupTest, ARetryOffersTheFirstContinueAgainButKeepsTheStreak) {
    EXPECT_EQ(Fail(AWMission::kFailMoves, 0, 40), Opened(PopupType::InContinue));
    AWPopupSystem::Instance()->CloseAll();
    EXPECT_EQ(Fail(AWMission::kFailMoves, 0, 40), Opened(PopupType::InContinue, 1));
    AWPopupSystem::Instance()->CloseAll();

    ASSERT_TRUE(stage.Retry());
    EXPECT_EQ(Fail(AWMission::kFailMoves, 0, 40), Opened(PopupType::InContinue));
    EXPECT_EQ(SavedStreak(), 3);
}

TEST_F(FailurePopupTest, AStageLeftBeforeTheHalfSecondOpensNothing) {
    EXPECT_EQ(Fail(AWMission::kFailMoves, 0, 10), "");
    stage.boards->Retry_Stage();
    stage.fakes->log.clear();
    stage.Frames(40);
    EXPECT_EQ(stage.Opens().find(Opened(PopupType::InContinue)), std::string::npos) << stage.Opens();
    EXPECT_EQ(StageInPlay::Record()->m_nFailCount, 0);
}

}  // namespace
