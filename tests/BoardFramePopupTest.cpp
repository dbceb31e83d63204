/*
 * Checks how two popups laid over a running stage answer touches outside the board's frame. The
 * fixture starts a stage and fills the booster stock; the tests then open a popup, tap above and
 * below the frame at points taken from boardframe::Measure, and step frames to let a delayed close
 * run out. The booster spotlight has to close and drop the aim, while the board focus has to stay
 * until it is closed by call.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/AWGameManager.h"
#include "board/AWBoard.h"
#include "eng/core/Engine.h"
#include "eng/text/Label.h"
#include "fixtures/board/MixedPopups.h"
#include "fixtures/board/PlaySupport.h"
#include "fixtures/board/StageInPlay.h"
#include "popups/ingame/AWPopupBoardFrame.h"
#include "popups/ingame/AWPopupInBoardFocus.h"
#include "popups/ingame/AWPopupInItemFire.h"
#include "tables/GameData.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUIGame.h"

namespace {

// A stage in play with the real spotlight (21) and board focus (26).
class BoardFramePopupTest : public ::testing::Test {
protected:
    StageInPlay stage;
    // Must stay declared after stage: members are initialised in the order of declaration, and
    // this one reads stage.Ready().
    MixedPopups<false, RealPopup<PopupType::InItemFire, AWPopupInItemFire>,
                RealPopup<PopupType::InBoardFocus, AWPopupInBoardFocus>>
        table{stage.Ready()};
    AWBoard* board = nullptr;
    AWUIGame* screen = nullptr;

    void SetUp() override {
        ASSERT_TRUE(stage.Ready()) << stage.world.harness.lastFailure();
        ASSERT_TRUE(stage.Start(play::MovableGrid({}, "moves 30 0 0\ngoal Red 99\n")));
        board = stage.board;
        screen = board->m_UIGame;
        ASSERT_NE(screen, nullptr);
        GameData* data = AWGameManager::Instance()->m_pGameData;
        // Every booster needs stock, since choosing one without any opens the shop instead of the
        // spotlight.
        for (int item = 0; item < 3; ++item)
            data->m_vecItem[static_cast<size_t>(item)] = 3;
        data->ApplyItem();
    }
    static AWPopupSystem* Popups() { return AWPopupSystem::Instance(); }
    // Gives a point on the vertical middle line, with positive y upwards. In a visible area of 720
    // by 1280, y = 60 gives (360, 700).
    static eng::Vec2 FromCentre(float y) {
        const eng::Size visible = eng::Engine::instance().getView().getVisibleSize();
        return {visible.width / 2.f, visible.height / 2.f + y};
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            stage.world.harness.step(1.f / 60.f);
    }
};

TEST_F(BoardFramePopupTest, TheSpotlightShowsTheChosenBoosterAndATouchOffTheBoardCancelsIt) {
    const boardframe::Geometry g = boardframe::Measure();
    struct Case {
        const char* where;
        float y;            // from the visible centre
        int framesToClose;  // frames after the touch until the popup is gone
    };
    // Above closes after the delayed close (0.2 s), below at once.
    const Case cases[] = {{"above", g.topEdge + 60.f, 20}, {"below", g.bottomEdge - 40.f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        screen->CashItemSelect(eCashItem::ColorThunder);
        ASSERT_EQ(board->m_TouchState, TouchState::CashItem);
        ASSERT_TRUE(Popups()->IsOpen(PopupType::InItemFire));
        auto* spotlight = dynamic_cast<AWPopupInItemFire*>(Popups()->Get(PopupType::InItemFire));
        ASSERT_NE(spotlight, nullptr);
        ASSERT_NE(spotlight->Spot(), nullptr) << "the hole over the booster's button";
        // ColorThunder is booster 2, so the spot is expected at 211 + 221 = 432.
        EXPECT_FLOAT_EQ(spotlight->Spot()->getPositionX() - 221.f, AWPopupInItemFire::SpotX(2));
        stage.world.harness.tap(FromCentre(c.y));
        EXPECT_NE(board->m_TouchState, TouchState::CashItem) << "the aim is cancelled";
        EXPECT_EQ(screen->m_nSelectCashItem, -1);
        Frames(c.framesToClose);
        EXPECT_FALSE(Popups()->IsOpen(PopupType::InItemFire));
    }
    EXPECT_FLOAT_EQ(AWPopupInItemFire::SpotX(0), -37.f);
    EXPECT_FLOAT_EQ(AWPopupInItemFire::SpotX(1), 87.f);
    EXPECT_FLOAT_EQ(AWPopupInItemFire::SpotX(2), 211.f);
}

TEST_F(BoardFramePopupTest, TheBoardFocusShowsItsPromptAndNoTouchOnItsFramesClosesIt) {
    Popups()->Open(PopupType::InBoardFocus, 0);
    auto* focus = dynamic_cast<AWPopupInBoardFocus*>(Popups()->Get(PopupType::InBoardFocus));
    ASSERT_NE(focus, nullptr);
    ASSERT_NE(focus->Prompt(), nullptr);
    EXPECT_FALSE(focus->Prompt()->getString().empty());
    const boardframe::Geometry g = boardframe::Measure();
    // Waits after each tap as long as the spotlight's delayed close may take, so that a late close
    // would be noticed too.
    for (float y : {g.topEdge + 60.f, g.bottomEdge - 40.f}) {
        stage.world.harness.tap(FromCentre(y));
        Frames(20);
        EXPECT_TRUE(Popups()->IsOpen(PopupType::InBoardFocus));
    }
    Popups()->Close(PopupType::InBoardFocus);
    Frames(20);
    EXPECT_FALSE(Popups()->IsOpen(PopupType::InBoardFocus));
    // The pointer fetched before the close is used again here: closing has to clear the prompt,
    // and the popup object has to outlive it.
    EXPECT_EQ(focus->Prompt(), nullptr);
}

}  // namespace
