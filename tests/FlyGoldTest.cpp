#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "effects/AWParticle.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "fixtures/startup/LobbyGame.h"
#include "fixtures/startup/SimConf.h"
#include "popups/lobby/AWPopupDaily.h"
#include "popups/lobby/AWPopupFlyGold.h"
#include "popups/lobby/AWPopupShop.h"
#include "services/AWFontSystem.h"
#include "services/AWObjectPool.h"
#include "tables/GameData.h"
#include "ui/AWUIMainMenu.h"
#include "ui/AWUITime.h"

namespace {

std::string Commas(int n) { return AWFontSystem::ConvertToComma(std::to_string(n)); }

int SavedGold() {
    GameData disk;
    disk.LoadData_PlayerPrefs();
    return disk.m_nGold;
}

int32_t SavedDailyTime() {
    GameData disk;
    disk.LoadData_PlayerPrefs();
    return disk.m_nDailyTime;
}

size_t Saves(const std::vector<std::string>& trace) {
    return static_cast<size_t>(std::count_if(
        trace.begin(), trace.end(), [](const std::string& line) { return line.starts_with("save "); }));
}

// The real game on its stage map with every real popup.
class FlyGoldTest : public ::testing::Test {
protected:
    LobbyGame game;

    void SetUp() override { ASSERT_TRUE(game.Ready()); }
    AWUIMainMenu* Map() const {
        return dynamic_cast<AWUIMainMenu*>(game.Screens()->GetHandle(UIState::MainMenu));
    }
    AWPopupFlyGold* Fly() const {
        return dynamic_cast<AWPopupFlyGold*>(game.Popups()->Get(PopupType::FlyGold));
    }
    int Daily() const { return game.Manager()->m_nDailyGold; }
    // Lines "gold A -> B" of the trace since `from`.
    std::vector<std::string> GoldLines(size_t from) const {
        std::vector<std::string> lines;
        for (size_t i = from; i < game.trace.size(); ++i)
            if (game.trace[i].rfind("gold ", 0) == 0) lines.push_back(game.trace[i]);
        return lines;
    }
};

// However the flight ends, its gold is in the save exactly once, and the
// counter it flew to ends showing it.
TEST_F(FlyGoldTest, EachModePaysItsAmountOnceHoweverTheFlightEnds) {
    enum class End { Lands, BackKey, AnotherPopup, LeaveTheMap };
    struct Case {
        const char* what;
        int mode;
        End end;
        bool counterShown;  // the mode's counter is up to count it in
    };
    const Case cases[] = {
        {"map video, coins land", AWPopupFlyGold::kMapVideo, End::Lands, true},
        {"double daily, coins land", AWPopupFlyGold::kDailyDouble, End::Lands, true},
        {"daily, back key at once", AWPopupFlyGold::kDaily, End::BackKey, true},
        {"daily, closed by a popup that does not stack", AWPopupFlyGold::kDaily, End::AnotherPopup, true},
        {"map video, the map left mid-flight", AWPopupFlyGold::kMapVideo, End::LeaveTheMap, false},
        {"result coin without the result open", AWPopupFlyGold::kResultGold, End::Lands, false},
        {"free gold onto its popup", AWPopupFlyGold::kShopGold, End::Lands, true},
        {"free gold, back key at once", AWPopupFlyGold::kShopGold, End::BackKey, true},
        {"a mode that pays nothing", 7, End::Lands, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (game.Screens()->GetCurState() != UIState::MainMenu) {
            game.Manager()->OnChange();
            game.harness.runFrames(2);
        }
        game.Popups()->CloseAll();
        game.harness.runFrames(LobbyGame::kSettle);
        if (c.mode == AWPopupFlyGold::kShopGold) game.Open(PopupType::Shop);
        const int before = game.Data()->m_nGold;
        const int amount = AWPopupFlyGold::AmountOf(c.mode, Daily());
        const size_t from = game.trace.size();

        AWPopupFlyGold::Pay(c.mode);
        ASSERT_TRUE(game.Popups()->IsOpen(PopupType::FlyGold));
        EXPECT_EQ(game.Data()->m_nGold, before + amount) << "credited as the flight opens";
        switch (c.end) {
            case End::Lands:
                game.harness.advance(2.0);
                break;
            case End::BackKey:
                game.harness.runFrames(2);
                game.Back();
                break;
            case End::AnotherPopup:
                game.harness.runFrames(20);
                game.Open(PopupType::Setting);
                break;
            case End::LeaveTheMap:
                game.harness.runFrames(20);
                game.Manager()->SetStage(1, false, eCurrentStage_Mode::Main);
                game.Manager()->OnChange();
                break;
        }
        game.harness.advance(1.0);
        EXPECT_FALSE(game.Popups()->IsOpen(PopupType::FlyGold));
        EXPECT_EQ(game.Data()->m_nGold, before + amount);
        EXPECT_EQ(SavedGold(), before + amount);
        const std::vector<std::string> credited = GoldLines(from);
        if (amount > 0) {
            ASSERT_EQ(credited.size(), 1u);
            EXPECT_EQ(credited[0],
                      "gold " + std::to_string(before) + " -> " + std::to_string(before + amount));
        } else {
            EXPECT_TRUE(credited.empty());
        }
        if (!c.counterShown) continue;
        AWGoldTarget* counter =
            c.mode == 4
                ? static_cast<AWGoldTarget*>(dynamic_cast<AWPopupShop*>(game.Popups()->Get(PopupType::Shop)))
                : Map();
        EXPECT_EQ(counter->GoldCounter().Shown(), before + amount);
    }
}

TEST_F(FlyGoldTest, TheCounterShowsTheGoldArriveWithTheFirstCoin) {
    const int before = game.Data()->m_nGold;
    AWPopupFlyGold::Pay(AWPopupFlyGold::kMapVideo);
    const AWGoldCounter& counter = Map()->GoldCounter();
    // Every coin lands 0.35 + 0.1 + 0.5 + 0.03 k seconds after the opening.
    game.harness.advance(0.9);
    EXPECT_EQ(Fly()->Landed(), 0);
    EXPECT_EQ(counter.Shown(), before);
    game.harness.advance(0.1);
    EXPECT_GE(Fly()->Landed(), 1);
    EXPECT_TRUE(counter.IsCounting());
    EXPECT_LT(counter.Shown(), before + 300);
    // The count takes 0.5 s from the first landing (0.98 s); the last coin lands at 1.25 s.
    game.harness.advance(0.6);
    EXPECT_EQ(counter.Shown(), before + 300);
    EXPECT_EQ(Fly()->Landed(), AWCoinFlight::kCoins);
}

// A share reward that comes back while coins still fly is paid after them,
// not dropped.
TEST_F(FlyGoldTest, AFlightAskedForWhileOneIsUnderWayFliesAfterIt) {
    const int before = game.Data()->m_nGold;
    const size_t from = game.trace.size();
    AWPopupFlyGold::Pay(AWPopupFlyGold::kMapVideo);
    game.harness.runFrames(10);
    AWPopupFlyGold::Pay(AWPopupFlyGold::kDailyDouble);
    AWPopupFlyGold::Pay(AWPopupFlyGold::kDaily);
    EXPECT_EQ(Fly()->Queued(), 2);
    EXPECT_EQ(game.Data()->m_nGold, before + 300);
    game.harness.advance(6.0);
    EXPECT_EQ(Fly()->Queued(), 0);
    EXPECT_FALSE(game.Popups()->IsOpen(PopupType::FlyGold));
    const int total = 300 + 2 * Daily() + Daily();
    EXPECT_EQ(game.Data()->m_nGold, before + total);
    EXPECT_EQ(SavedGold(), before + total);
    EXPECT_EQ(GoldLines(from).size(), 3u);
    EXPECT_EQ(Map()->GoldCounter().Shown(), before + total);
}

// Popups are built when first opened, but the day's gold is drawn at start-up: a share on the
// map (paid as twice the day's gold) before the daily popup was ever opened pays it in full.
TEST_F(FlyGoldTest, AShareBeforeTheDailyPopupWasEverOpenedPaysTheDaysGold) {
    ASSERT_EQ(game.Popups()->m_mapPopup.count(PopupType::Daily), 0u) << "the daily popup is not built yet";
    EXPECT_NE(std::find(std::begin(AWGameManager::kDailyGold), std::end(AWGameManager::kDailyGold), Daily()),
              std::end(AWGameManager::kDailyGold));
    const int before = game.Data()->m_nGold;
    AWPopupFlyGold::Pay(1);
    game.harness.advance(3.0);
    EXPECT_EQ(SavedGold(), before + 2 * Daily());
}

// The gold shine (a pooled effect) and the coins go back to their pools whenever the
// flying gold or the all-clear popup closes, so that the next opening starts without them.
TEST_F(FlyGoldTest, TheShineAndTheCoinsGoBackWhenTheirPopupClosesAtAnyMoment) {
    AWObjectPool* pool = AWObjectPool::Instance();
    const int shine = AWObjectPool::Key(EffectKind::FlyGoldShine);
    game.Data()->m_nAllClearTaken = 1;
    for (PopupType type : {PopupType::FlyGold, PopupType::AllClear}) {
        // The shine lasts 1 s, the last coin lands at 1.25 s.
        for (int moment : {0, 1, 15, 45, 59, 70}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(type)) + " closed at frame " +
                         std::to_string(moment));
            const int shines = pool->GetUsage(shine).nInUse;
            const int coins = pool->GetSpriteUsage(AWCoinFlight::kFrame).nInUse;
            game.Popups()->Open(type, 0);
            game.harness.runFrames(moment);
            game.Popups()->Close(type);
            game.harness.runFrames(LobbyGame::kSettle);
            EXPECT_EQ(pool->GetUsage(shine).nInUse, shines);
            EXPECT_EQ(pool->GetSpriteUsage(AWCoinFlight::kFrame).nInUse, coins);
            const eng::Node* popup = game.Popups()->Get(type);
            EXPECT_TRUE(
                std::none_of(popup->getChildren().begin(), popup->getChildren().end(),
                             [](const eng::Node* child) { return child->getTag() == AWParticle::kTag; }));
        }
    }
}

// The daily reward -------------------------------------------------------------------------

class DailyPopupTest : public FlyGoldTest {
protected:
    AWPopupDaily* Popup() const { return dynamic_cast<AWPopupDaily*>(game.Popups()->Get(PopupType::Daily)); }
};

TEST(DailyRewardTest, ANewSavesFirstMapOpensItAndOkPaysTheDaysGoldOnce) {
    LobbyGame fresh;
    ASSERT_TRUE(fresh.Launch());
    fresh.Data()->m_nDailyTime = 0;
    ASSERT_TRUE(fresh.RunTo(UIState::MainMenu));
    fresh.harness.advance(1.0);
    ASSERT_EQ(fresh.Stack(), std::vector<PopupType>{PopupType::Daily});
    // A crash before OK lost the day's gold: the day was used up as the popup opened.
    EXPECT_EQ(fresh.Data()->m_nDailyTime, 0) << "not used up before its gold is paid";
    const size_t saves = Saves(fresh.trace);
    const int before = fresh.Data()->m_nGold;
    const int daily = fresh.Manager()->m_nDailyGold;
    auto* popup = dynamic_cast<AWPopupDaily*>(fresh.Popups()->Get(PopupType::Daily));
    EXPECT_EQ(popup->GetAmountLabel()->getString(), Commas(daily));
    ASSERT_TRUE(fresh.Tap("popup-1/ok", 5));
    EXPECT_FALSE(fresh.Popups()->IsOpen(PopupType::Daily)) << "closed at once";
    EXPECT_TRUE(fresh.Popups()->IsOpen(PopupType::FlyGold));
    fresh.Tap("popup-1/ok", 5);
    fresh.harness.advance(2.0);
    EXPECT_EQ(fresh.Data()->m_nGold, before + daily);
    EXPECT_EQ(SavedGold(), before + daily);
    EXPECT_EQ(fresh.Count("gold " + std::to_string(before) + " -> " + std::to_string(before + daily)), 1);
    // The day and its gold went to the disk together, in one save.
    EXPECT_EQ(fresh.Data()->m_nDailyTime, AWNowSeconds());
    EXPECT_EQ(SavedDailyTime(), AWNowSeconds());
    EXPECT_EQ(Saves(fresh.trace), saves + 1);
}

// The day is used up as the popup opens, so the back key must not throw its
// gold away: it takes it as OK does, once, even pressed again over the coins.
TEST_F(DailyPopupTest, TheBackKeyTakesTheDaysGoldOnce) {
    game.Open(PopupType::Daily);
    const int before = game.Data()->m_nGold;
    const size_t lines = game.trace.size();
    game.Back();
    EXPECT_FALSE(game.Popups()->IsOpen(PopupType::Daily));
    game.Back();
    game.harness.advance(2.0);
    EXPECT_EQ(game.Data()->m_nGold, before + Daily());
    EXPECT_EQ(SavedGold(), before + Daily());
    EXPECT_EQ(GoldLines(lines).size(), 1u);
}

// The day was used up when the popup opened and its gold paid on OK: a crash between the
// two saves lost the day's gold. Each way of taking it now uses the day up with the gold.
TEST_F(DailyPopupTest, EveryWayOfTakingTheDayUsesItUpWithItsGoldInOneSave) {
    const struct {
        const char* how;
        void (*take)(LobbyGame&);
        int times;  // the day's gold paid this many times
    } cases[] = {
        {"OK", [](LobbyGame& g) { g.Tap("popup-1/ok"); }, 1},
        {"the back key", [](LobbyGame& g) { g.Back(); }, 1},
        {"a watched video",
         [](LobbyGame& g) {
             g.Tap("popup-1/video");
             g.harness.advance(4.0);
         },
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        game.Data()->m_nDailyTime = 0;
        game.Data()->m_nProgress[0] = AWGameDefine::Instance()->m_nAdStartStage;
        game.Open(PopupType::Daily);
        EXPECT_EQ(game.Data()->m_nDailyTime, 0);
        const int before = game.Data()->m_nGold;
        const size_t saves = Saves(game.trace);
        c.take(game);
        game.harness.advance(2.0);
        EXPECT_FALSE(game.Popups()->IsOpen(PopupType::Daily));
        EXPECT_EQ(game.Data()->m_nGold, before + c.times * Daily());
        EXPECT_EQ(game.Data()->m_nDailyTime, AWNowSeconds());
        EXPECT_EQ(Saves(game.trace), saves + 1);
        EXPECT_EQ(SavedDailyTime(), AWNowSeconds());
        EXPECT_EQ(SavedGold(), before + c.times * Daily());
    }
}

TEST_F(DailyPopupTest, TheVideoButtonShowsFromTheRewardedStageAndOkMovesToTheMiddle) {
    struct Case {
        int progress;
        bool video;
        float okX;
    };
    for (const Case& c : {Case{14, false, 0.f}, Case{15, true, 113.6f}}) {
        SCOPED_TRACE(c.progress);
        game.Data()->m_nProgress[0] = c.progress;
        game.Open(PopupType::Daily);
        EXPECT_EQ(game.Listed("popup-1/video"), c.video);
        EXPECT_TRUE(game.Listed("popup-1/ok"));
        EXPECT_FLOAT_EQ(Popup()->GetOKButton()->getPositionX(), c.okX);
        game.Popups()->CloseAll();
    }
}

TEST_F(DailyPopupTest, OneRunOffersOneAmountEveryTime) {
    const int daily = Daily();
    EXPECT_NE(std::find(std::begin(AWGameManager::kDailyGold), std::end(AWGameManager::kDailyGold), daily),
              std::end(AWGameManager::kDailyGold));
    for (int i = 0; i < 2; ++i) {
        game.Open(PopupType::Daily);
        EXPECT_EQ(Popup()->GetAmountLabel()->getString(), Commas(daily));
        game.Popups()->CloseAll();
    }
}

// The double reward as a player gets it: the video button, the simulator's
// video and its trip, the popup closed at once and twice the gold flown in.
TEST_F(DailyPopupTest, AWatchedVideoPaysTwiceTheDayAndASkippedOneNothing) {
    for (const char* conf : {"ads.rewarded = watched\n", "ads.rewarded = skipped\n"}) {
        SCOPED_TRACE(conf);
        const bool watched = std::string(conf).find("watched") != std::string::npos;
        UseSimConf(conf);
        game.Data()->m_nProgress[0] = 15;
        game.Open(PopupType::Daily);
        const int before = game.Data()->m_nGold;
        game.harness.advance(1.0);  // the SDK has loaded its video
        ASSERT_TRUE(game.Tap("popup-1/video"));
        game.harness.advance(3.0);
        EXPECT_EQ(game.Popups()->IsOpen(PopupType::Daily), !watched);
        EXPECT_EQ(game.Data()->m_nGold, before + (watched ? 2 * Daily() : 0));
        EXPECT_EQ(SavedGold(), game.Data()->m_nGold);
        game.Popups()->CloseAll();
    }
}

}  // namespace
