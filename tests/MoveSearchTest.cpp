/*
 * Exercises the board's search for available moves on small hand-laid grids. ShufflingCheck
 * answers true when no move is left, so the tests compare it with the negated expectation.
 * GetCanSwitching and IsPossibleCombin are then asked about single cells, where a line swap and a
 * bomb combination must both count as moves. Each test gets its boards from one BoardWorld, and
 * the table-driven tests remove a board before building the next.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWBlock.h"

namespace {

using Overrides = std::map<std::pair<int, int>, std::string>;

// Two colourless bombs side by side: the board's only move is their combination.
void PutBombs(AWBoard* board, int x1, int y1, int x2, int y2) {
    for (auto [x, y] : {std::pair{x1, y1}, std::pair{x2, y2}})
        BoardWorld::Cell(board, x, y)
            ->GenItem(false, BlockType::Bomb, ColorType::None, 0, false, false, false, false, 0);
}

class MoveSearchTest : public ::testing::Test {
protected:
    BoardWorld world;
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a world
    // that is not ready.
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }
};

TEST_F(MoveSearchTest, TheBoardHasAMoveExactlyWhenALineSwapOrACombinationExists) {
    struct Case {
        const char* name;
        Overrides cells;
        bool bombs;
        bool hasMove;
    };
    // Coordinates are {x, y}. In the first P row, swapping (2,4) with (3,4) brings the third P
    // next to (0,4) and (1,4). With "." at (2,4) the same three Ps stay apart, because nothing can
    // be swapped through a hole.
    const Case cases[] = {
        {"the plain pattern", {}, false, false},
        {"P P _ P in a row", {{{0, 4}, "P"}, {{1, 4}, "P"}, {{3, 4}, "P"}}, false, true},
        {"P _ P above and below a P", {{{3, 3}, "P"}, {{5, 3}, "P"}, {{4, 4}, "P"}}, false, true},
        {"the gap of P P _ P is a hole",
         {{{0, 4}, "P"}, {{1, 4}, "P"}, {{2, 4}, "."}, {{3, 4}, "P"}},
         false,
         false},
        {"two lone P a cell apart", {{{0, 4}, "P"}, {{2, 4}, "P"}}, false, false},
        {"only two bombs side by side", {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AWBoard* board = world.Build(play::PatternGrid(c.cells));
        ASSERT_NE(board, nullptr);
        // The bombs replace pieces on live cells, so they can only be placed once the board is
        // built.
        if (c.bombs) PutBombs(board, 7, 8, 8, 8);
        EXPECT_EQ(board->ShufflingCheck(), !c.hasMove);
        // Every later check gives the same answer.
        EXPECT_EQ(board->ShufflingCheck(), !c.hasMove);
        world.Remove(board);
    }
}

TEST_F(MoveSearchTest, OnlyTheFirstCheckAfterABuildLetsTwoPiecesPass) {
    struct Case {
        const char* name;
        Overrides cells;
        bool firstNoMove;
    };
    // Filling all 81 cells with "_" first leaves the Rs added below as the only pieces on the
    // board.
    Overrides two, three;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            two[{x, y}] = three[{x, y}] = "_";
    two[{0, 0}] = two[{1, 0}] = "R";
    // The three Rs lie on a diagonal, four cells apart, so no single swap lines them up. The two
    // grids therefore both lack a move and differ in how many pieces they hold.
    three[{0, 0}] = three[{4, 4}] = three[{8, 8}] = "R";
    const Case cases[] = {{"two pieces", two, false}, {"three pieces", three, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AWBoard* board = world.Build(play::PatternGrid(c.cells, "spawn none\n"));
        ASSERT_NE(board, nullptr);
        // Two pieces get a false answer here although no move exists. Once m_bFirstCheck is set,
        // the same board reports true, just as three pieces do from the start.
        EXPECT_EQ(board->ShufflingCheck(), c.firstNoMove);
        EXPECT_TRUE(board->m_bFirstCheck);
        EXPECT_TRUE(board->ShufflingCheck());
        world.Remove(board);
    }
}

TEST_F(MoveSearchTest, APieceListsTheNeighboursItCanMoveInto) {
    // (4,4) can move up into P _ P and right into _ P P; the bombs only combine.
    AWBoard* board = world.Build(
        play::PatternGrid({{{3, 3}, "P"}, {{5, 3}, "P"}, {{4, 4}, "P"}, {{6, 4}, "P"}, {{7, 4}, "P"}}));
    ASSERT_NE(board, nullptr);
    PutBombs(board, 0, 8, 1, 8);
    const auto cell = [&](int x, int y) { return BoardWorld::Cell(board, x, y); };
    // The vectors are compared in order, so the upper neighbour (4,3) must be listed before the
    // right one (5,4).
    EXPECT_EQ(board->GetCanSwitching(cell(4, 4)), (std::vector<AWCell*>{cell(4, 3), cell(5, 4)}));
    EXPECT_EQ(board->GetCanSwitching(cell(0, 8)), (std::vector<AWCell*>{cell(1, 8)}));
    EXPECT_TRUE(board->GetCanSwitching(cell(2, 2)).empty());
    EXPECT_TRUE(board->IsPossibleCombin(cell(0, 8), cell(1, 8)));
    // The cell at (2,8) holds an ordinary piece, so one bomb alone does not make a combination. A
    // null neighbour must give false as well, not crash.
    EXPECT_FALSE(board->IsPossibleCombin(cell(1, 8), cell(2, 8)));
    EXPECT_FALSE(board->IsPossibleCombin(cell(1, 8), nullptr));
}

}  // namespace
