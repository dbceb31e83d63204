/*
 * Hits a jewel tree that covers four cells and checks how many jewels it shows and what its
 * harvest does to the board. Build lays the tree on an otherwise empty board with a chosen number
 * of plain pieces, PanelBrust on one of its cells delivers a hit, and Frames lets the tree's timed
 * sequences run. Because hits depend on time, the frames between them matter as much as their
 * number. Each round ends with Drop before the next Build.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/BuiltBoardTest.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWBlock.h"
#include "pieces/AWJewelTreePanel.h"

namespace {

class JewelTreeTest : public BuiltBoardTest {
protected:
    // The tree on (3, 3) to (4, 4) and `plain` red pieces on the bottom row; every other cell empty.
    void Build(int plain) {
        std::map<std::pair<int, int>, std::string> cells;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x)
                cells[{x, y}] = "_";
        // Every second column is used, so 4 pieces stand at x = 0, 2, 4 and 6 and never touch to
        // form a line. More than 5 would run off the nine columns.
        for (int i = 0; i < plain; ++i)
            cells[{2 * i, 8}] = "R";
        board = world.Build(play::PatternGrid(cells, "spawn none\n") +
                            "panel 3 3 JewelTree_A 1\npanel 4 3 JewelTree_B 1\npanel 3 4 JewelTree_C 1\n"
                            "panel 4 4 JewelTree_D 1\n");
        ASSERT_NE(board, nullptr);
        // Set by hand, as this fixture does not go through play::StartPlay.
        board->m_MatchState = MatchState::Playing;
    }
    AWCell* Cell(int x, int y) const { return BoardWorld::Cell(board, x, y); }
    // Asks the top left cell; a null result means no tree was built there.
    AWJewelTreePanel* Tree() const {
        return dynamic_cast<AWJewelTreePanel*>(Cell(3, 3)->GetPanel(PanelType::JewelTree_A));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            play::Frame(world, board);
    }
    int Count(BlockType type) const {
        int n = 0;
        for (const AWCell* cell : board->m_Cells)
            if (cell->m_Item && cell->m_Item->m_BlockType == type) ++n;
        return n;
    }
};

TEST_F(JewelTreeTest, FourHitsHarvestPiecesOntoAsManyPlainPiecesAsTheBoardHas) {
    // Zero covers a harvest with no piece to land on, while 2 and 4 show that the number replaced
    // follows the pieces present.
    for (int plain : {0, 2, 4}) {
        SCOPED_TRACE(plain);
        Build(plain);
        AWJewelTreePanel* tree = Tree();
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(Cell(4, 4)->GetPanel(PanelType::JewelTree_A), tree) << "all four cells carry the one tree";
        for (int hit = 1; hit <= 3; ++hit) {
            // Hits 1 and 3 land on (3,4) and hit 2 on (4,4), so the count has to be shared between
            // the cells.
            Cell(hit % 2 ? 3 : 4, 4)->PanelBrust(nullptr);
            // 40 frames outlast one hit's sequence; a shorter wait could lose the next hit.
            Frames(40);
            EXPECT_EQ(tree->JewelCount(), hit);
        }
        // The fourth hit starts the harvest and takes the count from 3 back to 0.
        Cell(3, 3)->PanelBrust(nullptr);
        Frames(40);  // the sequence and the harvest
        EXPECT_EQ(tree->JewelCount(), 0);
        Frames(90);  // 0.5 s, then the 0.8 s flight
        EXPECT_EQ(Count(BlockType::Line_X), plain) << "the stage's pieces replaced the plain ones";
        EXPECT_EQ(Count(BlockType::Normal), 0);
        EXPECT_EQ(tree->RewardsInFlight(), 0u) << "nothing is left hanging, even with no target";
        EXPECT_EQ(Cell(3, 3)->GetPanel(PanelType::JewelTree_A), tree) << "the tree stays";
        Drop();
    }
}

TEST_F(JewelTreeTest, HitsInOneFrameEachShowAJewelAndAHitWhileBusyIsLost) {
    struct Case {
        const char* name;
        int gap;  // frames between the two hits
        int jewels;
    };
    // At 60 frames a second, 18 frames are 0.3 s, when the first sequence still runs and swallows
    // the second hit. After 36 frames it is over, and the second hit counts again.
    const Case cases[] = {
        {"in one frame", 0, 2}, {"0.3 s apart", 18, 1}, {"after the first sequence", 36, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(0);
        AWJewelTreePanel* tree = Tree();
        ASSERT_NE(tree, nullptr);
        // The two hits go to different cells of the one tree, so being busy belongs to the tree
        // and not to the cell.
        Cell(3, 4)->PanelBrust(nullptr);
        Frames(c.gap);
        Cell(4, 4)->PanelBrust(nullptr);
        Frames(60);
        EXPECT_EQ(tree->JewelCount(), c.jewels);
        Drop();
    }
}

}  // namespace
