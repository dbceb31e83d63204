/*
 * Checks what a mystery piece turns into. The random draw is made predictable by giving one column
 * of the weight table all the weight, and the fixture lends that table to the board's block
 * manager. The prize is then triggered in two ways: directly through MysteryChange, with and
 * without a belt, and through a burst during play, where a special piece already due on the cell
 * takes precedence.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWBlock.h"
#include "pieces/AWBlockManager.h"
#include "pieces/AWPanel.h"
#include "services/AWObjectPool.h"
#include "tables/MysteryData.h"

namespace {

class MysteryPieceTest : public ::testing::Test {
protected:
    // Outlives the board that points at it.
    MysteryData weights;
    // Members are destroyed in reverse order of declaration, so world has to stay below weights
    // for the table to go last.
    BoardWorld world;
    AWBoard* board = nullptr;
    void SetUp() override {
        ASSERT_TRUE(world.Ready()) << world.harness.lastFailure();
        board = world.Build(play::PatternGrid());
    }
    // The draw made certain: the stage's row weighs only this column.
    void OnlyColumn(int column) {
        // For column 2 the row reads 0,0,1,0 and so on up to kColumns, so no other column can be
        // drawn.
        std::string row;
        for (int c = 0; c < MysteryData::kColumns; ++c)
            row += std::string(c ? "," : "") + (c == column ? "1" : "0");
        // The same table is refilled for each case, so the earlier row is dropped before the new
        // one is parsed, and setting type 0 refers to the new row.
        weights.m_Rows.clear();
        weights.m_RowSizes.clear();
        ASSERT_TRUE(weights.LoadFromText("{\"List_Prob\": [[" + row + "]]}"));
        weights.InitTotal();
        board->m_BlockManager->m_MysteryData = &weights;
        board->m_TableStage->Mystery_SettingType = 0;
    }
    // Puts a mystery box in place of whatever the cell held, so a test can use the same cell again
    // and again.
    AWCell* MysteryAt(int x, int y, ColorType color) {
        AWCell* cell = BoardWorld::Cell(board, x, y);
        cell->GenItem(false, BlockType::Mystery, color, 0, false, false, false, false, 0);
        return cell;
    }
};

TEST_F(MysteryPieceTest, EachWeightColumnGivesItsPrize) {
    struct Case {
        int column;
        std::vector<BlockType> pieces;  // one of these
        ColorType color;
        PanelType panel;  // a layer laid with it (Default_Full: none)
    };
    using BT = BlockType;
    // Column 1 may give either line direction, so both are accepted, while column 3 must give
    // Line_X. BT::None stands for a prize that is only a layer and leaves no piece on the cell.
    const Case cases[] = {
        {0, {BT::Normal}, ColorType::PURPLE, PanelType::Default_Full},
        {1, {BT::Line_X, BT::Line_Y}, ColorType::PURPLE, PanelType::Default_Full},
        {2, {BT::Bomb}, ColorType::PURPLE, PanelType::Default_Full},
        {3, {BT::Line_X}, ColorType::PURPLE, PanelType::Default_Full},
        {4, {BT::Rainbow}, ColorType::None, PanelType::Default_Full},
        {7, {BT::Bomb}, ColorType::PURPLE, PanelType::Ice_Cage},
        {12, {BT::None}, ColorType::None, PanelType::Bread_Block},
        {15, {BT::None}, ColorType::None, PanelType::IceCream_Block},
        {16, {BT::JellyBear}, ColorType::PURPLE, PanelType::Default_Full},
        {17, {BT::Spiral}, ColorType::None, PanelType::Default_Full},
        {18, {BT::TimeBomb}, ColorType::PURPLE, PanelType::Default_Full},
        {19, {BT::Normal}, ColorType::PURPLE, PanelType::Lolly_Cage},
        {20, {BT::Chameleon}, ColorType::PURPLE, PanelType::Default_Full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("column " + std::to_string(c.column));
        OnlyColumn(c.column);
        AWCell* cell = MysteryAt(4, 4, ColorType::PURPLE);
        cell->MysteryChange(ColorType::PURPLE);
        // A missing item is read as BT::None, which lets layer-only prizes go through the same
        // comparison as pieces.
        const BlockType made = cell->m_Item ? cell->m_Item->m_BlockType : BT::None;
        EXPECT_NE(std::find(c.pieces.begin(), c.pieces.end(), made), c.pieces.end())
            << static_cast<int>(made);
        // Colour can only be checked where a piece exists; columns 12 and 15 leave none.
        if (cell->m_Item) {
            EXPECT_EQ(cell->m_Item->m_ColorType, c.color);
        }
        // A layer comes once its panel class is built; until then the prize is the piece alone.
        const bool layer = c.panel != PanelType::Default_Full &&
                           AWObjectPool::HasClass(ObjPropType::Panel, static_cast<int>(c.panel));
        // This checks both directions: the layer must be there when its class exists, and must be
        // absent otherwise.
        EXPECT_EQ(cell->GetPanel(c.panel) != nullptr, layer);
        // The next case uses the same cell, so a layer left behind would distort its result.
        cell->PanelDestroy();
    }
}

TEST_F(MysteryPieceTest, OnABeltOnlyPiecesComeOutOfTheBox) {
    // The ice-cage column weighs nothing on a belt cell, so the draw lands on a plain piece.
    OnlyColumn(5);
    AWCell* cell = MysteryAt(2, 2, ColorType::RED);
    // The flag must be set before MysteryChange, because the draw looks at it to rule out the cage
    // column. The box is red, but the test only asks for a plain piece without a cage.
    cell->m_ConveyerBelt = true;
    cell->MysteryChange(ColorType::RED);
    ASSERT_NE(cell->m_Item, nullptr);
    EXPECT_EQ(cell->m_Item->m_BlockType, BlockType::Normal);
    EXPECT_EQ(cell->GetPanel(PanelType::Ice_Cage), nullptr);
}

TEST_F(MysteryPieceTest, ABurstBoxOpensIntoItsPrizeUnlessAMatchLeavesASpecialThere) {
    // Column 17 holds the Spiral, a prize that cannot be confused with the Bomb set on the other
    // box.
    OnlyColumn(17);
    play::StartPlay(world, board);
    // The board has to come to rest before the boxes are placed, so that pieces still falling do
    // not disturb them.
    ASSERT_GE(play::Settle(world, board, 600, true), 0);
    AWCell* opened = MysteryAt(1, 1, ColorType::GREEN);
    AWCell* special = MysteryAt(6, 6, ColorType::GREEN);
    // This stands for a special piece that a match would leave on the cell. It must win over the
    // drawn Spiral and take the box's green colour.
    special->m_NextBlockType = BlockType::Bomb;
    // Both boxes are counted here, and both must leave the count after bursting, including the one
    // that became a Bomb without a draw.
    EXPECT_EQ(board->m_BlockManager->m_OnBoardCount[AWBlockManager::kMystery], 2);
    opened->Brust(false, 0.f, false, false);
    special->Brust(false, 0.f, false, false);
    // A burst runs over several frames, so the new pieces are read only after both cells have
    // finished.
    ASSERT_TRUE(
        world.harness.runUntil([&] { return !opened->m_ItemBrusting && !special->m_ItemBrusting; }, 120));
    EXPECT_EQ(opened->m_Item->m_BlockType, BlockType::Spiral);
    EXPECT_EQ(special->m_Item->m_BlockType, BlockType::Bomb);
    EXPECT_EQ(special->m_Item->m_ColorType, ColorType::GREEN);
    EXPECT_EQ(board->m_BlockManager->m_OnBoardCount[AWBlockManager::kMystery], 0);
}

}  // namespace
