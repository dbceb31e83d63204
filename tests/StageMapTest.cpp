#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/AWGameDefine.h"
#include "board/AWAutoPlay.h"
#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "drive/AWUIDump.h"
#include "eng/core/Engine.h"
#include "eng/platform/Device.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/text/RichText.h"
#include "eng/widgets/Button.h"
#include "eng/widgets/ScrollView.h"
#include "fixtures/startup/FakePopups.h"
#include "fixtures/startup/StartedGame.h"
#include "fixtures/ui/DumpLines.h"
#include "fixtures/ui/PopupLines.h"
#include "services/AWFontSystem.h"
#include "services/AWSoundManager.h"
#include "tables/GameData.h"
#include "ui/AWItemNode.h"
#include "ui/AWNodeFactory.h"
#include "ui/AWUIMainMenu.h"
#include "ui/AWUITime.h"

struct AWItemNodeTestAccess {
    // The texts of a banner's language-following labels, joined.
    static std::string BannerText(const AWItemNode& n) {
        std::string text;
        for (const eng::Node* label : n.m_pBannerText)
            if (const auto* rich = dynamic_cast<const eng::RichText*>(label))
                for (const eng::RichElementText* e : rich->getElements())
                    text += e->getText();
        return text;
    }
    static eng::Label* Number(const AWItemNode& n) { return dynamic_cast<eng::Label*>(n.m_pNumber); }
    static bool Active(const AWItemNode& n) { return n.m_bActive; }
    static bool StarShown(const AWItemNode& n, int i) { return n.m_pStar[i] && n.m_pStar[i]->isVisible(); }
};

struct AWUIMainMenuTestAccess {
    static eng::Label* GoldLabel(const AWUIMainMenu& m) { return m.m_pGoldLabel; }
    static eng::Sprite* Balloon(const AWUIMainMenu& m) { return m.m_pShareBalloon; }
    static eng::Button* Video(const AWUIMainMenu& m) { return m.m_pVideoButton; }
};

namespace {

using dumplines::LineOf;
using dumplines::TapPoint;

using Access = AWItemNodeTestAccess;

// The real game on its stage map, the first fade over; the daily reward was
// taken a moment ago so that nothing covers the map.
class StageMapTest : public ::testing::Test {
protected:
    StartedGame game;

    void SetUp() override {
        ASSERT_TRUE(game.Launch());
        ASSERT_TRUE(game.harness.runUntil([&] { return game.Manager()->m_bStartDone; }, 20));
        Data()->m_nDailyTime = AWNowSeconds();
        ASSERT_TRUE(game.RunTo(UIState::MainMenu));
        ASSERT_TRUE(game.harness.runUntil([&] { return !game.Screens()->IsFading(); }, 60));
    }

    static GameData* Data() { return AWGameManager::Instance()->m_pGameData; }
    AWUIMainMenu* Map() const {
        return dynamic_cast<AWUIMainMenu*>(game.Screens()->GetHandle(UIState::MainMenu));
    }
    AWItemNode* Node(int stage) const { return Map()->GetStageNodes()[static_cast<size_t>(stage - 1)]; }
    // Into stage 1 and back to the map, as the fade's dark points switch them.
    void Reopen() {
        game.Manager()->SetStage(1, false, eCurrentStage_Mode::Main);
        game.Manager()->OnChange();
        game.Popups()->CloseAll();
        game.Manager()->OnChange();
        game.harness.runFrames(2);
    }
    eng::Vec2 Centre(int stage) const {
        return TapPoint(LineOf(AWDumpUI(), "stage-" + std::to_string(stage)));
    }
};

TEST(StageMapGridTest, RowsBannersAndHeightFollowTheStageCount) {
    struct Case {
        int stages;
        int spacing;     // S
        int lastBanner;  // the 16th banner's row
        int firstRow;    // stage 1's row
        int lastRow;     // the last stage's row
        int lastColumn;
        float height;  // E
    };
    const Case cases[] = {
        {1, 1, 15, 16, 16, 0, 2'690.f},
        {30, 1, 15, 16, 23, 1, 3'740.f},
        {700, 12, 180, 1, 190, 3, 28'790.f},
    };
    StartedGame game;
    ASSERT_TRUE(game.LaunchToMap());
    int* count = &AWGameDefine::Instance()->m_nStageCount[0];
    const int shipped = *count;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stages);
        *count = c.stages;
        AWUIMainMenu* map = AWCreateNode<AWUIMainMenu>(0);
        ASSERT_NE(map, nullptr);
        map->Update_Scroll();
        EXPECT_FLOAT_EQ(map->GetInnerHeight(), c.height);
        std::vector<int> bannerRows;
        for (const AWItemNode* item : map->GetItems())
            if (item->GetType() == AWItemNode::Banner) bannerRows.push_back(item->m_nRow);
        ASSERT_EQ(bannerRows.size(), 16u);
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(bannerRows[static_cast<size_t>(k)], k * c.spacing);
        EXPECT_EQ(bannerRows.back(), c.lastBanner);
        const auto& nodes = map->GetStageNodes();
        ASSERT_EQ(static_cast<int>(nodes.size()), c.stages);
        EXPECT_EQ(nodes.front()->m_nRow, c.firstRow);
        EXPECT_EQ(nodes.front()->m_nCol, 0);
        EXPECT_EQ(nodes.back()->m_nRow, c.lastRow);
        EXPECT_EQ(nodes.back()->m_nCol, c.lastColumn);
        // The last row stands 150 points above the bottom of the content.
        EXPECT_FLOAT_EQ(nodes.back()->getPositionY(), 150.f);
        EXPECT_FLOAT_EQ(nodes.back()->getPositionX(), 105.f + 145.f * static_cast<float>(c.lastColumn));
        // No stage shares a row with a banner, and rows fill four at a time.
        for (size_t i = 0; i < nodes.size(); ++i) {
            EXPECT_EQ(std::count(bannerRows.begin(), bannerRows.end(), nodes[i]->m_nRow), 0) << i;
            EXPECT_EQ(nodes[i]->m_nCol, static_cast<int>(i % 4)) << i;
        }
    }
    *count = shipped;
}

TEST(StageMapGridTest, TheJumpCentresTheCurrentRowAndRestsAtTheEnds) {
    struct Case {
        const char* name;
        float y, view, height;
        float percent;
    };
    const Case cases[] = {
        {"first stage of 700", 28'790.f - 290.f, 884.f, 28'790.f, 0.f},
        {"middle", 14'395.f, 884.f, 28'790.f, 50.f},
        {"last stage of 700", 150.f, 884.f, 28'790.f, 100.f},
        {"no such stage", 0.f, 884.f, 28'790.f, 100.f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AWMapGrid::JumpPercent(c.y, c.view, c.height), c.percent, 1e-3) << c.name;
    // In between, the row lands near the middle of the view.
    const float e = 28'790.f, v = 884.f;
    for (float y : {2'000.f, 10'000.f, 20'000.f}) {
        const float viewBottom = (e - v) * (1.f - AWMapGrid::JumpPercent(y, v, e) / 100.f);
        EXPECT_NEAR(y - viewBottom, v / 2, v * 0.1f) << y;
    }
}

TEST_F(StageMapTest, TheMapShowsItsBarsButtonsAndTheStagesAroundTheCurrentOne) {
    const std::string dump = AWDumpUI();
    EXPECT_EQ(dump.rfind("screen 2\n", 0), 0u) << dump;
    for (const char* id : {"button-gold", "button-share", "button-settings", "button-sidesets",
                           "button-playgames", "button-exit"})
        EXPECT_NE(LineOf(dump, id), "") << id << "\n" << dump;
    EXPECT_NE(LineOf(dump, "stage-1").find("state=current stars=0"), std::string::npos) << dump;
    EXPECT_NE(LineOf(dump, "stage-2").find("state=locked"), std::string::npos) << dump;
    // Below the rewarded-offer stage there is no video button.
    EXPECT_EQ(LineOf(dump, "button-video"), "");
    EXPECT_EQ(AWItemNodeTestAccess::Number(*Node(7))->getString(), "7");
}

TEST_F(StageMapTest, NodesShowTheProgressStarsAndBoxesOfTheSave) {
    GameData* data = Data();
    data->m_nProgress[0] = 5;
    data->SSD_GetData(1)->m_nStar = 3;
    data->SSD_GetData(2)->m_nStar = 1;
    data->SSD_GetData(5)->m_nFirstClear = 1;  // stage 5 has a box in the reward table
    // A stage without a record shows no stars and its box as not taken.
    data->m_mapSSD.erase(10);
    Reopen();

    struct Case {
        int stage;
        int state;
        int stars;
        bool box;  // shown
    };
    const Case cases[] = {
        {1, AWItemNode::Cleared, 3, false}, {2, AWItemNode::Cleared, 1, false},
        {4, AWItemNode::Cleared, 0, false}, {5, AWItemNode::Current, 0, false},
        {6, AWItemNode::Locked, 0, false},  {10, AWItemNode::Locked, 0, true},
        {15, AWItemNode::Locked, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        const AWItemNode& node = *Node(c.stage);
        EXPECT_EQ(node.GetStageState(), c.state);
        EXPECT_EQ(node.GetStarCount(), c.stars);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Access::StarShown(node, i), i < c.stars) << "star " << i;
        EXPECT_EQ(node.IsGoldBoxShown(), c.box);
        EXPECT_EQ(node.GetButton()->isTouchEnabled(), c.state != AWItemNode::Locked);
    }
    const std::string dump = AWDumpUI();
    EXPECT_NE(LineOf(dump, "stage-1").find("state=cleared stars=3"), std::string::npos) << dump;
    EXPECT_NE(LineOf(dump, "stage-5").find("state=current"), std::string::npos) << dump;
    EXPECT_NE(LineOf(dump, "stage-6").find("state=locked"), std::string::npos) << dump;

    // A later opening with the same stars leaves them as they are; fewer stars follow the save.
    data->SSD_GetData(1)->m_nStar = 2;
    Reopen();
    EXPECT_EQ(Node(1)->GetStarCount(), 2);
    EXPECT_FALSE(Access::StarShown(*Node(1), 2));
}

TEST_F(StageMapTest, WithoutTheStageLockEveryStageLooksClearedAndTakesTaps) {
    // The switch is fixed for a run, so the map is one built while it is off.
    AWGameDefine::Instance()->m_bStageLock = false;
    AWUIMainMenu* map = AWCreateNode<AWUIMainMenu>(0);
    ASSERT_NE(map, nullptr);
    map->Open();
    for (int stage : {1, 2, 15, 30}) {
        const AWItemNode& node = *map->GetStageNodes()[static_cast<size_t>(stage - 1)];
        EXPECT_EQ(node.GetStageState(), AWItemNode::Cleared) << stage;
        EXPECT_TRUE(node.GetButton()->isTouchEnabled()) << stage;
        EXPECT_FALSE(node.IsGoldBoxShown()) << stage;
    }
    AWGameDefine::Instance()->m_bStageLock = true;
}

TEST_F(StageMapTest, ADragOnAStageScrollsAndATapStartsIt) {
    const eng::Vec2 at = Centre(1);
    ASSERT_GT(at.x, 0.f);
    const int clicks = game.Plays("button_click");
    game.harness.touchDown(at);
    game.harness.touchMove({at.x, at.y + 15.f});
    game.harness.touchMove({at.x, at.y + 30.f});
    game.harness.touchUp({at.x, at.y + 30.f});
    game.harness.runFrames(2);
    EXPECT_FALSE(game.Screens()->IsFading()) << "a drag starts nothing";
    EXPECT_EQ(game.Plays("button_click"), clicks + 1) << "the click still sounds where the touch ends";
    EXPECT_TRUE(Access::Active(*Node(1)));

    game.harness.runFrames(60);  // the content springs back and settles
    game.harness.tap(Centre(1));
    EXPECT_TRUE(game.Screens()->IsFading());
    EXPECT_EQ(game.Manager()->m_nStage, 1);
    EXPECT_FALSE(Access::Active(*Node(1)));
    ASSERT_TRUE(game.RunTo(UIState::Game, 120));
}

TEST_F(StageMapTest, TwoStagesTappedInOneFrameStartOneStageAndOneFade) {
    Data()->m_nProgress[0] = 3;
    Reopen();
    const eng::Vec2 a = Centre(2), b = Centre(3);
    const int entered = game.Count("ui-state 3");
    eng::InputQueue& input = game.harness.engine().getInputQueue();
    input.pushTouch(eng::InputEvent::Kind::TouchBegan, 0, a);
    input.pushTouch(eng::InputEvent::Kind::TouchBegan, 1, b);
    input.pushTouch(eng::InputEvent::Kind::TouchEnded, 0, a);
    input.pushTouch(eng::InputEvent::Kind::TouchEnded, 1, b);
    game.harness.runFrames(1);
    EXPECT_EQ(game.Manager()->m_nStage, 2);
    EXPECT_TRUE(game.Screens()->IsFading());
    // The node whose tap came second keeps it for the next showing.
    EXPECT_TRUE(Access::Active(*Node(3)));
    ASSERT_TRUE(game.RunTo(UIState::Game, 120));
    game.harness.runFrames(60);
    EXPECT_EQ(game.Count("ui-state 3"), entered + 1);
    EXPECT_EQ(game.Screens()->GetCurState(), UIState::Game);
    // Back on the map the tapped node stands as it did, its squash cut short by the fade undone.
    game.Manager()->OnChange();
    game.harness.runFrames(2);
    EXPECT_FLOAT_EQ(Node(2)->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(Node(2)->getScaleY(), 1.f);
}

TEST_F(StageMapTest, AStageTappedOnTheMapIsClearedAndItsMapButtonShowsTheNextOneOpen) {
    game.harness.tap(Centre(1));
    // The automatic player makes the moves; it plays without boosters, as the bot does.
    AWAutoPlay* bot = AWAutoPlay::Instance();
    bot->Apply_Auto(true);
    bot->m_bUseBooster = false;
    ASSERT_TRUE(game.RunTo(UIState::Game, 120));
    AWBoardManager* boards = AWBoardManager::Instance();
    ASSERT_TRUE(game.harness.runUntil(
        [&] { return boards->m_CurBoard && boards->m_CurBoard->m_MatchState == MatchState::Clear; }, 20'000));
    bot->Apply_Auto(false);
    std::string map;
    ASSERT_TRUE(
        game.harness.runUntil([&] { return !(map = LineOf(AWDumpUI(), "popup-4/map")).empty(); }, 3'000))
        << AWDumpUI();
    game.harness.tap(TapPoint(map));
    ASSERT_TRUE(game.RunTo(UIState::MainMenu, 200));
    ASSERT_TRUE(game.harness.runUntil([&] { return !game.Screens()->IsFading(); }, 60));

    const std::string dump = AWDumpUI();
    EXPECT_EQ(Data()->m_nProgress[0], 2);
    const std::string first = LineOf(dump, "stage-1");
    EXPECT_NE(first.find("state=cleared"), std::string::npos) << dump;
    EXPECT_EQ(first.find("stars=0"), std::string::npos) << "a clear earns at least one star\n" << dump;
    EXPECT_NE(LineOf(dump, "stage-2").find("state=current"), std::string::npos) << dump;
    EXPECT_NE(LineOf(dump, "stage-3").find("state=locked"), std::string::npos) << dump;
}

// The last main stage of the shipped table, played from the map by the
// automatic player: its Next opens the all-clear, which pays 1000 gold once
// (in the save too) and leads back to the map.
TEST_F(StageMapTest, TheLastMainStagesNextPaysTheAllClearOnceAndLeadsBackToTheMap) {
    const int last = AWGameDefine::Instance()->m_nStageCount[0];
    ASSERT_GT(last, 1);
    Data()->m_nProgress[0] = last;
    Data()->m_nAllClearTaken = 0;
    Reopen();
    const eng::Vec2 node = Centre(last);
    ASSERT_GT(node.x, 0.f) << AWDumpUI();
    game.harness.tap(node);
    AWAutoPlay* bot = AWAutoPlay::Instance();
    bot->Apply_Auto(true);
    bot->m_bUseBooster = false;
    ASSERT_TRUE(game.RunTo(UIState::Game, 120));
    AWBoardManager* boards = AWBoardManager::Instance();
    ASSERT_TRUE(game.harness.runUntil(
        [&] { return boards->m_CurBoard && boards->m_CurBoard->m_MatchState == MatchState::Clear; }, 20'000));
    bot->Apply_Auto(false);
    // The rate prompt may come over the result first; the player closes it.
    std::string next;
    ASSERT_TRUE(game.harness.runUntil(
        [&] {
            const std::string dump = AWDumpUI();
            if (const std::string rate = LineOf(dump, "popup-13/close"); !rate.empty())
                game.harness.tap(TapPoint(rate));
            return !(next = LineOf(dump, "popup-4/next")).empty();
        },
        3'000))
        << AWDumpUI();
    const int gold = Data()->m_nGold;
    const std::string paid = "gold " + std::to_string(gold) + " -> " + std::to_string(gold + 1000);
    game.harness.tap(TapPoint(next));
    ASSERT_TRUE(game.harness.runUntil([] { return !LineOf(AWDumpUI(), "popup-27/ok").empty(); }, 300))
        << AWDumpUI();
    EXPECT_EQ(Data()->m_nGold, gold + 1000);
    GameData disk;
    disk.LoadData_PlayerPrefs();
    EXPECT_EQ(disk.m_nGold, gold + 1000);
    EXPECT_EQ(disk.m_nAllClearTaken, 1);
    // Tapped once the player has seen it.
    game.harness.runFrames(30);
    game.harness.tap(TapPoint(LineOf(AWDumpUI(), "popup-27/ok")));
    ASSERT_TRUE(game.RunTo(UIState::MainMenu, 600));
    EXPECT_EQ(Data()->m_nGold, gold + 1000);
    EXPECT_EQ(game.Count(paid), 1);
}

TEST_F(StageMapTest, TheGoldCounterCountsCreditedGoldInOverHalfASecond) {
    AWUIMainMenu* map = Map();
    eng::Label* label = AWUIMainMenuTestAccess::GoldLabel(*map);
    Data()->m_nGold = 1000;
    map->Update_HaveGold();
    // Gold credited by a reward is held back until its coins land.
    Data()->AddGoid(300);
    map->GoldCounter().Hold(300);
    EXPECT_EQ(label->getString(), "1,000");
    map->Counting_Gold(300);
    game.harness.advance(0.25);
    const std::string half = label->getString();
    EXPECT_NE(half, "1,000");
    EXPECT_NE(half, "1,300");
    game.harness.advance(0.3);
    EXPECT_EQ(label->getString(), "1,300");
    EXPECT_EQ(Data()->m_nGold, 1300) << "the count credits nothing";
    EXPECT_EQ(game.Count("gold 1000 -> 1300"), 1);

    // A count asks for no more than is held, and leaving the map ends it at the gold held.
    Data()->AddGoid(50);
    map->GoldCounter().Hold(50);
    map->Counting_Gold(80);
    game.harness.advance(0.1);
    game.Manager()->SetStage(1, false, eCurrentStage_Mode::Main);
    game.Manager()->OnChange();
    EXPECT_EQ(label->getString(), "1,350");
    EXPECT_FALSE(map->GoldCounter().IsCounting());
    EXPECT_EQ(Data()->m_nGold, 1350);
}

TEST_F(StageMapTest, TheDailyAndShareChecksFireFrom86401SecondsOn) {
    struct Case {
        int32_t ago;
        bool fires;
    };
    const Case cases[] = {{86'400, false}, {86'528, true}};
    FakePopups fakes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ago);
        const int32_t now = AWNowSeconds();
        Data()->m_nDailyTime = now - c.ago;
        Data()->m_nShareTime = now - c.ago;
        fakes.log.clear();
        Reopen();
        game.harness.advance(0.2);
        EXPECT_EQ(fakes.Logged(Opened(PopupType::Daily)), c.fires);
        // Opening uses nothing up: the day goes with its gold.
        EXPECT_EQ(Data()->m_nDailyTime, now - c.ago);
        EXPECT_EQ(Map()->IsShareRewardAvailable(), c.fires);
        EXPECT_EQ(AWUIMainMenuTestAccess::Balloon(*Map())->isVisible(), c.fires);
        game.Popups()->CloseAll();
    }
    // A share with the reward on offer books it; one without clears the pending flag.
    eng::Device::instance().clearRequests();
    game.harness.tap(TapPoint(LineOf(AWDumpUI(), "button-share")));
    EXPECT_TRUE(game.Manager()->m_bShareReward);
    EXPECT_EQ(Data()->m_nShareTime, AWNowSeconds());
    ASSERT_EQ(eng::Device::instance().requests().size(), 1u);
    EXPECT_NE(eng::Device::instance().requests()[0].text.find(AWGameDefine::Instance()->m_strStorePage),
              std::string::npos);
    EXPECT_FALSE(Map()->IsShareRewardAvailable());
    game.harness.tap(TapPoint(LineOf(AWDumpUI(), "button-share")));
    EXPECT_FALSE(game.Manager()->m_bShareReward);
}

TEST_F(StageMapTest, TheVideoButtonShowsFromTheRewardedOfferStage) {
    for (int progress : {14, 15}) {
        Data()->m_nProgress[0] = progress;
        Reopen();
        EXPECT_EQ(LineOf(AWDumpUI(), "button-video") != "", progress >= 15) << progress;
    }
    // A cloud copy taken in while the map is shown: nodes and button follow without a new opening.
    Data()->m_nProgress[0] = 3;
    Map()->ReUpdate();
    EXPECT_EQ(LineOf(AWDumpUI(), "button-video"), "");
    EXPECT_EQ(Node(3)->GetStageState(), AWItemNode::Current);
    EXPECT_EQ(Node(4)->GetStageState(), AWItemNode::Locked);
}

TEST_F(StageMapTest, ALanguageChangeRewritesTheTopBannerAndKeepsTheSideSetTitles) {
    const std::vector<AWItemNode*>& items = Map()->GetItems();
    const AWItemNode& top = *items[0];
    const AWItemNode& side = *items[1];
    ASSERT_EQ(top.m_nRow, 0);
    const std::string english = Access::BannerText(top);
    EXPECT_NE(english.find("Welcome"), std::string::npos) << english;
    const size_t sideLabels = side.GetButton()->getChildrenCount();

    AWFontSystem::Instance()->Chage(eLanguage_DE);
    Map()->Update_Font();
    const std::string german = Access::BannerText(top);
    EXPECT_NE(german, english);
    EXPECT_NE(german.find("Willkommen"), std::string::npos) << german;
    EXPECT_EQ(side.GetButton()->getChildrenCount(), sideLabels) << "the side-set title stays as it is";
    // Nothing changes on a second pass in the same language.
    Map()->Update_Font();
    EXPECT_EQ(Access::BannerText(top), german);
    AWFontSystem::Instance()->Chage(eLanguage_EN);
}

TEST_F(StageMapTest, ButtonsOpenTheirPopups) {
    FakePopups fakes;
    struct Case {
        const char* id;
        std::string call;
    };
    const Case cases[] = {
        {"button-gold", Opened(PopupType::Shop)},        {"button-settings", Opened(PopupType::Setting)},
        {"button-sidesets", Opened(PopupType::Healing)}, {"button-playgames", Opened(PopupType::Google)},
        {"button-exit", Opened(PopupType::Exit)},        {"banner-", Opened(PopupType::Healing)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        fakes.log.clear();
        // Which side-set banners the first screen shows depends on how many stages the map lists: any serves.
        const std::string dump = AWDumpUI();
        const size_t at = dump.find(std::string("node ") + c.id);
        const std::string line = at == std::string::npos ? "" : dump.substr(at, dump.find('\n', at) - at);
        ASSERT_NE(line, "") << AWDumpUI();
        game.harness.tap(TapPoint(line));
        EXPECT_TRUE(fakes.Logged(c.call));
        game.Popups()->CloseAll();
        game.harness.runFrames(30);
    }
}

}  // namespace
