/*
 * Builds small boards from text grids and checks two walks along gravity: the drop starts each
 * board lists, and the cell that feeds a given cell. Grid fills a test's rows up to nine,
 * BoardWorld turns the text into a board, and Starts reads the board's list back as coordinate
 * pairs. The lists are compared as vectors, so the order of the starts counts as well as their
 * number.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "fixtures/board/BoardWorld.h"

namespace {

using Coords = std::vector<std::pair<int, int>>;

constexpr const char* kPlainRow = "o o o o o o o o o\n";

// Rows 0 to 8: the given ones first, plain rows after them.
std::string Grid(const std::vector<std::string>& rows) {
    std::string grid = "cells\n";
    // The given rows get a newline here, so passing kPlainRow, which already ends in one, leaves
    // an empty line after it in the grid.
    for (const std::string& row : rows)
        grid += row + "\n";
    for (size_t i = rows.size(); i < 9; ++i)
        grid += kPlainRow;
    return grid;
}

Coords Starts(const AWBoard* board) {
    Coords out;
    for (const AWCell* cell : board->m_DropStartCells)
        out.emplace_back(cell->X, cell->Y);
    return out;
}

// Column -1 matches no x and gives all nine cells, (0,8) to (8,8).
Coords BottomRowExcept(int column) {
    Coords out;
    for (int x = 0; x < 9; ++x)
        if (x != column) out.emplace_back(x, 8);
    return out;
}

class BoardDropStartTest : public ::testing::Test {
protected:
    BoardWorld world;
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }
};

TEST_F(BoardDropStartTest, EachChainStartsAtItsLastCellLookingThroughHoles) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Coords starts;
    };
    Coords holeAtBottom = {{4, 7}};
    for (const auto& c : BottomRowExcept(4))
        holeAtBottom.push_back(c);
    // The x stands at (2,5): the chain above it ends at (2,4), while the pieces below it still end
    // at (2,8). The start off the bottom row goes first because the expected lists run from the
    // top row down.
    Coords fixedInColumn = {{2, 4}};
    for (const auto& c : BottomRowExcept(-1))
        fixedInColumn.push_back(c);
    Coords holeInColumn = {{3, 3}};
    for (const auto& c : BottomRowExcept(-1))
        holeInColumn.push_back(c);
    Coords rightwards;
    for (int y = 0; y < 9; ++y)
        rightwards.emplace_back(8, y);

    const Case cases[] = {
        {"full board", {}, BottomRowExcept(-1)},
        {"hole in the bottom row",
         {kPlainRow, kPlainRow, kPlainRow, kPlainRow, kPlainRow, kPlainRow, kPlainRow, kPlainRow,
          "o o o o . o o o o"},
         holeAtBottom},
        {"fixed block in a column",
         {kPlainRow, kPlainRow, kPlainRow, kPlainRow, "o o o o o o o o o", "o o x o o o o o o"},
         fixedInColumn},
        {"hole inside a column",
         {kPlainRow, kPlainRow, kPlainRow, kPlainRow, "o o o . o o o o o"},
         holeInColumn},
        {"everything falls right",
         {"o> o> o> o> o> o> o> o> o>", "o> o> o> o> o> o> o> o> o>", "o> o> o> o> o> o> o> o> o>",
          "o> o> o> o> o> o> o> o> o>", "o> o> o> o> o> o> o> o> o>", "o> o> o> o> o> o> o> o> o>",
          "o> o> o> o> o> o> o> o> o>", "o> o> o> o> o> o> o> o> o>", "o> o> o> o> o> o> o> o> o>"},
         rightwards},
    };
    for (const Case& c : cases) {
        AWBoard* board = world.Build(Grid(c.rows));
        EXPECT_EQ(Starts(board), c.starts) << c.name;
        world.Remove(board);
    }
}

TEST_F(BoardDropStartTest, RingsOfGravityThroughHolesEndTheWalkInsteadOfLoopingForever) {
    // (0,0) falls through holes that lead back to itself; (4,0) and (6,0) fall
    // into holes that chase each other without them. All three are drop starts.
    AWBoard* board = world.Build(Grid({
        "ov .< o o ov .v o .^ o",
        ".> .^ o o .> .^ .< .v o",
    }));
    Coords expected = {{0, 0}, {4, 0}, {6, 0}};
    for (const auto& c : BottomRowExcept(-1))
        expected.push_back(c);
    EXPECT_EQ(Starts(board), expected);
    // From (0,0) the holes lead over (0,1), (1,1) and (1,0) back to (0,0), so the walk answers
    // with the cell it began from. From (4,0) they lead over (4,1) to (5,1), (5,0) and (5,1) again
    // without meeting a piece, so the answer is null.
    EXPECT_EQ(BoardWorld::Cell(board, 0, 0)->WalkPastHoles(SQR_DIR::Bottom), BoardWorld::Cell(board, 0, 0));
    EXPECT_EQ(BoardWorld::Cell(board, 4, 0)->WalkPastHoles(SQR_DIR::Bottom), nullptr);
    // Up the chain from (6,2) the holes (6,1), (7,1), (7,0) lead round to (7,1): no source.
    EXPECT_EQ(BoardWorld::Cell(board, 6, 2)->GetTopBoard(), nullptr);
}

TEST_F(BoardDropStartTest, TheSourceOfACellLiesAboveItsHolesOrNowhere) {
    AWBoard* board = world.Build(Grid({
        kPlainRow,
        "o o o o o o o o o",
        "o . o o o o o o o",
        "o . o o o o o o o",
    }));
    // The walk up from (1,4) passes the holes (1,3) and (1,2) and stops at (1,1). Nothing lies
    // above (1,0), so it has no source.
    EXPECT_EQ(BoardWorld::Cell(board, 1, 4)->GetTopBoard(), BoardWorld::Cell(board, 1, 1));
    EXPECT_EQ(BoardWorld::Cell(board, 1, 1)->GetTopBoard(), BoardWorld::Cell(board, 1, 0));
    EXPECT_EQ(BoardWorld::Cell(board, 1, 0)->GetTopBoard(), nullptr);
}

}  // namespace
