/*
 * Builds boards from stage text and plays them to check how ring panels and magic-colour panels
 * treat the pieces on or above them. The fixture's Build makes a board and starts play; a test
 * then puts pieces where it needs them, sets the board step that is to run, and lets frames pass
 * until the board settles or leaves that step. The board is a member of the fixture, so the tests
 * that build in a loop drop it at the end of each pass. Cells are named by column and row, with
 * row numbers growing downwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWCell.h"
#include "eng/base/Random.h"
#include "eng/render/Sprite.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/BuiltBoardTest.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWBlock.h"
#include "pieces/AWColorPanels.h"
#include "steps/AWTurnSteps.h"

namespace {

class ColorPanelTest : public BuiltBoardTest {
protected:
    // The "spawn none" line keeps new pieces from falling in, so what the tests find later comes
    // from the grid or from Put. An assertion in a void helper leaves the helper alone, and the
    // calling test goes on.
    void Build(const std::string& panels, const std::map<std::pair<int, int>, std::string>& cells = {}) {
        board = world.Build(play::MovableGrid(cells, "spawn none\n" + panels));
        ASSERT_NE(board, nullptr);
        play::StartPlay(world, board);
    }
    AWCell* Cell(int x, int y) const { return BoardWorld::Cell(board, x, y); }
    // Null means that the cell has no ring, which the tests use as proof that a ring is gone. The
    // cell itself must exist, since its pointer is used unchecked.
    AWRingPanel* RingAt(int x, int y) const {
        return dynamic_cast<AWRingPanel*>(Cell(x, y)->GetPanel(PanelType::Ring));
    }
    void Put(int x, int y, BlockType type, ColorType color) {
        Cell(x, y)->GenItem(false, type, color, 0, false, false, false, false, 0);
    }
    // Matching starts without a player's move. A negative result from Settle, given a limit of 600
    // here, fails the test.
    void Match() {
        board->SetStep(StepType::Matching);
        ASSERT_GE(play::Settle(world, board, 600, true), 0);
    }
};

TEST_F(ColorPanelTest, ARingTakesInANormalPieceOfItsColourAndMakesItABlaster) {
    struct Case {
        const char* what;
        BlockType above;
        ColorType color;
        bool fires;
    };
    // Both conditions must hold for a ring to fire. The blue piece has the wrong colour, and the
    // red Line_X has the right colour but is not a Normal piece.
    const Case cases[] = {
        {"a red piece", BlockType::Normal, ColorType::RED, true},
        {"a blue piece", BlockType::Normal, ColorType::BLUE, false},
        {"a red blaster", BlockType::Line_X, ColorType::RED, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The ring's cell starts without a piece, so anything found there after the match has come
        // from the cell above.
        Build("panel 4 5 Ring 1\n", {{{4, 5}, "_"}});
        ASSERT_NE(RingAt(4, 5), nullptr);
        EXPECT_EQ(RingAt(4, 5)->Color(), ColorType::RED);
        Put(4, 4, c.above, c.color);
        // Read before the match, so that the gain can be told from points already on the counter.
        const int score = AWBoardManager::Instance()->GetScore();
        Match();
        const AWBlock* piece = Cell(4, 5)->m_Item;
        if (c.fires) {
            ASSERT_NE(piece, nullptr);
            // Either direction will do; the ring's promise is a blaster of its own colour.
            EXPECT_TRUE(piece->m_BlockType == BlockType::Line_X || piece->m_BlockType == BlockType::Line_Y);
            EXPECT_EQ(piece->m_ColorType, ColorType::RED);
            EXPECT_EQ(RingAt(4, 5), nullptr) << "the ring is used up";
            EXPECT_TRUE(board->m_RingPanels.empty());
            EXPECT_GT(AWBoardManager::Instance()->GetScore(), score);
        } else {
            // A refused piece must not simply fall into the ring's cell either.
            EXPECT_EQ(piece, nullptr);
            EXPECT_NE(RingAt(4, 5), nullptr);
        }
        Drop();
    }
}

TEST_F(ColorPanelTest, ARingTakesAStageColourForRandomAndGoesAtOnceWhenItsColourNeverComes) {
    // Colour 7 asks for a draw, while 5 (purple) and 6 (white) are fixed.
    Build("panel 2 5 Ring 7\npanel 4 5 Ring 5\npanel 6 5 Ring 6\n",
          {{{2, 5}, "_"}, {{4, 5}, "_"}, {{6, 5}, "_"}});
    const ColorType drawn = RingAt(2, 5)->Color();
    EXPECT_TRUE(drawn >= ColorType::RED && drawn <= ColorType::BLUE) << static_cast<int>(drawn);
    ASSERT_NE(RingAt(6, 5), nullptr);
    EXPECT_EQ(RingAt(6, 5)->m_Sprite->getName(), "ring_white.png");
    Match();
    // Purple and white are not among this stage's colours.
    EXPECT_EQ(RingAt(4, 5), nullptr);
    EXPECT_EQ(RingAt(6, 5), nullptr);
    EXPECT_FALSE(Cell(4, 5)->m_Ring);
}

// Every piece drawn at the build, rings of every colour under them: before the first move
// no line stands and no ring has a piece of its own colour above it.
TEST_F(ColorPanelTest, TheBuildsRepairLeavesNoRingUnderAPieceOfItsColour) {
    std::string stage = "weights 30 30 30 30 0 0\n";
    // No ring lies in row 0, because the check reads the cell at y - 1. The index picks the colour
    // further down: 0 to 3 give 1 to 4, index 4 at 3,5 gives the drawn colour 7, and index 5
    // starts again at 1.
    const std::pair<int, int> rings[] = {{1, 2}, {4, 2}, {7, 2}, {0, 5}, {3, 5},
                                         {6, 5}, {2, 8}, {5, 8}, {8, 8}};
    std::string cells = "cells\n";
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const bool ring =
                std::find(std::begin(rings), std::end(rings), std::make_pair(x, y)) != std::end(rings);
            cells += std::string(ring ? "_" : "o") + (x < 8 ? " " : "\n");
        }
    // Fixed colours 1 to 4 and drawn ones (7).
    for (size_t i = 0; i < std::size(rings); ++i)
        stage += "panel " + std::to_string(rings[i].first) + " " + std::to_string(rings[i].second) +
                 " Ring " + std::to_string(i % 5 == 4 ? 7 : static_cast<int>(i % 5) + 1) + "\n";
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Seeding comes before the build because the build draws the pieces. Each seed then gives
        // a repeatable board, and a failure can be replayed from the trace.
        eng::sharedRandom().seed(seed);
        board = world.Build(stage + cells);
        ASSERT_NE(board, nullptr);
        EXPECT_FALSE(play::HasLine(board));
        for (const auto& [x, y] : rings) {
            const AWRingPanel* ring = RingAt(x, y);
            ASSERT_NE(ring, nullptr);
            const AWBlock* above = Cell(x, y - 1)->m_Item;
            ASSERT_NE(above, nullptr);
            EXPECT_NE(above->m_ColorType, ring->Color()) << "ring at " << x << "," << y;
        }
        Drop();
    }
}

TEST_F(ColorPanelTest, AMagicColourCellRepaintsWhateverColouredPieceStandsOnIt) {
    Build("panel 3 3 MagicColor\npanel 5 3 MagicColor\n");
    Put(3, 3, BlockType::Normal, ColorType::RED);
    Put(5, 3, BlockType::Bomb, ColorType::GREEN);
    board->SetStep(StepType::MagicColor);
    // The limit of 120 frames ends the loop if the step never finishes; the check after it tells
    // that case from a normal end.
    for (int frame = 0; frame < 120 && board->m_StepType == StepType::MagicColor; ++frame)
        play::Frame(world, board);
    EXPECT_NE(board->m_StepType, StepType::MagicColor);
    EXPECT_NE(Cell(3, 3)->m_Item->m_ColorType, ColorType::RED);
    // Repainting changes the colour alone, so a green bomb must still be a bomb.
    EXPECT_EQ(Cell(5, 3)->m_Item->m_BlockType, BlockType::Bomb);
    EXPECT_NE(Cell(5, 3)->m_Item->m_ColorType, ColorType::GREEN);
    EXPECT_TRUE(Cell(3, 3)->m_MatchCheck);
    // Any scaling during the repaint has to be back at full size when the step ends.
    EXPECT_FLOAT_EQ(Cell(3, 3)->m_Item->getScale(), 1.f);
}

}  // namespace
