/*
 * Checks how cells on a nine by nine board find one another: single steps, squares around a cell,
 * straight lines and equality by place. Boards are built from text grids through the shared
 * fixture, and results are compared as pointers or as column and row pairs. A cell's own fall
 * turns a relative lookup, while a screen lookup ignores it, so many cases differ only in the fall
 * letter or in that one flag.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "fixtures/board/BoardWorld.h"

namespace {

// A full board whose every cell falls the one way.
std::string FullBoard(char fall) {
    std::string row;
    // The literal is wrapped in std::string because adding a char to a bare literal would move the
    // pointer instead of appending. With 'v' the row reads "ov ov ov" and so on, nine cells with
    // no leading space.
    for (int x = 0; x < 9; ++x)
        row += std::string(x ? " o" : "o") + fall;
    std::string grid = "cells\n";
    for (int y = 0; y < 9; ++y)
        grid += row + "\n";
    return grid;
}

using Coords = std::vector<std::pair<int, int>>;

// Keeps the order of the input, so comparing the result checks the order of the cells as well as
// their set. A null entry is not allowed, as each one is dereferenced.
Coords CoordsOf(const std::vector<AWCell*>& cells) {
    Coords out;
    for (const AWCell* cell : cells)
        out.emplace_back(cell->X, cell->Y);
    return out;
}

class CellGeometryTest : public ::testing::Test {
protected:
    BoardWorld world;
    // A fatal failure here makes GoogleTest skip the test body, so no test builds a board on a
    // world that is not ready.
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }
};

TEST_F(CellGeometryTest, RelativeNeighboursTurnWithGravityAndScreenOnesDoNot) {
    struct Case {
        SQR_DIR dir;
        // (column, row) offsets under gravity 0 (down), 1 (up), 2 (right), 3 (left).
        int offsets[4][2];
    };
    // Bottom is the way the cell falls and the rest turn with it. Under gravity 2 Bottom is (1,
    // 0), Top (-1, 0) and Left (0, 1); TopLeft is the sum of Top and Left, (-1, 1), which from (4,
    // 4) is the cell (3, 5).
    const Case cases[] = {
        {SQR_DIR::Top, {{0, -1}, {0, 1}, {-1, 0}, {1, 0}}},
        {SQR_DIR::Bottom, {{0, 1}, {0, -1}, {1, 0}, {-1, 0}}},
        {SQR_DIR::Left, {{-1, 0}, {1, 0}, {0, 1}, {0, -1}}},
        {SQR_DIR::Right, {{1, 0}, {-1, 0}, {0, -1}, {0, 1}}},
        {SQR_DIR::TopLeft, {{-1, -1}, {1, 1}, {-1, 1}, {1, -1}}},
        {SQR_DIR::TopRight, {{1, -1}, {-1, 1}, {-1, -1}, {1, 1}}},
        {SQR_DIR::BottomLeft, {{-1, 1}, {1, -1}, {1, 1}, {-1, -1}}},
        {SQR_DIR::BottomRight, {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}}},
    };
    // The position of a letter is its gravity number and also picks the offsets column, so the
    // order must match the table. The assertion on m_DropDir below catches a mismatch.
    const char falls[] = {'v', '^', '>', '<'};
    for (int gravity = 0; gravity < 4; ++gravity) {
        AWBoard* board = world.Build(FullBoard(falls[gravity]));
        // The centre has all eight neighbours on the board, so a null here is a wrong lookup and
        // not the edge.
        const AWCell* centre = BoardWorld::Cell(board, 4, 4);
        ASSERT_EQ(centre->m_DropDir, gravity);
        for (const Case& c : cases) {
            const AWCell* relative = centre->get(c.dir, false);
            ASSERT_NE(relative, nullptr);
            EXPECT_EQ(relative->X, 4 + c.offsets[gravity][0])
                << "gravity " << gravity << " dir " << int(c.dir);
            EXPECT_EQ(relative->Y, 4 + c.offsets[gravity][1])
                << "gravity " << gravity << " dir " << int(c.dir);
            // Screen directions are those of gravity 0 whatever the cell's own.
            const AWCell* screen = centre->get(c.dir, true);
            EXPECT_EQ(screen->X, 4 + c.offsets[0][0]) << "dir " << int(c.dir);
            EXPECT_EQ(screen->Y, 4 + c.offsets[0][1]) << "dir " << int(c.dir);
        }
        world.Remove(board);
    }
}

TEST_F(CellGeometryTest, LookupsOffTheBoardOrUnderAnUnknownGravityGiveNull) {
    AWBoard* down = world.Build(FullBoard('v'));
    EXPECT_EQ(BoardWorld::Cell(down, 0, 0)->Top(false), nullptr);
    EXPECT_EQ(BoardWorld::Cell(down, 0, 0)->Bottom(false), BoardWorld::Cell(down, 0, 1));
    EXPECT_EQ(BoardWorld::Cell(down, 8, 8)->BottomRight(true), nullptr);
    EXPECT_EQ(BoardWorld::Cell(down, 4, 4)->get(SQR_DIR::None, true), nullptr);
    EXPECT_EQ(down->GetBoard(-1, 0), nullptr);
    EXPECT_EQ(down->GetBoard(0, 9), nullptr);

    // With a fall to the right, Top of column 0 would be column -1, off the board, while Bottom is
    // the cell at column 1 in the same row.
    AWBoard* right = world.Build(FullBoard('>'));
    EXPECT_EQ(BoardWorld::Cell(right, 0, 4)->Top(false), nullptr);
    EXPECT_EQ(BoardWorld::Cell(right, 0, 4)->Bottom(false), BoardWorld::Cell(right, 1, 4));

    auto record = StageFromGrid(FullBoard('v'));
    // Directions are stored row by row, so 4 + 4 * 9 = 40 is cell (4, 4). The value 7 lies outside
    // the four gravities, and it has to be set before Build takes the record over.
    record->dropDirections[4 + 4 * 9] = 7;
    AWBoard* odd = world.Build(std::move(record));
    const AWCell* cell = BoardWorld::Cell(odd, 4, 4);
    EXPECT_EQ(cell->Top(false), nullptr);
    EXPECT_EQ(cell->BottomLeft(false), nullptr);
    // A screen lookup does not read the cell's gravity, so it still finds its neighbour.
    EXPECT_EQ(cell->Top(true), BoardWorld::Cell(odd, 4, 3));
}

TEST_F(CellGeometryTest, SquaresAroundACellRunRowByRowAndSkipTheEdge) {
    AWBoard* board = world.Build(FullBoard('^'));
    struct Case {
        int x, y, r;
        bool ring;
        bool twoByTwo;
        Coords expected;
    };
    // A ring keeps only the outermost squares, and radius 0 gives the cell itself. In the last
    // case the block covers 0 to 1 and radius 1 widens it to -1 to 2, so what is left on the board
    // is column 2 and row 2.
    const Case cases[] = {
        {0, 0, 1, true, false, {{1, 0}, {0, 1}, {1, 1}}},
        {4, 4, 1, false, false, {{3, 3}, {4, 3}, {5, 3}, {3, 4}, {4, 4}, {5, 4}, {3, 5}, {4, 5}, {5, 5}}},
        {4, 4, 0, true, false, {{4, 4}}},
        {8, 8, 1, false, false, {{7, 7}, {8, 7}, {7, 8}, {8, 8}}},
        {7, 7, 0, false, true, {{7, 7}, {8, 7}, {7, 8}, {8, 8}}},
        {0, 0, 1, true, true, {{2, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}},
    };
    for (const Case& c : cases) {
        const AWCell* cell = BoardWorld::Cell(board, c.x, c.y);
        const auto cells =
            c.twoByTwo ? cell->GetBoardAround2X2(c.r, c.ring) : cell->GetBoardAround(c.r, c.ring);
        EXPECT_EQ(CoordsOf(cells), c.expected) << c.x << "," << c.y << " r " << c.r;
    }
}

TEST_F(CellGeometryTest, LinesStopAtTheEdgeAtTheLimitOrWhenGravityComesRound) {
    AWBoard* board = world.Build(FullBoard('v'));
    const AWCell* cell = BoardWorld::Cell(board, 7, 2);
    EXPECT_EQ(CoordsOf(cell->GetBoardDir(SQR_DIR::Right, true, 3)), (Coords{{7, 2}, {8, 2}}));
    // A limit of 0 means no limit: the line still runs to the edge.
    EXPECT_EQ(CoordsOf(cell->GetBoardDir(SQR_DIR::Right, true, 0)), (Coords{{7, 2}, {8, 2}}));
    // The limit counts the starting cell, so 2 ends at row 1 although row 0 exists.
    EXPECT_EQ(CoordsOf(cell->GetBoardDir(SQR_DIR::Top, true, 2)), (Coords{{7, 2}, {7, 1}}));

    // Four cells whose falls chase each other round a square.
    AWBoard* ring = world.Build(
        "cells\n"
        "o> ov o o o o o o o\n"
        "o^ o< o o o o o o o\n"
        "o o o o o o o o o\no o o o o o o o o\no o o o o o o o o\n"
        "o o o o o o o o o\no o o o o o o o o\no o o o o o o o o\no o o o o o o o o\n");
    // Bottom is worked out afresh at each cell: right to (1, 0), down to (1, 1), left to (0, 1),
    // then up to the start. With no limit and no edge in the way, only the return to a visited
    // cell ends the walk.
    EXPECT_EQ(CoordsOf(BoardWorld::Cell(ring, 0, 0)->GetBoardDir(SQR_DIR::Bottom, false, 0)),
              (Coords{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
}

TEST_F(CellGeometryTest, CellsOfTheSamePlaceOnTwoBoardsAreEqual) {
    AWBoard* one = world.Build(FullBoard('v'));
    AWBoard* two = world.Build(FullBoard('<'));
    EXPECT_TRUE(BoardWorld::Cell(one, 3, 5)->Equals(BoardWorld::Cell(two, 3, 5)));
    EXPECT_FALSE(BoardWorld::Cell(one, 3, 5)->Equals(BoardWorld::Cell(two, 5, 3)));
    EXPECT_FALSE(BoardWorld::Cell(one, 3, 5)->Equals(nullptr));
}

}  // namespace
