/*
 * Tests the ghost piece on a real board that is empty apart from the cells a test names. A ghost
 * that bursts, or is swapped with a partner, turns plain pieces into bombs, three at most, and
 * leaves the board once its run is over. The tests build a board, set the ghost off, step frames
 * and count the pieces by type.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/BuiltBoardTest.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWAbilityManager.h"
#include "pieces/AWBlock.h"
#include "pieces/AWGhostBlock.h"

namespace {

class GhostTest : public BuiltBoardTest {
protected:
    // An empty floor but for the given cells; the ghost stands on (4, 4).
    void Build(std::map<std::pair<int, int>, std::string> cells, const std::string& pieces = "") {
        // All 81 cells start as "_" and the given cells then overwrite theirs, so a test names
        // just the ones it needs. The ghost is placed by a separate piece line.
        std::map<std::pair<int, int>, std::string> all;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x)
                all[{x, y}] = "_";
        for (const auto& [at, token] : cells)
            all[at] = token;
        board = world.Build(play::PatternGrid(all, "spawn none\n") + "piece 4 4 Ghost\n" + pieces);
        ASSERT_NE(board, nullptr);
        board->m_MatchState = MatchState::Playing;
    }
    AWCell* Cell(int x, int y) const { return BoardWorld::Cell(board, x, y); }
    // Goes by the piece each cell holds at this moment; cells without one are skipped.
    int Count(BlockType type) const {
        int n = 0;
        for (const AWCell* cell : board->m_Cells)
            if (cell->m_Item && cell->m_Item->m_BlockType == type) ++n;
        return n;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            play::Frame(world, board);
    }
};

TEST_F(GhostTest, ItTurnsEveryPlainPieceUpToThreeIntoBombs) {
    struct Case {
        int plain;
        int bombs;
    };
    // Covers none, fewer than the limit, exactly the limit and more than it: with five plain
    // pieces three become bombs and two stay.
    for (const Case c : {Case{0, 0}, Case{2, 2}, Case{3, 3}, Case{5, 3}}) {
        SCOPED_TRACE(c.plain);
        std::map<std::pair<int, int>, std::string> cells;
        // Every second column of the bottom row, so that equal red pieces do not touch and cannot
        // match by themselves.
        for (int i = 0; i < c.plain; ++i)
            cells[{2 * i, 8}] = "R";
        Build(cells);
        ASSERT_NE(dynamic_cast<AWGhostBlock*>(Cell(4, 4)->m_Item), nullptr);
        // Asked before the burst, while the pieces are still plain, and must agree with the number
        // of bombs counted afterwards.
        const std::vector<AWCell*> targets = AWAbilityManager::For(board)->GhostTargets();
        EXPECT_EQ(static_cast<int>(targets.size()), c.bombs);
        Cell(4, 4)->Brust(true, 0.f, true, false);
        Frames(24);  // past the 0.3 s growth
        EXPECT_EQ(Count(BlockType::Bomb), c.bombs);
        EXPECT_TRUE(board->m_bAbilityRun) << "the board waits for the ghost";
        Frames(90);  // past 1.3 s and the cell's own wait
        EXPECT_EQ(Count(BlockType::Ghost), 0) << "the ghost is gone";
        // The world outlives the loop, so the old board is taken out before the next is built, and
        // the pointer is cleared so that nothing uses it after removal.
        world.Remove(board);
        board = nullptr;
    }
}

TEST_F(GhostTest, ItStaysWhenTheCellBelowEmptiesAndTakesAnyPartner) {
    // The floor below the ghost is empty and a plain red piece stands beside it, yet the ghost
    // neither drops nor matches. The green line piece on its right is the partner for the swap.
    Build({{{4, 5}, "_"}, {{3, 4}, "R"}, {{0, 8}, "Y"}}, "piece 5 4 Line_Y GREEN\n");
    const AWBlock* ghost = Cell(4, 4)->m_Item;
    EXPECT_FALSE(Cell(4, 4)->IsItemDrop());
    EXPECT_FALSE(Cell(4, 4)->IsItemMatch());
    for (BlockType partner : {BlockType::Normal, BlockType::Line_Y, BlockType::Rainbow, BlockType::Ghost})
        EXPECT_TRUE(Cell(4, 4)->m_Item->CheckCombine(partner));
    play::StartPlay(world, board);
    board->SwitchingExt(Cell(5, 4)->m_Item, Cell(4, 4)->m_Item);
    // Short enough to catch the ghost still on its cell, while the partner's blast and the change
    // into bombs are already done.
    Frames(30);
    EXPECT_EQ(Cell(4, 4)->m_Item, ghost) << "the ghost ran the combination and stays while it shows";
    EXPECT_EQ(Count(BlockType::Line_Y), 0) << "the partner burst with its own blast";
    EXPECT_EQ(Count(BlockType::Bomb), 2) << "the two plain pieces left turned into bombs";
}

}  // namespace
