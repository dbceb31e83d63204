/*
 * Plays one fixed move per case and checks how the stage stands afterwards: match state, fail
 * reason, moves left, goal left and popup opened. Start lays out the board with the case's moves
 * and goal, and Move drags the purple match and runs the game until it is at rest or over. The
 * cases share one StageInPlay, so each begins with its own Start.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWMission.h"
#include "board/AWMissionSystem.h"
#include "drive/AWBoardDump.h"
#include "fixtures/board/PlaySupport.h"
#include "fixtures/board/StageInPlay.h"
#include "fixtures/ui/PopupLines.h"

namespace {

// Row 4 reads P P G P: swapping (2,4) with (3,4) bursts three purples, and refills bring
// only R Y G B, so a move meets exactly three purples.
class StageEndTest : public ::testing::Test {
protected:
    StageInPlay stage;
    void SetUp() override { ASSERT_TRUE(stage.Ready()) << stage.world.harness.lastFailure(); }

    // The head carries the moves and goal lines. A failed assertion leaves only this helper, so
    // the caller must check HasFatalFailure before it uses the board.
    void Start(const std::string& head) {
        ASSERT_TRUE(stage.Start(play::PatternGrid({{{0, 4}, "P"}, {{1, 4}, "P"}, {{3, 4}, "P"}}, head)))
            << stage.boards->m_strBuildError;
    }
    void Move() {
        AWBoard* board = stage.board;
        stage.world.harness.drag(play::CellPoint(board, 2, 4), play::CellPoint(board, 3, 4));
        // Waits for the match to end, or for the board to be idle with the mission system's goal
        // count equal to the board's own, so that no check runs while the two still differ.
        stage.Run([board] {
            return board->m_MatchState != MatchState::Playing ||
                   (board->m_StepType == StepType::Wait && !board->m_bSwitching && play::Still(board) &&
                    AWMissionSystem::Instance()->m_Missions[0]->count ==
                        board->m_Mission->GetMissionLeftCntEx(MissionKind::Purple));
        });
        // Let the last icons land, the end state settle and its popup open.
        stage.Run([] { return false; }, 120);
    }
};

TEST_F(StageEndTest, TheGoalsAndTheMovesDecideHowTheStageEnds) {
    struct Case {
        const char* name;
        int moves;
        int purples;
        MatchState state;
        int reason;
        // The goal minus the three purples of the move: 6 leaves 3, and 3 leaves 0.
        int shownLeft;
        std::string popup;
    };
    // In the first case the goal is met and the moves run out together, and the clear wins over
    // the failure.
    const Case cases[] = {
        {"the last move meets the goal", 1, 3, MatchState::Clear, AWMission::kFailNone, 0,
         Opened(PopupType::InClearStage)},
        {"the goal met with moves to spare", 4, 3, MatchState::Clear, AWMission::kFailNone, 0,
         Opened(PopupType::InClearStage)},
        {"the moves run out first", 1, 6, MatchState::Over, AWMission::kFailMoves, 3,
         Opened(PopupType::InContinue)},
        {"moves and goals left: play goes on", 4, 6, MatchState::Playing, AWMission::kFailNone, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start("moves " + std::to_string(c.moves) + " 0 0\ngoal Purple " + std::to_string(c.purples) + "\n");
        ASSERT_FALSE(HasFatalFailure());
        AWBoard* board = stage.board;
        Move();
        EXPECT_EQ(board->m_MatchState, c.state);
        EXPECT_EQ(board->m_Mission->MissionFailReason, c.reason);
        // The move costs one in each case, and a clear takes nothing further: 4 becomes 3.
        EXPECT_EQ(board->MovesLeft(), c.moves - 1);
        EXPECT_EQ(AWDumpGoals(), "goals 5:" + std::to_string(c.shownLeft) + "\n");
        EXPECT_EQ(stage.Calls(), c.popup);
        if (c.state == MatchState::Playing) {
            EXPECT_EQ(board->m_StepType, StepType::Wait);
        }
    }
}

}  // namespace
