/*
 * Checks which class stands behind each special piece, which partners it combines with, and what a
 * swap with a rainbow does to the board. The fixture builds a patterned board for each test and
 * puts pieces straight onto cells. The first test asks pieces directly without running play, while
 * the second lets the board settle, makes one swap and follows it until the board is at rest
 * again.
 */
#include <gtest/gtest.h>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWBlock.h"
#include "pieces/AWSpecialBlocks.h"

namespace {

class SpecialPieceTest : public ::testing::Test {
protected:
    BoardWorld world;
    AWBoard* board = nullptr;
    void SetUp() override {
        ASSERT_TRUE(world.Ready()) << world.harness.lastFailure();
        board = world.Build(play::PatternGrid());
    }
    // Generates the piece directly on the cell and returns it, without waiting for a spawn or a
    // match to make one.
    AWBlock* Place(int x, int y, BlockType type, ColorType color) {
        return BoardWorld::Cell(board, x, y)->GenItem(false, type, color, 0, false, false, false, false, 0);
    }
};

TEST_F(SpecialPieceTest, EachKindIsItsOwnClassAndAcceptsItsPartners) {
    using BT = BlockType;
    struct Case {
        BT type;
        const char* name;
        std::vector<BT> accepts;
        std::vector<BT> refuses;
    };
    // Acceptance is not symmetric: a Line_C accepts a Line_X, but a Line_X refuses a Line_C. The
    // result depends on which piece of the pair is asked, so both directions need their own
    // entries.
    const Case cases[] = {
        {BT::Line_X,
         "AWLineXBlock",
         {BT::Line_X, BT::Line_Y},
         {BT::Normal, BT::Line_C, BT::Bomb, BT::Rainbow}},
        {BT::Line_Y, "AWLineYBlock", {BT::Line_X, BT::Line_Y}, {BT::Normal, BT::Line_C, BT::Bomb}},
        {BT::Line_C, "AWLineCBlock", {BT::Line_X, BT::Line_Y, BT::Line_C}, {BT::Normal, BT::Bomb}},
        {BT::Bomb, "AWBombBlock", {BT::Line_X, BT::Line_Y, BT::Line_C, BT::Bomb}, {BT::Normal, BT::Rainbow}},
        {BT::Rainbow,
         "AWRainbowBlock",
         {BT::Normal, BT::Line_X, BT::Bomb, BT::Rainbow, BT::JellyBear, BT::TimeBomb, BT::Key},
         {BT::Donut, BT::Spiral, BT::Ghost, BT::None}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AWBlock* piece = Place(4, 4, c.type, ColorType::RED);
        ASSERT_NE(piece, nullptr);
        EXPECT_STREQ(piece->typeName(), c.name);
        EXPECT_EQ(piece->m_BlockType, c.type);
        EXPECT_EQ(piece->getParent(), board->m_GameField);
        ASSERT_NE(piece->m_Sprite, nullptr);
        for (BT partner : c.accepts)
            EXPECT_TRUE(piece->CheckCombine(partner)) << static_cast<int>(partner);
        for (BT partner : c.refuses)
            EXPECT_FALSE(piece->CheckCombine(partner)) << static_cast<int>(partner);
    }
    // A rainbow never lines up; the others match by colour.
    EXPECT_FALSE(Place(4, 4, BT::Rainbow, ColorType::None)->m_bMatch);
    EXPECT_TRUE(Place(4, 4, BT::Bomb, ColorType::RED)->m_bMatch);
}

TEST_F(SpecialPieceTest, ARainbowSwappedOntoANormalPieceCombinesAndSpendsOneMove) {
    play::StartPlay(world, board);
    // The board must be at rest first, or matches still running could change the moves and the
    // combo read below.
    ASSERT_GE(play::Settle(world, board, 600, true), 0);
    AWBlock* rainbow = Place(4, 4, BlockType::Rainbow, ColorType::None);
    AWBlock* normal = BoardWorld::Cell(board, 5, 4)->m_Item;
    const int moves = board->MovesLeft();
    const int combo = board->m_Combo;
    board->SwitchingExt(rainbow, normal);
    // Stops in the middle of the swap, because the burst flag and the raised combo are checked
    // before the board settles.
    ASSERT_TRUE(world.harness.runUntil([&] { return board->m_StepType == StepType::Matching; }, 30));
    // The pair bursts on the rainbow's cell, which accepted the partner.
    EXPECT_TRUE(BoardWorld::Cell(board, 4, 4)->m_ItemBrusting);
    EXPECT_EQ(board->m_Combo, combo + 1);
    ASSERT_GE(play::Settle(world, board, 1200, true), 0) << play::BusyCells(board);
    EXPECT_EQ(board->MovesLeft(), moves - 1);
    // The raised combo does not last: once the board has settled it reads 1.
    EXPECT_EQ(board->m_Combo, 1);
    // The burst cells must have been filled again, leaving no gap on the board.
    for (const AWCell* cell : board->m_Cells)
        ASSERT_NE(cell->m_Item, nullptr);
}

}  // namespace
