/*
 * Loses a one-move stage on purpose, then checks which counters survive a retry and which start
 * again on a retry or a stage change. Each test runs Start, then Fail, then acts on the board
 * manager both helpers share. A fatal assertion inside a helper only leaves that helper, so the
 * tests check HasFatalFailure after each call.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/AWGameManager.h"
#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWMission.h"
#include "fixtures/board/PlaySupport.h"
#include "fixtures/board/StageRun.h"
#include "tables/GameData.h"
#include "tables/SSD.h"

namespace {

constexpr int kStage = 7;

// Row 4 reads P P G P; one move bursts three of the six purples asked for, and it is the last.
class RetryStageTest : public StageRunTest {
protected:
    SSD* Record() { return AWGameManager::Instance()->m_pGameData->SSD_GetData(kStage); }

    void Start() {
        Play(kStage, {play::PatternGrid({{{0, 4}, "P"}, {{1, 4}, "P"}, {{3, 4}, "P"}},
                                        "moves 1 0 0\ngoal Purple 6\n")});
        ASSERT_EQ(boards->m_Boards.size(), 1u) << boards->m_strBuildError;
    }
    // Plays the one move and waits until the failure is counted.
    void Fail() {
        AWBoard* board = boards->m_Boards[0];
        ASSERT_GE(Run([&] { return WaitsForMove(board); }), 0);
        const int before = boards->m_AdFailCnt;
        // Trading the G in column 2 for the P in column 3 makes the row P P P G: three purples
        // burst, three are still owed and no move is left.
        Swap(board, 2, 4, 3, 4);
        ASSERT_GE(
            Run([&] { return board->m_MatchState == MatchState::Over && boards->m_AdFailCnt > before; }), 0);
    }
};

TEST_F(RetryStageTest, ARetryRebuildsTheStageAndKeepsTheFailureStreak) {
    struct Case {
        int streakBefore;
        int level;  // the build's difficulty after one more failure
    };
    // The failure adds one before the rebuild, so streaks of 1, 3 and 5 must give levels 0, 1 and
    // 2.
    const Case cases[] = {{0, 0}, {2, 1}, {4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("streak " + std::to_string(c.streakBefore));
        Start();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(Record(), nullptr);
        Record()->m_nFailCount = c.streakBefore;
        // Compared by difference later, so the check holds whatever count earlier cases left.
        const int adFails = boards->m_AdFailCnt;
        Fail();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(boards->m_FailCnt, 1);

        boards->Retry_Stage();
        ASSERT_EQ(boards->m_Boards.size(), 1u) << boards->m_strBuildError;
        AWBoard* board = boards->m_Boards[0];
        EXPECT_EQ(boards->m_StageNo, kStage);
        EXPECT_EQ(Record()->m_nFailCount, c.streakBefore + 1);
        EXPECT_EQ(board->m_Level, c.level);
        EXPECT_EQ(boards->m_FailCnt, 0);
        EXPECT_EQ(boards->m_AdFailCnt, adFails + 1);
        EXPECT_EQ(boards->m_Score, 0);
        EXPECT_EQ(board->MovesLeft(), 1);
        EXPECT_GE(Run([&] { return WaitsForMove(board); }), 0);
    }
}

TEST_F(RetryStageTest, AnotherStageStartsTheInterstitialFailureCountAgain) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Fail();
    ASSERT_FALSE(HasFatalFailure());
    const int adFails = boards->m_AdFailCnt;
    // With a count of zero here, the last check would pass even if nothing were reset.
    ASSERT_GT(adFails, 0);
    boards->Retry_Stage();
    EXPECT_EQ(boards->m_AdFailCnt, adFails);
    boards->Chage_Stage(kStage + 1, eCurrentStage_Mode::Main);
    ASSERT_FALSE(boards->m_Boards.empty()) << boards->m_strBuildError;
    EXPECT_EQ(boards->m_AdFailCnt, 0);
}

}  // namespace
