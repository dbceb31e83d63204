/*
 * Plays food pieces on boards described as text: a food is collected at its exit, survives a
 * blast, enters under the spawn limits and comes before other special pieces. Each test calls
 * Build for a board with a food goal, then either runs frames or calls the mission and cells
 * directly. Results are read from the cells, from the block manager's count of foods on the board
 * and from the mission's remaining goal.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "board/AWMission.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWBlock.h"
#include "pieces/AWBlockManager.h"
#include "pieces/AWFoodBlock.h"
#include "tables/AWTableStage.h"

namespace {

class FoodPieceTest : public ::testing::Test {
protected:
    BoardWorld world;
    AWBoard* board = nullptr;
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }
    // Puts a StrawberryCake goal and the food mission flag in front of every board, so a test
    // passes only the lines that are special to it.
    void Build(const std::string& head, const std::string& pieces = "", int goal = 3) {
        board = world.Build(play::PatternGrid({}, "goal Food StrawberryCake " + std::to_string(goal) +
                                                      "\nset isFoodMission true\n" + head) +
                            pieces);
    }
    AWCell* Cell(int x, int y) const { return BoardWorld::Cell(board, x, y); }
    // Foods on the board now, as opposed to FoodGoal, which falls only when a food is collected.
    int Foods() const { return board->m_BlockManager->m_OnBoardCount[AWBlockManager::kFood]; }
    int FoodGoal() const { return board->m_Mission->GetMissionLeftCntEx(MissionKind::StrawberryCake); }
};

TEST_F(FoodPieceTest, AFoodRestingOnItsExitIsTakenOnceAndCounts) {
    Build("panel 4 8 FoodArrive\n", "piece 4 8 Misson_Food1 None\n");
    ASSERT_EQ(Foods(), 1);
    // The goal is 3 and one food already lies on the board, so 2 remain to be made, while the goal
    // itself stays at 3 until that food is taken.
    EXPECT_EQ(board->m_Mission->FoodsToMake(MissionKind::StrawberryCake), 2)
        << "the food on the board is made";
    play::StartPlay(world, board);
    // The take waits 0.5 s, then the piece stays 0.25 s more: the matching frames between find it taken.
    for (int frame = 0; frame < 30; ++frame)
        play::Frame(world, board);
    EXPECT_TRUE(Cell(4, 8)->m_ItemBrusting);
    ASSERT_GE(play::Settle(world, board, 600, true), 0) << play::BusyCells(board);
    EXPECT_EQ(Foods(), 0);
    EXPECT_EQ(FoodGoal(), 2);
    // Asks about the kind of piece and not for an empty cell, so another piece that has dropped in
    // by now does no harm.
    EXPECT_FALSE(dynamic_cast<AWFoodBlock*>(Cell(4, 8)->m_Item));
}

// The food at column 4 stands in the path of the row blast from column 0. The three equal foods
// below one another in that column would form a line if foods could match.
TEST_F(FoodPieceTest, ABlastThroughAFoodLeavesItAndFoodsNeverLineUp) {
    Build("",
          "piece 0 3 Line_X RED\npiece 4 3 Misson_Food2 None\npiece 4 4 Misson_Food2 None\n"
          "piece 4 5 Misson_Food2 None\n");
    // The pointer is kept to show that the very same piece survives, not a new food in its place.
    AWBlock* food = Cell(4, 3)->m_Item;
    Cell(0, 3)->Brust(false, 0.f, false, false);
    world.harness.runFrames(120);
    EXPECT_EQ(Cell(4, 3)->m_Item, food);
    EXPECT_EQ(Cell(5, 3)->m_Item, nullptr) << "the blast went on past the food";
    EXPECT_FALSE(Cell(4, 4)->IsMatchable(ColorType::None));
}

// A sequence as data: 'y' and 'n' ask the spawner at a spawn-line cell (a yes places a food), 'c' asks
// it as a creator does (no line test), 'm' is a move and 't' takes a food off the board.
TEST_F(FoodPieceTest, TheFoodRulesLetFoodInByIntervalMaximumCountPerMoveAndWhatTheGoalsStillNeed) {
    struct Case {
        const char* what;
        // Foods allowed on the board at once, moves between foods, foods per move, and the number
        // the goal asks for.
        int max, interval, count, goal;
        const char* script;
    };
    // In the first row the food placed after two moves blocks the next one by the maximum. Once it
    // is taken off, two more moves are needed, although one had already passed since it was
    // placed. In the second row the last 'n' is refused by the maximum of 3, not by the two per
    // move.
    const Case cases[] = {
        // Interval 2, at most one on the board: the second move's refill at the earliest.
        {"interval 2 max 1", 1, 2, 1, 5, "n m n m y n m n t m n m y"},
        {"two per move", 3, 0, 2, 5, "yyn m yn"},
        {"no more than the goals need", 5, 0, 5, 2, "yy n m n"},
        {"a creator ignores the line", 5, 0, 5, 5, "x c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build("set food_MaxExist " + std::to_string(c.max) + "\nset food_Interval " +
                  std::to_string(c.interval) + "\nset food_SpawnCnt " + std::to_string(c.count) +
                  "\nset foodSpawnLine 1 1 1 1 1 1 1 0 1\n",
              "", c.goal);
        // Its size is also the column of the next request, so each food goes into a fresch cell. A
        // script needs a placed food before 't', since back() on an empty vector is undefined.
        std::vector<AWCell*> placed;
        for (const char* op = c.script; *op; ++op) {
            switch (*op) {
                case 'm':
                    board->m_Mission->MissionInterval();
                    break;
                case 't':
                    placed.back()->ItemDestroy();
                    placed.pop_back();
                    break;
                // 'x' asks at the same off-line column as 'c' but with the line test on, so it
                // must be refused where 'c' succeeds.
                case 'x':
                case 'c':
                case 'y':
                case 'n': {
                    // Column 7 is off the food line.
                    AWCell* cell = Cell(*op == 'x' || *op == 'c' ? 7 : static_cast<int>(placed.size()), 0);
                    const bool made = board->m_Mission->CreatFoodItem(cell, *op != 'c');
                    // Streaming op prints the rest of the script, which shows the step that
                    // failed.
                    ASSERT_EQ(made, *op == 'y' || *op == 'c') << "at '" << op << "'";
                    if (made) {
                        EXPECT_TRUE(dynamic_cast<AWFoodBlock*>(cell->m_Item));
                        placed.push_back(cell);
                    }
                    break;
                }
                default:
                    break;
            }
        }
        world.Remove(board);
    }
}

// Both kinds are due here: foods are below their maximum, and the spirals are below their minimum
// of 2. The food must win.
TEST_F(FoodPieceTest, AFoodGoesBeforeEverySpecialKindAtATopSpawnSquare) {
    Build(
        "set food_MaxExist 2\nset food_SpawnCnt 2\nset foodSpawnLine 1 1 1 1 1 1 1 1 1\n"
        "set Spiral_MinExist 2\nset Spiral_MaxExist 2\nset SpiralSpawnLine 1 1 1 1 1 1 1 1 1\n");
    AWCell* top = Cell(3, 0);
    // Empties the square first, so the piece found there afterwards comes from the spawn.
    top->ItemDestroy();
    ASSERT_TRUE(top->TopSpawnItem());
    EXPECT_EQ(top->m_Item->m_BlockType, BlockType::Misson_Food1);
}

}  // namespace
