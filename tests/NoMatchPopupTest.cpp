/*
 * Loses a stage because no move is left and follows the popups: the no-match popup opens alone,
 * and its exit leads to the failed popup.
 */
#include <gtest/gtest.h>

#include "board/AWBoardManager.h"
#include "board/AWMission.h"
#include "fixtures/board/LostStage.h"

namespace {

TEST(NoMatchPopupTest, NoMoveLeftOffersNoContinueAndItsXLeadsToTheFailedPopup) {
    LostStage lost;
    ASSERT_TRUE(lost.Ready()) << lost.stage.world.harness.lastFailure();
    ASSERT_TRUE(lost.Start());
    // Plenty of gold rules out a lack of it as the cause, and the last check would show any
    // spending.
    LostStage::Data()->m_nGold = 100000;
    lost.Lose(AWMission::kFailNoMove, 3);
    AWPopupSystem* popups = LostStage::Popups();
    EXPECT_TRUE(popups->IsOpen(PopupType::InNoMatch));
    EXPECT_FALSE(popups->IsOpen(PopupType::InContinue));
    EXPECT_FALSE(popups->IsOpen(PopupType::InOver));

    LostStage::NoMatch()->ClickCallback_Exit();
    lost.stage.Frames(30);
    EXPECT_FALSE(popups->IsOpen(PopupType::InNoMatch));
    EXPECT_TRUE(popups->IsOpen(PopupType::InOver));
    EXPECT_EQ(LostStage::Data()->m_nGold, 100000);
}

}  // namespace
