#include <gtest/gtest.h>

#include <string>

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWMission.h"
#include "eng/text/Label.h"
#include "fixtures/board/LostStage.h"
#include "fixtures/ui/PopupLines.h"
#include "sdk/analytics/Analytics.h"
#include "ui/AWUISystem.h"

namespace {

class FailedPopupTest : public LostStageTest {
protected:
    // Loses the stage for a reason without a continue: popup 7 opens directly.
    AWPopupInOver* OpenFailed() {
        lost.Lose(AWMission::kFailNone, 2);
        EXPECT_TRUE(LostStage::Popups()->IsOpen(PopupType::InOver));
        return LostStage::Over();
    }
    static void SetStock(int a, int b, int c) {
        std::vector<int>& items = LostStage::Data()->m_vecItem;
        items[3] = a;
        items[4] = b;
        items[5] = c;
        LostStage::Data()->ApplyItem();
    }
    static int Events(const std::string& name) {
        int n = 0;
        for (const std::string& line : sdk::analytics::log().lines())
            if (line.rfind("event " + name + " ", 0) == 0) ++n;
        return n;
    }
};

TEST_F(FailedPopupTest, OpeningCountsOneFailedPlayWhicheverWayItCame) {
    struct Case {
        const char* name;
        int reason;
        int moves;
        void (*decline)();
    };
    const Case cases[] = {
        {"no continue for the reason", AWMission::kFailNone, 2, nullptr},
        {"the continue offer declined", AWMission::kFailMoves, 0,
         [] { LostStage::Continue()->ClickCallback_X(); }},
        {"the no-match notice closed", AWMission::kFailNoMove, 2,
         [] { LostStage::NoMatch()->ClickCallback_Exit(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SSD before = *StageInPlay::Record();
        sdk::analytics::resetForTests();
        lost.Lose(c.reason, c.moves);
        if (c.decline) {
            EXPECT_EQ(Events("level_fail"), 0);
            c.decline();
            lost.stage.Frames(30);
        }
        ASSERT_TRUE(LostStage::Popups()->IsOpen(PopupType::InOver));
        EXPECT_EQ(Events("level_play"), 1);
        EXPECT_EQ(Events("level_fail"), 1);
        EXPECT_EQ(StageInPlay::Record()->m_nTotalPlayCnt, before.m_nTotalPlayCnt + 1);
        EXPECT_EQ(StageInPlay::Record()->m_nTotalFailCnt, before.m_nTotalFailCnt + 1);
        EXPECT_EQ(StageInPlay::Saved().m_nTotalFailCnt, before.m_nTotalFailCnt + 1);
        LostStage::Popups()->CloseAll();
    }
}

TEST_F(FailedPopupTest, TogglesShowTheStockAndAnEmptyOneOpensTheShop) {
    SetStock(0, 7, 150);
    AWPopupInOver* over = OpenFailed();
    ASSERT_EQ(over->m_mapItem.size(), 3u);
    const char* shown[] = {"0", "7", "99"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(over->m_mapItem[3 + i]->pCount, nullptr);
        EXPECT_EQ(over->m_mapItem[3 + i]->pCount->getString(), shown[i]);
    }
    lost.log.clear();
    over->ClickCallback_Item(3);
    EXPECT_EQ(lost.Opens(), Opened(PopupType::InShop, 3));
    EXPECT_FALSE(over->m_bSelect[0]);

    over->ClickCallback_Item(4);
    EXPECT_TRUE(over->m_bSelect[1]);
    EXPECT_FALSE(over->m_mapItem[4]->pCount->isVisible());
    over->ClickCallback_Item(4);
    EXPECT_FALSE(over->m_bSelect[1]);
    EXPECT_TRUE(over->m_mapItem[4]->pCount->isVisible());
}

TEST_F(FailedPopupTest, RetryRebuildsTheStageOnceWithTheChosenBoostersAndKeepsTheStreak) {
    SetStock(3, 3, 3);
    AWBoard* lostBoard = lost.stage.boards->m_CurBoard;
    AWPopupInOver* over = OpenFailed();
    const int streak = StageInPlay::Record()->m_nFailCount;
    EXPECT_EQ(streak, 1);
    over->ClickCallback_Item(3);
    over->ClickCallback_Item(5);
    over->ClickCallback_Retry();
    over->ClickCallback_Retry();
    EXPECT_FALSE(LostStage::Popups()->IsOpen(PopupType::InOver));
    ASSERT_EQ(lost.stage.boards->m_Boards.size(), 1u);
    EXPECT_NE(lost.stage.boards->m_CurBoard, lostBoard);
    EXPECT_EQ(lost.stage.boards->m_FailCnt, 0);
    EXPECT_EQ(StageInPlay::Record()->m_nFailCount, streak);

    // Play starts when the goals popup goes; the chosen boosters are placed then, once each.
    LostStage::Popups()->CloseAll();
    lost.stage.boards->StartGamePlay();
    ASSERT_TRUE(lost.ResumesPlay());
    const std::vector<int>& items = LostStage::Data()->m_vecItem;
    EXPECT_EQ(items[3], 2);
    EXPECT_EQ(items[4], 3);
    EXPECT_EQ(items[5], 2);
}

TEST_F(FailedPopupTest, XLeavesForTheMapOnceAndGivesUpAWonPrize) {
    AWPopupInOver* over = OpenFailed();
    over->Build_Ads_To_Item("continue_bomb.png");
    EXPECT_TRUE(lost.stage.boards->m_bOpenBomulBox);
    over->ClickCallback_X();
    over->ClickCallback_X();
    EXPECT_FALSE(lost.stage.boards->m_bOpenBomulBox);
    ASSERT_GE(lost.stage.Run([] { return AWUISystem::GetPtr()->GetCurState() == UIState::MainMenu; }, 600),
              0);
    EXPECT_FALSE(LostStage::Popups()->IsOpen(PopupType::InOver));
}

TEST_F(FailedPopupTest, ALostStagePopupGoesWhenTheStageIsBuiltAgainUnderIt) {
    struct Case {
        const char* name;
        int reason;
        PopupType popup;
    };
    const Case cases[] = {
        {"the continue offer", AWMission::kFailMoves, PopupType::InContinue},
        {"the stage-failed popup", AWMission::kFailNone, PopupType::InOver},
        {"the no-match notice", AWMission::kFailNoMove, PopupType::InNoMatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lost.Lose(c.reason, 0);
        ASSERT_TRUE(LostStage::Popups()->IsOpen(c.popup));
        lost.stage.boards->Retry_Stage();
        lost.stage.Frames(1);
        EXPECT_FALSE(LostStage::Popups()->IsOpen(c.popup));
        LostStage::Popups()->CloseAll();
        lost.stage.boards->StartGamePlay();
        ASSERT_TRUE(lost.ResumesPlay());
    }
}

TEST_F(FailedPopupTest, InterstitialPacingByTheStagesRow) {
    struct Case {
        const char* name;
        int stage;
        int failures;
        bool shows;
        int failuresAfter;
    };
    const Case cases[] = {
        {"early stages never", 3, 9, false, 0},
        {"switch off resets the count", 10, 9, false, 0},
        {"before the fifth failure", 25, 4, false, 4},
        {"at the fifth failure", 25, 5, true, 0},
        {"every second failure late on", 500, 2, true, 0},
        {"no row for side sets", 10001, 9, false, 9},
    };
    AWPopupInOver* over = LostStage::Over();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lost.stage.boards->m_AdFailCnt = c.failures;
        EXPECT_EQ(over->IntersAds_Fail(c.stage), c.shows);
        EXPECT_EQ(lost.stage.boards->m_AdFailCnt, c.failuresAfter);
    }
}

}  // namespace
