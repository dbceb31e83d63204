#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWMission.h"
#include "drive/AWUIDump.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "fixtures/board/MixedPopups.h"
#include "fixtures/board/StageInPlay.h"
#include "fixtures/startup/LobbyGame.h"
#include "fixtures/startup/SimConf.h"
#include "fixtures/ui/DumpLines.h"
#include "platform/AWPlugin_AdMob.h"
#include "popups/ingame/AWPopupInContinue.h"
#include "popups/ingame/AWPopupInOver.h"
#include "popups/ingame/AWPopupInShop.h"
#include "popups/lobby/AWPopupFlyGold.h"
#include "popups/lobby/AWPopupShop.h"
#include "tables/GameData.h"
#include "ui/AWUIGame.h"

namespace {

GameData* Data() { return AWGameManager::Instance()->m_pGameData; }

// The gold and booster stock of the save file.
struct SavedWords {
    int gold;
    int stock[6];
};
SavedWords Saved() {
    GameData disk;
    disk.LoadData_PlayerPrefs();
    SavedWords words{disk.m_nGold, {}};
    std::copy(std::begin(disk.m_nItemStock), std::end(disk.m_nItemStock), words.stock);
    return words;
}

// The free-gold popup -------------------------------------------------------------------------

class FreeGoldTest : public ::testing::Test {
protected:
    LobbyGame game;
    void SetUp() override { ASSERT_TRUE(game.Ready()); }
    AWPopupShop* Shop() const { return dynamic_cast<AWPopupShop*>(game.Popups()->Get(PopupType::Shop)); }
};

TEST_F(FreeGoldTest, ItsVideoShowsFromTheRewardedStageAndNoInterstitialStartsWhileOpen) {
    AWPlugin_AdMob* ads = AWPlugin_AdMob::Instance();
    for (int progress : {14, 15}) {
        SCOPED_TRACE(progress);
        game.Data()->m_nProgress[0] = progress;
        ASSERT_TRUE(game.Tap("button-gold"));
        ASSERT_TRUE(game.Popups()->IsOpen(PopupType::Shop));
        EXPECT_EQ(game.Listed("popup-15/video"), progress >= 15);
        EXPECT_FALSE(ads->Check_interstitial());
        ASSERT_TRUE(game.Tap("popup-15/close", 60));
        EXPECT_FALSE(game.Popups()->IsOpen(PopupType::Shop));
        EXPECT_TRUE(ads->Check_interstitial());
    }
}

// Its video's 300 gold is the player's once, whether the popup stays for the
// count or is closed the moment the video is back.
TEST_F(FreeGoldTest, AWatchedVideoPays300OnceWhenThePopupStaysOrCloses) {
    UseSimConf("ads.rewarded = watched\n");
    game.Data()->m_nProgress[0] = 15;
    for (bool closeAtOnce : {false, true}) {
        SCOPED_TRACE(closeAtOnce ? "closed when the video is back" : "left open");
        game.Popups()->CloseAll();
        ASSERT_TRUE(game.Tap("button-gold"));
        game.harness.advance(1.0);  // the SDK has its video
        const int before = game.Data()->m_nGold;
        ASSERT_TRUE(game.Tap("popup-15/video"));
        ASSERT_TRUE(game.harness.runUntil([&] { return game.Popups()->IsOpen(PopupType::FlyGold); }, 300));
        if (closeAtOnce) game.Popups()->Close(PopupType::Shop);
        game.harness.advance(2.5);
        EXPECT_EQ(game.Data()->m_nGold, before + AWPopupFlyGold::kRewardGold);
        EXPECT_EQ(Saved().gold, before + AWPopupFlyGold::kRewardGold);
        if (!closeAtOnce) {
            EXPECT_EQ(Shop()->GoldCounter().Shown(), before + AWPopupFlyGold::kRewardGold);
        }
    }
}

// The booster shop in a stage -------------------------------------------------------------------

// A stage in play with the real shops and lost-stage popups.
class BoosterShopTest : public ::testing::Test {
protected:
    StageInPlay stage;
    MixedPopups<true, RealPopup<PopupType::InShop, AWPopupInShop>, RealPopup<PopupType::Shop, AWPopupShop>,
                RealPopup<PopupType::InContinue, AWPopupInContinue>,
                RealPopup<PopupType::InOver, AWPopupInOver>>
        table{stage.Ready()};

    void SetUp() override {
        ASSERT_TRUE(stage.Ready()) << stage.world.harness.lastFailure();
        ASSERT_TRUE(stage.Start(play::PatternGrid({}, "moves 20 0 0\ngoal Red 99\n")));
    }
    static AWPopupSystem* Popups() { return AWPopupSystem::Instance(); }
    static AWPopupInShop* Shop() { return dynamic_cast<AWPopupInShop*>(Popups()->Get(PopupType::InShop)); }
    static void SetStock(int entry, int n) {
        Data()->m_vecItem[static_cast<size_t>(entry)] = n;
        Data()->ApplyItem();
    }
    void Open(int entry) {
        Popups()->Open(PopupType::InShop, entry);
        stage.Frames(30);
    }
    bool Tap(const std::string& id) {
        const std::string line = dumplines::LineOf(AWDumpUI(), id);
        if (line.empty()) return false;
        stage.world.harness.tap(dumplines::TapPoint(line));
        return true;
    }
};

TEST_F(BoosterShopTest, ATappedBoosterWithoutStockOpensItsShop) {
    for (int entry = 0; entry < 3; ++entry) {
        SCOPED_TRACE(entry);
        Popups()->CloseAll();
        stage.Frames(30);
        SetStock(entry, 0);
        ASSERT_TRUE(Tap("button-booster-" + std::to_string(entry + 1)));
        stage.Frames(30);
        EXPECT_TRUE(Popups()->IsOpen(PopupType::InShop));
        EXPECT_EQ(Shop()->GetEntry(), entry);
        EXPECT_FALSE(Popups()->IsOpen(PopupType::InItemFire));
    }
}

// Each entry costs its price, and the whole price buys: the stock becomes 4,
// in the working copy and in the save, and a second tap before the shop has
// gone charges nothing. A gold short of the price leads to the free gold.
TEST_F(BoosterShopTest, EachEntrySellsFourForItsPriceOnceAndAShortGoldLeadsToFreeGold) {
    struct Case {
        int entry;
        int price;
    };
    const Case cases[] = {{0, 800}, {1, 2100}, {2, 1500}, {3, 300}, {4, 600}, {5, 900}};
    for (const Case& c : cases) {
        for (int gold : {c.price, c.price - 1}) {
            const bool buys = gold >= c.price;
            SCOPED_TRACE("entry " + std::to_string(c.entry) + " with " + std::to_string(gold) + " gold");
            Popups()->CloseAll();
            stage.Frames(30);
            table.log.clear();
            Data()->m_nGold = gold;
            SetStock(c.entry, 0);
            Open(c.entry);
            ASSERT_TRUE(Tap("popup-8/buy"));
            Tap("popup-8/buy");
            stage.Frames(5);
            EXPECT_EQ(Data()->m_nGold, buys ? 0 : gold);
            EXPECT_EQ(Saved().gold, buys ? 0 : gold);
            EXPECT_EQ(Data()->m_vecItem[static_cast<size_t>(c.entry)], buys ? 4 : 0);
            EXPECT_EQ(Saved().stock[c.entry], buys ? 4 : 0);
            EXPECT_EQ(Popups()->IsOpen(PopupType::Shop), !buys);
            stage.Frames(60);
            // Bought, the shop goes 0.55 s later; short, it waits under the free gold.
            EXPECT_EQ(Popups()->IsOpen(PopupType::InShop), !buys);
        }
    }
}

TEST_F(BoosterShopTest, AnInGameBoosterBoughtShowsItsNewCountAndTheGoldCountsDown) {
    SetStock(0, 0);
    Data()->m_nGold = 1000;
    Open(0);
    AWUIGame* screen = stage.board->m_UIGame;
    ASSERT_NE(screen, nullptr);
    Shop()->ClickCallback_Buy();
    AWUIGame::CashItemButton* record = screen->GetItemButton(eCashItem::Hammer);
    ASSERT_TRUE(record && record->pCount);
    EXPECT_EQ(record->pCount->getString(), "4");
    // The counter starts from the gold before the purchase and ends at the gold after it.
    EXPECT_EQ(Data()->m_nGold, 200);
    EXPECT_EQ(Shop()->GoldCounter().Shown(), 1000);
    stage.Frames(20);
    EXPECT_GT(Shop()->GoldCounter().Shown(), 200);
    EXPECT_LT(Shop()->GoldCounter().Shown(), 1000);
    stage.Frames(10);
    EXPECT_EQ(Shop()->GoldCounter().Shown(), 200);
}

// A pre-game booster bought from the stage-failed popup shows there at once,
// and is not picked for the retry by buying it.
TEST_F(BoosterShopTest, BuyingFromTheStageFailedPopupRefreshesItsCountsAndPicksNothing) {
    Data()->m_nGold = 5000;
    SetStock(4, 0);
    AWBoard* board = stage.boards->m_CurBoard;
    board->m_Mission->MissionFailReason = AWMission::kFailNone;
    board->SetMatchState(MatchState::Over);
    stage.Frames(40);
    auto* over = dynamic_cast<AWPopupInOver*>(Popups()->Get(PopupType::InOver));
    ASSERT_TRUE(Popups()->IsOpen(PopupType::InOver));
    over->ClickCallback_Item(4);
    stage.Frames(30);
    ASSERT_TRUE(Popups()->IsOpen(PopupType::InShop));
    EXPECT_FALSE(over->isVisible()) << "hidden under the shop";
    Shop()->ClickCallback_Buy();
    ASSERT_NE(over->m_mapItem[4]->pCount, nullptr);
    EXPECT_EQ(over->m_mapItem[4]->pCount->getString(), "4");
    EXPECT_FALSE(over->m_bSelect[1]);
    stage.Frames(60);
    EXPECT_FALSE(Popups()->IsOpen(PopupType::InShop));
    EXPECT_TRUE(over->isVisible());
}

}  // namespace
