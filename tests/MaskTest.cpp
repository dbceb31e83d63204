/*
 * Builds boards from text grids and checks the clipping mask that paints the screen background
 * over their holes. The mask manager hands out a mask by type; each mask holds a stencil with one
 * tile per hole, a clipper under the game field and its own copy of the background. The tests read
 * these nodes right after the build, then switch the board in and out of play or add to the mask
 * by hand.
 */
#include <gtest/gtest.h>

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWCell.h"
#include "board/AWMask.h"
#include "board/AWMaskManager.h"
#include "eng/render/ClippingNode.h"
#include "eng/render/Sprite.h"
#include "fixtures/board/BoardWorld.h"
#include "pieces/AWPanel.h"

namespace {

// Nine rows of nine cells, where a dot is a hole. Counting from 0 at the top left, the holes are
// at 1,1, 4,3, 5,3 and 8,8, which is where the count of four below comes from.
constexpr const char* kHoles =
    "cells\n"
    "o o o o o o o o o\no . o o o o o o o\no o o o o o o o o\n"
    "o o o o . . o o o\no o o o o o o o o\no o o o o o o o o\n"
    "o o o o o o o o o\no o o o o o o o o\no o o o o o o o .\n";

class MaskTest : public ::testing::Test {
protected:
    BoardWorld world;
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }
};

TEST_F(MaskTest, WithoutWarpsOrBeltsOnlyTheHoleMaskStays) {
    AWBoard* board = world.Build(kHoles);
    AWMaskManager* masks = board->m_MaskManager;
    ASSERT_NE(masks, nullptr);
    EXPECT_EQ(masks->GetMaskHandle(Mask_Type::Floor), nullptr);
    // Asking for the missing mask adds no empty entry for later clears to trip on.
    EXPECT_EQ(masks->m_Masks.size(), 1u);
    AWMask* hole = masks->GetMaskHandle(Mask_Type::Hole);
    ASSERT_NE(hole, nullptr);
    // One stencil tile per hole, at the hole's place; drawn over the pieces.
    EXPECT_EQ(hole->m_Stencil->getChildrenCount(), 4u);
    EXPECT_EQ(hole->m_StencilByOwner.size(), 4u);
    const AWCell* cell = BoardWorld::Cell(board, 1, 1);
    // Stencil tiles are keyed by the panel that owns them, here the first panel of the hole's
    // cell.
    const eng::Sprite* tile = hole->m_StencilByOwner.at(cell->m_Panels.front());
    EXPECT_EQ(tile->getPosition(), (eng::Vec2{cell->GetPos().x, cell->GetPos().y}));
    EXPECT_EQ(hole->m_Clipper->getParent(), board->m_GameField);
    EXPECT_EQ(hole->m_Clipper->getLocalZOrder(), 100);
    EXPECT_EQ(hole->m_Clipper->getAlphaThreshold(), 0.5f);
    EXPECT_FALSE(hole->m_Clipper->isInverted());
}

TEST_F(MaskTest, MasksStayHiddenUntilTheirBoardComesIntoPlay) {
    AWBoard* board = world.Build(kHoles);
    AWMask* hole = board->m_MaskManager->GetMaskHandle(Mask_Type::Hole);
    EXPECT_FALSE(hole->m_Clipper->isVisible());
    // The argument says whether the board enters or leaves play; the mask follows it both ways.
    board->Change_SubStage(true);
    EXPECT_TRUE(hole->m_Clipper->isVisible());
    board->Change_SubStage(false);
    EXPECT_FALSE(hole->m_Clipper->isVisible());
}

TEST_F(MaskTest, TheClippedBackgroundLinesUpWithTheScreenBackground) {
    AWBoard* board = world.Build(kHoles);
    const AWMask* hole = board->m_MaskManager->GetMaskHandle(Mask_Type::Hole);
    const eng::Sprite* screen = AWBoardManager::Instance()->GetSprite_Background();
    ASSERT_NE(hole->m_Background, nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(hole->m_Background->getScale(), 2.f);
    // The two sprites hang under different parents, so their own positions cannot be compared.
    // Both origins are turned into world coordinates first, and a thousandth of a unit is allowed
    // for rounding.
    const eng::Vec2 copy = hole->m_Background->convertToWorldSpace({0.f, 0.f});
    const eng::Vec2 original = screen->convertToWorldSpace({0.f, 0.f});
    EXPECT_NEAR(copy.x, original.x, 1e-3f);
    EXPECT_NEAR(copy.y, original.y, 1e-3f);
}

TEST_F(MaskTest, AnOwnerKeepsItsFirstStencilSprite) {
    AWBoard* board = world.Build(kHoles);
    AWMask* hole = board->m_MaskManager->GetMaskHandle(Mask_Type::Hole);
    AWPanel* owner = BoardWorld::Cell(board, 1, 1)->m_Panels.front();
    eng::Sprite* first = hole->m_StencilByOwner.at(owner);
    // The four holes gave four tiles, so one more for the same owner makes five children while the
    // owner's entry still points at the first.
    hole->Add(owner, "grid_1.png", {5.f, 5.f}, 1.f, "panel/");
    EXPECT_EQ(hole->m_Stencil->getChildrenCount(), 5u) << "the second sprite is drawn";
    EXPECT_EQ(hole->m_StencilByOwner.at(owner), first) << "but does not replace the recorded one";

    // The pair is ordered: adding 2,3 does not make 3,2 known.
    hole->Add_Coords(2, 3);
    EXPECT_TRUE(hole->Find_Coords(2, 3));
    EXPECT_FALSE(hole->Find_Coords(3, 2));
}

TEST_F(MaskTest, ABoardWithoutHolesHasAnEmptyStencil) {
    AWBoard* board = world.Build(
        "cells\n"
        "o o o o o o o o o\no o o o o o o o o\no o o o o o o o o\n"
        "o o o o o o o o o\no o o o o o o o o\no o o o o o o o o\n"
        "o o o o o o o o o\no o o o o o o o o\no o o o o o o o o\n");
    // The hole mask is made even when the grid has no dot, so callers get a mask with nothing to
    // cut and not a null.
    const AWMask* hole = board->m_MaskManager->GetMaskHandle(Mask_Type::Hole);
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(hole->m_Stencil->getChildrenCount(), 0u);
}

}  // namespace
