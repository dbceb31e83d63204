/*
 * Builds boards from small grids and checks the graph that falling pieces follow: m_DropPathNext
 * holds the cells that a cell feeds, and m_PathStartCells the cells where paths begin. Each test
 * sets board through world.Build before it calls Cell or Next, which read it. The last test uses
 * the same fixture for the cell named by m_ExitMonCell.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"

namespace {

using Overrides = std::map<std::pair<int, int>, std::string>;
using XY = std::pair<int, int>;

class DropPathTest : public ::testing::Test {
protected:
    BoardWorld world;
    AWBoard* board = nullptr;
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }
    // Coordinates are x then y, with y growing downwards: (4, 0) is the top of its column and
    // feeds (4, 1).
    AWCell* Cell(XY p) const { return BoardWorld::Cell(board, p.first, p.second); }
    std::vector<AWCell*> Next(XY p) const { return Cell(p)->m_DropPathNext; }
};

// The build makes the graph.
TEST_F(DropPathTest, ThePathsFollowTheColumnsOverGapsAndRoundFixedBlocks) {
    struct Link {
        XY from;
        std::vector<XY> to;
    };
    struct Case {
        const char* name;
        Overrides cells;
        std::vector<Link> links;
        std::vector<XY> notStarts;
    };
    // With a fixed block at (4, 3) nothing reaches (4, 4) from above, so (3, 3) feeds it besides
    // its own (3, 4). If (3, 3) is fixed as well, (5, 3) takes over. In neither case does (4, 4)
    // become a start, since a neighbour feeds it.
    const Case cases[] = {
        {"a plain column", {}, {{{4, 0}, {{4, 1}}}, {{4, 7}, {{4, 8}}}}, {{4, 1}}},
        {"a gap is jumped over", {{{4, 4}, "."}}, {{{4, 3}, {{4, 5}}}, {{4, 4}, {}}}, {{4, 5}}},
        {"under a fixed block the upper left feeds",
         {{{4, 3}, "x"}},
         {{{3, 3}, {{3, 4}, {4, 4}}}, {{4, 3}, {}}},
         {{4, 3}, {4, 4}}},
        {"the upper right when the upper left is fixed too",
         {{{4, 3}, "x"}, {{3, 3}, "x"}},
         {{{5, 3}, {{4, 4}, {5, 4}}}},
         {{4, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board = world.Build(play::PatternGrid(c.cells));
        ASSERT_NE(board, nullptr);
        for (const Link& link : c.links) {
            std::vector<AWCell*> to;
            for (XY p : link.to)
                to.push_back(Cell(p));
            // Compares whole lists, so an extra link or another order fails too.
            EXPECT_EQ(Next(link.from), to) << link.from.first << "," << link.from.second;
        }
        for (int x = 0; x < 9; ++x)
            EXPECT_NE(std::find(board->m_PathStartCells.begin(), board->m_PathStartCells.end(), Cell({x, 0})),
                      board->m_PathStartCells.end())
                << "top of column " << x;
        for (XY p : c.notStarts)
            EXPECT_EQ(std::find(board->m_PathStartCells.begin(), board->m_PathStartCells.end(), Cell(p)),
                      board->m_PathStartCells.end());
        // The next round builds its own board, so no pointer taken from this one may be kept.
        world.Remove(board);
    }
}

TEST_F(DropPathTest, EveryFloorCellIsOnAPathAndBuildingAgainAddsNoLink) {
    board = world.Build(play::PatternGrid({{{4, 3}, "x"}, {{6, 5}, "."}}));
    ASSERT_NE(board, nullptr);
    board->CheckWarning_PathAnimaton();
    for (const AWCell* cell : board->m_Cells) {
        // Holes and fixed blocks take no falling piece, so no path has to reach them.
        if (!cell->m_DefaultPanel || cell->GetPanel(PanelType::Fixed_Block)) continue;
        EXPECT_TRUE(cell->m_DropPathChecked) << cell->X << "," << cell->Y;
    }
    std::vector<std::vector<AWCell*>> first;
    for (const AWCell* cell : board->m_Cells)
        first.push_back(cell->m_DropPathNext);
    board->Build_PathAnimaton();
    for (size_t i = 0; i < board->m_Cells.size(); ++i)
        EXPECT_EQ(board->m_Cells[i]->m_DropPathNext, first[i]) << i;
}

TEST_F(DropPathTest, TheCellABearLeftFromLosesItsPiece) {
    board = world.Build(play::PatternGrid());
    ASSERT_NE(board, nullptr);
    board->Reset_ExitMonCell();
    board->m_ExitMonCell = Cell({2, 8});
    // Only this second reset has (2, 8) as its cell; the neighbour that keeps its piece shows that
    // the row isn't cleared.
    board->Reset_ExitMonCell();
    EXPECT_EQ(Cell({2, 8})->m_Item, nullptr);
    EXPECT_NE(Cell({3, 8})->m_Item, nullptr);
}

}  // namespace
