#include <gtest/gtest.h>

#include <map>
#include <string>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "board/AWMission.h"
#include "eng/render/Sprite.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWBlockManager.h"
#include "pieces/AWJellyBearBlock.h"
#include "steps/AWTurnSteps.h"
#include "tables/AWTableStage.h"

namespace {

class JellyBearTest : public ::testing::Test {
protected:
    BoardWorld world;
    AWBoard* board = nullptr;
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }
    void Build(const std::string& head, const std::string& pieces,
               const std::map<std::pair<int, int>, std::string>& cells = {}) {
        board = world.Build(play::PatternGrid(cells, "goal Bear Bear 5\nset isBearMission true\n" + head) +
                            pieces);
        board->m_MatchState = MatchState::Playing;
    }
    AWCell* Cell(int x, int y) const { return BoardWorld::Cell(board, x, y); }
    AWJellyBearBlock* BearAt(int x, int y) const {
        return dynamic_cast<AWJellyBearBlock*>(Cell(x, y)->m_Item);
    }
    int Bears() const { return board->m_BlockManager->m_OnBoardCount[AWBlockManager::kJellyBear]; }
    // One player move's bear steps, run until the board has left them.
    void BearTurn(StepType first) {
        board->m_bPlayerMove = true;
        board->SetStep(first);
        for (int frame = 0; frame < 120 && (board->m_StepType == StepType::BearJump ||
                                            board->m_StepType == StepType::BearSpawn);
             ++frame)
            play::Frame(world, board);
    }
};

TEST_F(JellyBearTest, EveryBearClimbsOneCellUnlessABearOrAHeldPieceIsAboveIt) {
    // Over (4, 4) stands a fixed block: that bear stays, and so does the bear under it.
    Build("panel 6 4 Ice_Cage\n",
          "piece 2 5 JellyBear RED\npiece 4 5 JellyBear BLUE\npiece 4 4 JellyBear RED\npiece 6 5 JellyBear "
          "GREEN\n",
          {{{4, 3}, "x"}});
    const AWBlock* above = Cell(2, 4)->m_Item;
    BearTurn(StepType::BearJump);
    ASSERT_NE(BearAt(2, 4), nullptr) << "the bear swapped with the piece above it";
    EXPECT_EQ(Cell(2, 5)->m_Item, above);
    EXPECT_EQ(above->m_Cell, Cell(2, 5));
    EXPECT_FLOAT_EQ(BearAt(2, 4)->getPositionY(), Cell(2, 4)->GetPos().y);
    EXPECT_NE(BearAt(4, 4), nullptr);
    EXPECT_NE(BearAt(4, 5), nullptr);
    // A cage holds its piece: when it is built, the bear under it stays.
    EXPECT_NE(BearAt(6, 5) != nullptr, Cell(6, 4)->m_Panels.empty());
    EXPECT_FALSE(board->m_Mission->CheckMissionFail() &&
                 board->m_Mission->MissionFailReason == AWMission::kFailBear);
}

TEST_F(JellyBearTest, ABearThatReachesTheTopEscapesAndLosesTheStage) {
    Build("", "piece 3 0 JellyBear YELLOW\npiece 5 1 JellyBear RED\n");
    const AWBlock* later = BearAt(5, 1);
    BearTurn(StepType::BearJump);
    EXPECT_TRUE(board->m_Mission->m_bBearEscape);
    EXPECT_EQ(board->m_ExitMonCell, Cell(3, 0));
    EXPECT_EQ(Cell(5, 1)->m_Item, later) << "no bear after the escaped one moves in that step";
    EXPECT_TRUE(board->m_Mission->CheckMissionFail());
    EXPECT_EQ(board->m_Mission->MissionFailReason, AWMission::kFailBear);
    // The continue for an escaped bear takes it off the board without counting it.
    const int left = board->m_Mission->GetMissionLeftCntEx(MissionKind::Bear);
    board->m_Mission->ContinueBonus(3);
    EXPECT_FALSE(board->m_Mission->m_bBearEscape);
    EXPECT_EQ(BearAt(3, 0), nullptr);
    EXPECT_EQ(board->m_Mission->GetMissionLeftCntEx(MissionKind::Bear), left);
}

TEST_F(JellyBearTest, EachJumpLeavesExactlyOneIdleSquash) {
    Build("", "piece 4 8 JellyBear PURPLE\n");
    for (int jump = 0; jump < 7; ++jump)
        BearTurn(StepType::BearJump);
    AWJellyBearBlock* bear = BearAt(4, 1);
    ASSERT_NE(bear, nullptr);
    EXPECT_TRUE(bear->IsIdlePlaying());
    EXPECT_EQ(bear->m_Sprite->getNumberOfRunningActions(), 1u);
}

// A sequence as data: 's' is a move's spawn step, 'b' turns a bear back into a plain piece; each
// followed by the bears on the board.
TEST_F(JellyBearTest, BearsEnterAtTheIntervalWithinTheLimitsAndPassOverSpecials) {
    Build("set Bear_MaxExist 1\nset Bear_Interval 2\npanel 2 8 JellyBearStart\npanel 6 8 JellyBearStart\n",
          "piece 2 8 Bomb RED\n");
    struct Step {
        char op;
        int bears;
    };
    // Moves blocked by the limit count nothing towards the interval.
    const Step steps[] = {{'s', 0}, {'s', 1}, {'s', 1}, {'s', 1}, {'b', 0}, {'s', 0}, {'s', 1}};
    for (const Step& step : steps) {
        if (step.op == 'b') {
            for (AWCell* cell : board->m_Cells)
                if (dynamic_cast<AWJellyBearBlock*>(cell->m_Item))
                    cell->GenItem(false, BlockType::Normal, ColorType::Rnd, 0, false, false, false, false, 0);
        } else {
            BearTurn(StepType::BearSpawn);
        }
        EXPECT_EQ(Bears(), step.bears);
        // While another start is free, the bomb keeps its cell.
        EXPECT_EQ(Cell(2, 8)->m_Item->m_BlockType, BlockType::Bomb);
    }
    EXPECT_NE(BearAt(6, 8), nullptr);
}

TEST_F(JellyBearTest, TheLastStartLeftIsTakenEvenFromASpecial) {
    Build("set Bear_MaxExist 1\npanel 2 8 JellyBearStart\n", "piece 2 8 Line_Y RED\n");
    BearTurn(StepType::BearSpawn);
    EXPECT_NE(BearAt(2, 8), nullptr);
}

TEST_F(JellyBearTest, NoBearEntersWhileTheBoardHoldsAllTheGoalStillNeeds) {
    Build("set Bear_MaxExist 5\npanel 4 8 JellyBearStart\n",
          "piece 1 1 JellyBear RED\npiece 7 1 JellyBear RED\n");
    board->m_Mission->m_Missions[0]->count = 2;
    for (int move = 0; move < 3; ++move)
        BearTurn(StepType::BearSpawn);
    EXPECT_EQ(Bears(), 2);
}

}  // namespace
