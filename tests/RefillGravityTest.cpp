/*
 * Builds boards from text grids, knocks pieces out and runs the matching step until the board is
 * still, to show where new pieces come from and where none can. The refill tests keep one order:
 * build, start play, settle, destroy pieces, set the matching step, settle again. The last two
 * tests only build a board and look at what its first fill placed. Tests that build in a loop
 * remove each board before the next one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "eng/base/Random.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWBlock.h"

namespace {

// Nine rows of one token each, with per-cell replacements.
std::string Rows(const std::string& token, const std::vector<std::string>& replace = {}) {
    // A replacement such as "4,3=x" splits at the comma and the equals sign into column 4, row 3
    // and token x. Coordinates count from 0, and the list is read to its end for each cell, so the
    // last of two entries for one cell wins.
    std::string grid = "cells\n";
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            std::string cell = token;
            for (const std::string& r : replace) {
                // "x,y=token"
                const auto comma = r.find(','), eq = r.find('=');
                if (std::stoi(r.substr(0, comma)) == x && std::stoi(r.substr(comma + 1, eq - comma - 1)) == y)
                    cell = r.substr(eq + 1);
            }
            grid += cell + (x < 8 ? " " : "\n");
        }
    }
    return grid;
}

class RefillGravityTest : public ::testing::Test {
protected:
    BoardWorld world;
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }
};

TEST_F(RefillGravityTest, EmptiedCellsRefillAlongTheirGravity) {
    struct Case {
        const char* name;
        std::string grid;
        std::vector<std::pair<int, int>> emptied;
    };
    // Both runs cover indexes 2 to 7, so pieces remain at both ends of the gap whichever way the
    // gravity points.
    std::vector<std::pair<int, int>> column4, row4;
    for (int i = 0; i < 6; ++i) {
        column4.emplace_back(4, i + 2);
        row4.emplace_back(i + 2, 4);
    }
    const Case cases[] = {
        {"down", Rows("o"), column4},
        {"up", Rows("o^"), column4},
        {"left", Rows("o<"), row4},
        {"right", Rows("o>"), row4},
        {"down through a hole", Rows("o", {"4,3=.", "4,5=."}), {{4, 4}, {4, 6}, {4, 7}, {4, 8}}},
        // Below a fixed block only the upper diagonals can refill the column.
        {"side drop under a block", Rows("o", {"4,3=x"}), {{4, 4}, {4, 5}, {4, 6}, {4, 7}, {4, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AWBoard* board = world.Build(c.grid);
        play::StartPlay(world, board);
        ASSERT_GE(play::Settle(world, board, 600, true), 0) << play::BusyCells(board);
        for (const auto& [x, y] : c.emptied)
            BoardWorld::Cell(board, x, y)->ItemDestroy();
        // The refill belongs to the matching step, so the board is put there by hand once all the
        // gaps are open.
        board->SetStep(StepType::Matching);
        const int frames = play::Settle(world, board, 1200, true);
        ASSERT_GE(frames, 0) << "busy: " << play::BusyCells(board);
        for (const AWCell* cell : board->m_Cells) {
            if (cell->HasEmptyPanel() || cell->IsPanelFixed()) continue;
            ASSERT_NE(cell->m_Item, nullptr) << "cell " << cell->X << "," << cell->Y;
            // Cell and piece must point at each other, and the exact position match shows that no
            // fall was left unfinished.
            EXPECT_EQ(cell->m_Item->m_Cell, cell);
            EXPECT_EQ(cell->m_Item->GetPos().x, cell->GetPos().x);
            EXPECT_EQ(cell->m_Item->GetPos().y, cell->GetPos().y);
        }
        EXPECT_FALSE(play::HasLine(board));
        world.Remove(board);
    }
}

// Cells (1,2) and (2,2) fall towards each other, each taking its pieces from the other: the lint
// refuses such a board, and one built all the same must refill the rest and end its walk.
TEST_F(RefillGravityTest, FallsInARingEndTheRefillInsteadOfLoopingForEver) {
    AWBoard* board = world.Build(Rows("o<", {"2,2=o>"}));
    play::StartPlay(world, board);
    ASSERT_GE(play::Settle(world, board, 600, true), 0) << play::BusyCells(board);
    for (const auto& [x, y] : {std::pair{1, 2}, std::pair{2, 2}, std::pair{5, 5}})
        BoardWorld::Cell(board, x, y)->ItemDestroy();
    board->SetStep(StepType::Matching);
    ASSERT_GE(play::Settle(world, board, 1200, true), 0) << "busy: " << play::BusyCells(board);
    EXPECT_NE(BoardWorld::Cell(board, 5, 5)->m_Item, nullptr) << "the rest of the board still refills";
}

TEST_F(RefillGravityTest, ALineOffTheSpawnLinesGetsNoNewPieces) {
    AWBoard* board = world.Build("spawn 0 1 2 3 5 6 7 8\n" + Rows("o"));
    play::StartPlay(world, board);
    ASSERT_GE(play::Settle(world, board, 600, true), 0);
    // The top cell of column 4 has no cell above it, straight or diagonal, so with column 4
    // missing from the spawn list nothing can fill it. The board must still settle with the gap
    // open.
    BoardWorld::Cell(board, 4, 0)->ItemDestroy();
    board->SetStep(StepType::Matching);
    ASSERT_GE(play::Settle(world, board, 600, true), 0);
    EXPECT_EQ(BoardWorld::Cell(board, 4, 0)->m_Item, nullptr);
}

TEST_F(RefillGravityTest, AFreshBoardHasNoLineOverManySeeds) {
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        // Seeding before the build fixes the colours drawn, so a failing seed can be run again.
        eng::seedSharedRandom(seed);
        AWBoard* board = world.Build(Rows("o", {"4,4=.", "0,8=x"}));
        EXPECT_FALSE(play::HasLine(board)) << "seed " << seed;
        world.Remove(board);
    }
}

TEST_F(RefillGravityTest, TheColourRepairEndsWhenNoColourFits) {
    struct Case {
        const char* name;
        std::string grid;
    };
    // Red and yellow only; the middle cell of row 0 makes a line in either colour.
    const Case cases[] = {
        {"one colour", "weights 1 0 0 0 0 0\n" + Rows("o")},
        {"hemmed in by fixed lines",
         "weights 1 1 0 0 0 0\n" + Rows("o", {"0,0=R", "1,0=R", "3,0=R", "4,0=R", "2,1=Y", "2,2=Y"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AWBoard* board = world.Build(c.grid);
        ASSERT_NE(board, nullptr);
        // In the second grid, red at (2,0) joins its row into five and yellow joins (2,1) and
        // (2,2) into three. A line is therefore allowed here; what counts is that the build
        // returns and leaves a piece.
        EXPECT_NE(BoardWorld::Cell(board, 2, 0)->m_Item, nullptr);
        world.Remove(board);
    }
}

}  // namespace
