#include <gtest/gtest.h>

#include <map>
#include <string>

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWCell.h"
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
    void Build(const std::string& panels, const std::map<std::pair<int, int>, std::string>& cells = {}) {
        board = world.Build(play::MovableGrid(cells, "spawn none\n" + panels));
        ASSERT_NE(board, nullptr);
        play::StartPlay(world, board);
    }
    AWCell* Cell(int x, int y) const { return BoardWorld::Cell(board, x, y); }
    AWRingPanel* RingAt(int x, int y) const {
        return dynamic_cast<AWRingPanel*>(Cell(x, y)->GetPanel(PanelType::Ring));
    }
    void Put(int x, int y, BlockType type, ColorType color) {
        Cell(x, y)->GenItem(false, type, color, 0, false, false, false, false, 0);
    }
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
    const Case cases[] = {
        {"a red piece", BlockType::Normal, ColorType::RED, true},
        {"a blue piece", BlockType::Normal, ColorType::BLUE, false},
        {"a red blaster", BlockType::Line_X, ColorType::RED, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build("panel 4 5 Ring 1\n", {{{4, 5}, "_"}});
        ASSERT_NE(RingAt(4, 5), nullptr);
        EXPECT_EQ(RingAt(4, 5)->Color(), ColorType::RED);
        Put(4, 4, c.above, c.color);
        const int score = AWBoardManager::Instance()->GetScore();
        Match();
        const AWBlock* piece = Cell(4, 5)->m_Item;
        if (c.fires) {
            ASSERT_NE(piece, nullptr);
            EXPECT_TRUE(piece->m_BlockType == BlockType::Line_X || piece->m_BlockType == BlockType::Line_Y);
            EXPECT_EQ(piece->m_ColorType, ColorType::RED);
            EXPECT_EQ(RingAt(4, 5), nullptr) << "the ring is used up";
            EXPECT_TRUE(board->m_RingPanels.empty());
            EXPECT_GT(AWBoardManager::Instance()->GetScore(), score);
        } else {
            EXPECT_EQ(piece, nullptr);
            EXPECT_NE(RingAt(4, 5), nullptr);
        }
        Drop();
    }
}

TEST_F(ColorPanelTest, ARingTakesAStageColourForRandomAndGoesAtOnceWhenItsColourNeverComes) {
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

TEST_F(ColorPanelTest, AMagicColourCellRepaintsWhateverColouredPieceStandsOnIt) {
    Build("panel 3 3 MagicColor\npanel 5 3 MagicColor\n");
    Put(3, 3, BlockType::Normal, ColorType::RED);
    Put(5, 3, BlockType::Bomb, ColorType::GREEN);
    board->SetStep(StepType::MagicColor);
    for (int frame = 0; frame < 120 && board->m_StepType == StepType::MagicColor; ++frame)
        play::Frame(world, board);
    EXPECT_NE(board->m_StepType, StepType::MagicColor);
    EXPECT_NE(Cell(3, 3)->m_Item->m_ColorType, ColorType::RED);
    EXPECT_EQ(Cell(5, 3)->m_Item->m_BlockType, BlockType::Bomb);
    EXPECT_NE(Cell(5, 3)->m_Item->m_ColorType, ColorType::GREEN);
    EXPECT_TRUE(Cell(3, 3)->m_MatchCheck);
    EXPECT_FLOAT_EQ(Cell(3, 3)->m_Item->getScale(), 1.f);
}

}  // namespace
