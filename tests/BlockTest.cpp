/*
 * Follows single pieces through their life on a board: how a cell makes one, which colour and
 * frame it gets, how it falls, how it goes back to the pool and which pieces count as its
 * neighbours. The fixture gives each test one board whose stage draws only red, and the tests call
 * its cells and pieces directly. Growing in and falling go on only while a test advances the
 * harness, so the frame counts and times below are part of what is checked.
 */
#include <gtest/gtest.h>

#include <set>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "eng/render/Sprite.h"
#include "fixtures/board/OneBoardTest.h"
#include "pieces/AWBlock.h"
#include "pieces/AWItemDrop.h"
#include "services/AWObjectPool.h"

namespace {

// Only the first weight is above zero, so the stage draws nothing but red. The bottom row of _ has
// a floor but no pieces, which leaves the cells (x, 8) free to make a piece in or to let one fall
// into.
constexpr const char* kRedOnly =
    "weights 1 0 0 0 0 0\n"
    "cells\n"
    "o o o o o o o o o\no o o o o o o o o\no o o o o o o o o\n"
    "o o o o o o o o o\no o o o o o o o o\no o o o o o o o o\n"
    "o o o o o o o o o\no o o o o o o o o\n_ _ _ _ _ _ _ _ _\n";

class BlockTest : public OneBoardTest {
protected:
    BlockTest() : OneBoardTest(kRedOnly) {}
    // Reads the pool's own record of the node. at() throws for a piece the pool has not indexed,
    // so a wrong pointer fails the test instead of passing as free.
    bool InPool(const AWBlock* piece) {
        return !AWObjectPool::Instance()->m_mapObjectIndex.at(const_cast<AWBlock*>(piece))->bUse;
    }
};

TEST_F(BlockTest, ColoursComeFromTheStageExceptInBonusTime) {
    AWCell* cell = Cell(0, 8);
    std::set<ColorType> normal, bonus;
    for (int i = 0; i < 60; ++i)
        normal.insert(
            cell->GenItem(false, BlockType::Normal, ColorType::Rnd, 0, false, false, false, false, 0)
                ->m_ColorType);
    board->m_MatchState = MatchState::BonusTime;
    // Each call replaces the piece the last one made in this cell. If the six colours are equally
    // likely, the chance that 200 draws miss one is far below one in a trillion.
    for (int i = 0; i < 200; ++i)
        bonus.insert(cell->GenItem(false, BlockType::Normal, ColorType::Rnd, 0, false, false, false, false, 0)
                         ->m_ColorType);
    EXPECT_EQ(normal, std::set<ColorType>{ColorType::RED});
    EXPECT_EQ(bonus.size(), 6u);
    // Six different values could still be five colours and None, so None is ruled out on its own.
    EXPECT_FALSE(bonus.count(ColorType::None));
}

TEST_F(BlockTest, AColourlessPieceShowsItsDefaultFrame) {
    AWBlock* piece =
        Cell(1, 8)->GenItem(false, BlockType::Normal, ColorType::None, 0, false, false, false, false, 0);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->m_ColorType, ColorType::None);
    ASSERT_NE(piece->m_Sprite, nullptr);
    EXPECT_EQ(piece->m_Sprite->getName(), "n_red.png");
    // A frame index past the list keeps the sprite.
    EXPECT_FALSE(piece->SetSprite(6));
    EXPECT_EQ(piece->m_Sprite->getName(), "n_red.png");
    EXPECT_TRUE(piece->SetColor(ColorType::ORANGE));
    EXPECT_EQ(piece->m_Sprite->getName(), "n_white.png");
}

TEST_F(BlockTest, PlacingReplacesThePieceAndNoneChangesNothing) {
    AWCell* cell = Cell(2, 2);
    AWBlock* old = cell->m_Item;
    const ColorType color = old->m_ColorType;
    EXPECT_EQ(cell->GenItem(false, BlockType::None, ColorType::RED, 0, false, false, false, false, 0),
              nullptr);
    EXPECT_EQ(cell->m_Item, old);
    EXPECT_EQ(old->m_ColorType, color);
    // The old piece goes back before the new one is taken: the pool's use stays level.
    const int inUse = AWObjectPool::Instance()->GetUsage(1000).nInUse;
    // The pool may hand the same node straight back. With its position spoiled first, the GetPos
    // check below can pass only if placing the piece sets the position again.
    old->setPosition(-500.f, -500.f);
    AWBlock* fresh =
        cell->GenItem(false, BlockType::Normal, ColorType::BLUE, 0, false, false, false, false, 0);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(AWObjectPool::Instance()->GetUsage(1000).nInUse, inUse);
    EXPECT_EQ(cell->m_Item, fresh);
    EXPECT_EQ(fresh->m_ColorType, ColorType::BLUE);
    EXPECT_EQ(fresh->GetPos(), cell->GetPos());
    EXPECT_EQ(fresh->m_Cell, cell);
    EXPECT_EQ(fresh->getParent(), board->m_GameField);
}

TEST_F(BlockTest, AnAnimatedPieceGrowsInFromOneCellUpstream) {
    AWCell* cell = Cell(3, 8);
    AWBlock* piece = cell->GenItem(false, BlockType::Normal, ColorType::Rnd, 0, true, false, false, false, 0);
    EXPECT_TRUE(piece->m_CreateAnim);
    EXPECT_FLOAT_EQ(piece->getScale(), 0.3f);
    EXPECT_EQ(piece->GetPos(), Cell(3, 7)->GetPos());
    // The extra 0.05 s carries the clock past the end of the growth, so the final scale is checked
    // and not a step just short of it.
    world.harness.advance(cell->m_CreateAnimTime + 0.05);
    EXPECT_FALSE(piece->m_CreateAnim);
    EXPECT_FLOAT_EQ(piece->getScale(), 1.f);
}

TEST_F(BlockTest, DestroyGivesThePieceBackAndLeavesAnotherPiecesCellAlone) {
    AWCell* cell = Cell(4, 4);
    AWBlock* piece = cell->m_Item;
    AWBlock* other = Cell(5, 5)->m_Item;
    // The cell already belongs to another piece that is falling in.
    cell->m_Item = other;
    cell->m_DropAnim = true;
    piece->Destroy();
    // The cell points to the other piece, so destroying this one must not end the cell's wait.
    EXPECT_TRUE(cell->m_DropAnim);
    EXPECT_TRUE(piece->m_destory_call);
    EXPECT_TRUE(InPool(piece));
    EXPECT_EQ(piece->m_Sprite, nullptr);

    // Moves a piece in by setting the link on both sides and clearing its old cell's, so that no
    // two cells hold it. Cell and piece now agree, and Destroy may end the wait.
    cell->m_Item = Cell(6, 6)->m_Item;
    Cell(6, 6)->m_Item = nullptr;
    cell->m_Item->m_Cell = cell;
    cell->m_Item->Destroy();
    EXPECT_FALSE(cell->m_DropAnim) << "its own cell stops waiting for it";
    cell->m_Item = nullptr;
}

TEST_F(BlockTest, DestroyAfterAFinishedFallCancelsNothing) {
    AWBlock* piece = Cell(7, 7)->m_Item;
    int landed = 0;
    piece->Co_DropAnim(Cell(7, 8)->GetPos(), false, false, Cell(7, 8), 0, [&landed] { ++landed; });
    ASSERT_TRUE(world.harness.runUntil([&landed] { return landed == 1; }, 30));
    // The field reads "1" after a fall that ran to its end and "2" after a cancelled one. If
    // Destroy cancelled a finished job, the "1" would change.
    EXPECT_EQ(piece->m_schedule_Co_DropAnim, "1");
    EXPECT_EQ(piece->m_ItemDrop->m_schedule_ItemDrop, "1");
    piece->Destroy();
    EXPECT_EQ(piece->m_schedule_Co_DropAnim, "1");
    EXPECT_EQ(piece->m_ItemDrop->m_schedule_ItemDrop, "1");

    // A fall still waiting to start is cancelled and marked so.
    AWBlock* waiting = Cell(6, 7)->m_Item;
    waiting->Co_DropAnim(Cell(6, 8)->GetPos(), false, false, Cell(6, 8), 0, [] {});
    waiting->Destroy();
    EXPECT_EQ(waiting->m_schedule_Co_DropAnim, "2");
}

TEST_F(BlockTest, SideFallsInARowCountUntilTheirCellRestsThreeFrames) {
    AWCell* cell = Cell(1, 1);
    AWBlock* piece = cell->m_Item;
    cell->m_DropAnim = true;
    for (int n = 1; n <= 2; ++n) {
        // The target is the piece's own position, so only the chain count changes: 1 after the
        // first fall, 2 after the second.
        piece->Co_DropAnim(piece->GetPos(), false, true, nullptr, 0, [] {});
        world.harness.runFrames(1);
        EXPECT_EQ(piece->m_ItemDrop->m_ChainCount, n);
        EXPECT_TRUE(piece->m_bDropCheck);
    }
    world.harness.runFrames(5);
    EXPECT_EQ(piece->m_ItemDrop->m_ChainCount, 2) << "the chain holds while a piece falls into the cell";
    cell->m_DropAnim = false;
    // With the cell at rest the check lasts two more frames, and the third ends it and sets the
    // count back to 0.
    world.harness.runFrames(2);
    EXPECT_TRUE(piece->m_bDropCheck);
    world.harness.runFrames(1);
    EXPECT_FALSE(piece->m_bDropCheck);
    EXPECT_EQ(piece->m_ItemDrop->m_ChainCount, 0);
    EXPECT_EQ(piece->m_schedule_Co_DropAnimCheck, "1");
}

TEST_F(BlockTest, NeighboursAreTheFourScreenSidesOfTheSameBoard) {
    const AWBlock* piece = Cell(4, 4)->m_Item;
    for (auto [x, y] : {std::pair{4, 3}, std::pair{4, 5}, std::pair{3, 4}, std::pair{5, 4}})
        EXPECT_TRUE(piece->CheackNeighbor(Cell(x, y)->m_Item)) << x << "," << y;
    EXPECT_FALSE(piece->CheackNeighbor(Cell(5, 5)->m_Item));
    EXPECT_FALSE(piece->CheackNeighbor(Cell(4, 6)->m_Item));
    // By its coordinates (4, 3) would be a neighbour; it is refused because it lies on another
    // board.
    AWBoard* other = world.Build(kRedOnly);
    EXPECT_FALSE(piece->CheackNeighbor(BoardWorld::Cell(other, 4, 3)->m_Item));
}

}  // namespace
