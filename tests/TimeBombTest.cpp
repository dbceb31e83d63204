/*
 * Checks the life of time bombs on a board: counting down, showing the count, losing the stage,
 * and being reset or made again. Build makes a board whose stage gives the starting count and adds
 * bombs from text lines. A test then plays a turn in two halves without any drag: AcceptedMove
 * lowers the counts, and TurnEnd runs the step that shows them and looks for a bomb at zero. The
 * two halves must come in that order, since the step judges counts the move has already lowered.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "board/AWMission.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWBlockManager.h"
#include "pieces/AWTimeBombBlock.h"
#include "tables/AWTableStage.h"

namespace {

class TimeBombTest : public ::testing::Test {
protected:
    BoardWorld world;
    AWBoard* board = nullptr;
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }
    // The pieces text is added after the grid and its settings, one line per piece. The state is
    // set to Playing by hand because no game start runs here.
    void Build(int firstCount, const std::string& pieces) {
        board = world.Build(play::PatternGrid({},
                                              "goal OrderS TimeBomb 9\nset isOrderSMission true\n"
                                              "set TimeBomb_FirstCount " +
                                                  std::to_string(firstCount) + "\n") +
                            pieces);
        board->m_MatchState = MatchState::Playing;
    }
    AWTimeBombBlock* BombAt(int x, int y) const {
        // The cast gives null when the cell holds another kind of piece or none, so a test that is
        // not sure of the bomb has to check first.
        return dynamic_cast<AWTimeBombBlock*>(BoardWorld::Cell(board, x, y)->m_Item);
    }
    // The end of a move's turn: the time-bomb step, after the mission step cleared the move.
    void TurnEnd() {
        board->m_bPlayerMove = false;
        board->SetStep(StepType::TimeBomb);
    }
};

TEST_F(TimeBombTest, TheCountFallsEveryMoveAndShowsAtTheStepPulsingFromFiveDown) {
    Build(3, "piece 4 4 TimeBomb RED\n");
    AWTimeBombBlock* bomb = BombAt(4, 4);
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->CountText(), "3");
    EXPECT_FALSE(bomb->IsPulsing()) << "a new bomb never pulses on its first display";
    EXPECT_EQ(board->m_Mission->GetMissionLeftCntEx(MissionKind::TimeBomb), 1);
    // The move takes the inner count from 3 to 2 at once, while m_Value and the text stay at 3.
    // They catch up when the time-bomb step runs.
    board->AcceptedMove();
    EXPECT_EQ(bomb->GetTimeBombCnt(), 2);
    EXPECT_EQ(bomb->m_Value, 3) << "the value follows the display";
    EXPECT_EQ(bomb->CountText(), "3");
    TurnEnd();
    EXPECT_EQ(bomb->CountText(), "2");
    EXPECT_EQ(bomb->m_Value, 2);
    EXPECT_TRUE(bomb->IsPulsing());
    EXPECT_FALSE(board->m_Mission->m_bTimeBombExplode);
    // The hint's stop ends a pulse at scale 1.
    bomb->SetStopAction();
    EXPECT_FALSE(bomb->IsPulsing());
    EXPECT_FLOAT_EQ(bomb->getScale(), 1.f);
}

TEST_F(TimeBombTest, TheFirstBombAtZeroInBoardOrderLosesTheStage) {
    Build(1, "piece 6 2 TimeBomb BLUE\npiece 1 5 TimeBomb RED\n");
    board->AcceptedMove();
    TurnEnd();
    EXPECT_TRUE(board->m_Mission->m_bTimeBombExplode);
    // Both bombs fall from 1 to 0. In row order (6, 2) is cell 2 * 9 + 6 = 24 and (1, 5) is cell
    // 46, so the first is reported; a scan by columns would meet the other one first.
    EXPECT_EQ(board->m_Mission->m_ExplodeBlock, BombAt(6, 2));
    EXPECT_TRUE(board->m_Mission->CheckMissionFail());
    EXPECT_EQ(board->m_Mission->MissionFailReason, AWMission::kFailTimeBomb);
}

TEST_F(TimeBombTest, InBonusTimeABombAtZeroLosesNothing) {
    Build(1, "piece 3 3 TimeBomb GREEN\n");
    board->AcceptedMove();
    // The state changes after the move was counted, so the bomb does reach zero and only the bonus
    // time keeps the stage from being lost.
    board->m_MatchState = MatchState::BonusTime;
    TurnEnd();
    EXPECT_FALSE(board->m_Mission->m_bTimeBombExplode);
    EXPECT_EQ(board->m_StepType, StepType::Wait);
}

TEST_F(TimeBombTest, AContinueAfterTheExplosionSetsEveryBombToFive) {
    struct Case {
        int kind;
        int movesAdded;
    };
    for (const Case c : {Case{5, 0}, Case{6, 5}}) {
        SCOPED_TRACE("continue kind " + std::to_string(c.kind));
        Build(1, "piece 2 2 TimeBomb RED\npiece 7 7 TimeBomb YELLOW\n");
        board->AcceptedMove();
        TurnEnd();
        ASSERT_TRUE(board->m_Mission->m_bTimeBombExplode);
        // Taken after the turn, so the difference below comes from the continue alone: none for
        // kind 5 and five moves for kind 6.
        const int moves = board->MovesLeft();
        board->m_Mission->ContinueBonus(c.kind);
        EXPECT_FALSE(board->m_Mission->m_bTimeBombExplode);
        EXPECT_EQ(BombAt(2, 2)->GetTimeBombCnt(), 5);
        EXPECT_EQ(BombAt(7, 7)->GetTimeBombCnt(), 5);
        EXPECT_EQ(BombAt(7, 7)->CountText(), "5");
        EXPECT_EQ(board->MovesLeft(), moves + c.movesAdded);
        // The next case builds its own board in the same world, so this one is removed first.
        world.Remove(board);
    }
}

TEST_F(TimeBombTest, AMovedBombKeepsItsCountAndANewOneStartsFromTheStagesCount) {
    Build(9, "");
    AWCell* cell = BoardWorld::Cell(board, 5, 5);
    // A warp exit or a belt re-makes a piece from its kind, colour and value.
    cell->GenItem(false, BlockType::TimeBomb, ColorType::RED, 4, false, false, true, false, 0);
    EXPECT_EQ(BombAt(5, 5)->GetTimeBombCnt(), 4);
    // Only the seventh argument differs from the call above. When true, the given value 4 becomes
    // the count; when false, the value is ignored and the stage's 9 is used.
    cell->GenItem(false, BlockType::TimeBomb, ColorType::RED, 4, false, false, false, false, 0);
    EXPECT_EQ(BombAt(5, 5)->GetTimeBombCnt(), 9);
    // GenItem replaced a bomb with a bomb. The old one must be subtracted before or after the new
    // one is added, or the count would read 2.
    EXPECT_EQ(board->m_BlockManager->m_OnBoardCount[AWBlockManager::kTimeBomb], 1);
    EXPECT_EQ(board->m_BlockManager->m_SwitchList.size(), 1u) << "the replaced bomb left the move list";
    // A bomb given back and handed out again shows its count and its burning fuse again.
    AWTimeBombBlock* first = BombAt(5, 5);
    EXPECT_TRUE(first->IsBurning());
    cell->ItemDestroy();
    // The piece is still readable after ItemDestroy because it is given back for reuse and not
    // deleted.
    EXPECT_FALSE(first->IsBurning());
    cell->GenItem(false, BlockType::TimeBomb, ColorType::BLUE, 0, false, false, false, false, 0);
    EXPECT_EQ(BombAt(5, 5)->CountText(), "9");
    EXPECT_TRUE(BombAt(5, 5)->IsBurning());
}

}  // namespace
