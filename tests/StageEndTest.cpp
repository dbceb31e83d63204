#include <gtest/gtest.h>

#include <string>

#include "board/AWBoard.h"
#include "board/AWBoardDump.h"
#include "board/AWBoardManager.h"
#include "board/AWMission.h"
#include "board/AWMissionSystem.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "tables/AWTableManager.h"
#include "tables/AWTableStage.h"

namespace {

constexpr int kStage = 7;

// Row 4 reads P P G P: swapping (2,4) with (3,4) bursts three purples, and refills bring
// only R Y G B, so a move meets exactly three purples.
class StageEndTest : public ::testing::Test {
protected:
    BoardWorld world;
    AWBoardManager* boards = nullptr;
    AWBoard* board = nullptr;
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }

    void Start(const std::string& head) {
        const std::string grid = play::PatternGrid({{{0, 4}, "P"}, {{1, 4}, "P"}, {{3, 4}, "P"}}, head);
        world.Provide(kStage, {grid});
        AWTableManager::Instance()->m_Cache[kStage]->isOrderNMission = true;
        boards = world.Play(kStage);
        ASSERT_EQ(boards->m_Boards.size(), 1u) << boards->m_strBuildError;
        board = boards->m_Boards[0];
        ASSERT_GE(Run([this] {
                      return board->m_MatchState == MatchState::Playing &&
                             board->m_StepType == StepType::Wait && play::Still(board);
                  }),
                  0);
    }
    template <typename Done>
    int Run(Done done, int maxFrames = 900) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (done()) return frame;
            world.harness.step(1.f / 60.f);
        }
        return -1;
    }
    void Move() {
        world.harness.drag(play::CellPoint(board, 2, 4), play::CellPoint(board, 3, 4));
        Run([this] {
            return board->m_MatchState != MatchState::Playing ||
                   (board->m_StepType == StepType::Wait && !board->m_bSwitching && play::Still(board) &&
                    AWMissionSystem::Instance()->m_Missions[0]->count ==
                        board->m_Mission->GetMissionLeftCntEx(MissionKind::Purple));
        });
        // Let the last icons land and the end state settle.
        Run([] { return false; }, 120);
    }
};

TEST_F(StageEndTest, TheGoalsAndTheMovesDecideHowTheStageEnds) {
    struct Case {
        const char* name;
        int moves;
        int purples;
        MatchState state;
        int reason;
        int shownLeft;
    };
    const Case cases[] = {
        {"the last move meets the goal", 1, 3, MatchState::Clear, 0, 0},
        {"the goal met with moves to spare", 4, 3, MatchState::Clear, 0, 0},
        {"the moves run out first", 1, 6, MatchState::Over, 1, 3},
        {"moves and goals left: play goes on", 4, 6, MatchState::Playing, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start("moves " + std::to_string(c.moves) + " 0 0\ngoal Purple " + std::to_string(c.purples) + "\n");
        ASSERT_FALSE(HasFatalFailure());
        Move();
        EXPECT_EQ(board->m_MatchState, c.state);
        EXPECT_EQ(board->m_Mission->MissionFailReason, c.reason);
        EXPECT_EQ(board->MovesLeft(), c.moves - 1);
        EXPECT_EQ(AWDumpGoals(), "goals 5:" + std::to_string(c.shownLeft) + "\n");
        if (c.state == MatchState::Playing) {
            EXPECT_EQ(board->m_StepType, StepType::Wait);
        }
    }
}

}  // namespace
