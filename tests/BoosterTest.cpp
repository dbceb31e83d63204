#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "board/AWAutoPlay.h"
#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "eng/widgets/SkeletonAnimation.h"
#include "fixtures/board/PlaySupport.h"
#include "fixtures/board/StageInPlay.h"
#include "fixtures/ui/PopupLines.h"
#include "pieces/AWBlock.h"
#include "ui/AWUIGame.h"

namespace {

// The goal is more than the 81 cells of a board, so no single blast can clear the stage in the
// middle of a test.
const std::string kHead = "moves 30 0 0\ngoal Red 99\n";

class BoosterTest : public ::testing::Test {
protected:
    StageInPlay stage;
    AWBoard* board = nullptr;
    AWUIGame* screen = nullptr;

    void SetUp() override { ASSERT_TRUE(stage.Ready()) << stage.world.harness.lastFailure(); }
    // The automatic player is a singleton, so one left running would play on into the next test.
    void TearDown() override { AWAutoPlay::release(); }

    // Every test calls this before it uses board or screen, which are null until then.
    void Start(const std::string& grid = play::PatternGrid({}, kHead)) {
        ASSERT_TRUE(stage.Start(grid));
        board = stage.board;
        screen = board->m_UIGame;
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->m_pCurBoard, board);
    }
    static GameData* Data() { return AWGameManager::Instance()->m_pGameData; }
    static void SetStock(int item, int n) {
        Data()->m_vecItem[static_cast<size_t>(item)] = n;
        Data()->ApplyItem();
    }
    static int Stock(int item) { return Data()->m_vecItem[static_cast<size_t>(item)]; }
    // Loads a second GameData from the stored preferences, so it shows what was really saved and
    // not what the running game holds in memory.
    static int SavedStock(int item) {
        GameData disk;
        disk.LoadData_PlayerPrefs();
        return disk.m_nItemStock[item];
    }
    bool Targeting() const { return board->m_TouchState == TouchState::CashItem; }
    void Tap(int x, int y) { stage.world.harness.tap(play::CellPoint(board, x, y)); }
    // Gives a negative number when the board hasn't come to rest within 900 frames, 15 s of play.
    int Settle() {
        return stage.Run([this] { return board->m_StepType == StepType::Wait && play::Still(board); }, 900);
    }
};

TEST_F(BoosterTest, ButtonsShowTheStockUpToNinetyNine) {
    Start();
    struct Case {
        int stock;
        const char* shown;
    };
    // 99 is the highest number shown as it is; 120 shows "99" while the stock itself keeps its
    // value.
    for (const Case& c : {Case{0, "0"}, Case{7, "7"}, Case{99, "99"}, Case{120, "99"}}) {
        for (int item = 0; item < AWUIGame::kCashItemCount; ++item) {
            SCOPED_TRACE(std::to_string(c.stock) + " of booster " + std::to_string(item));
            Data()->m_vecItem[static_cast<size_t>(item)] = c.stock;
            screen->UpdateFromPopUp(0);
            AWUIGame::CashItemButton* record = screen->GetItemButton(static_cast<eCashItem>(item));
            ASSERT_TRUE(record && record->pButton && record->pCount);
            EXPECT_EQ(record->pCount->getString(), c.shown);
        }
    }
}

TEST_F(BoosterTest, TappingABoosterWithStockAimsItAndAnotherSwitchesTheAim) {
    Start();
    for (int item = 0; item < 3; ++item)
        SetStock(item, 3);
    // Goes through the button itself, so the click sound and the button's wiring are covered; the
    // later choices call CashItemSelect directly.
    ASSERT_TRUE(stage.world.harness.tapNode(screen->GetItemButton(eCashItem::CrossBomb)->pButton));
    EXPECT_EQ(screen->m_nSelectCashItem, 1);
    EXPECT_TRUE(Targeting());
    EXPECT_EQ(stage.Opens(), Opened(PopupType::InItemFire, 1));
    const auto& sounds = stage.world.harness.audioLog();
    EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [](const std::string& s) {
        return s.find("button_click") != std::string::npos;
    }));

    // The same booster again changes nothing; another one takes over the aim.
    screen->CashItemSelect(eCashItem::CrossBomb);
    // The log still holds a single opening, so choosing the same booster twice opened no second
    // spotlight.
    EXPECT_EQ(stage.Opens(), Opened(PopupType::InItemFire, 1));
    screen->CashItemSelect(eCashItem::Hammer);
    EXPECT_EQ(screen->m_nSelectCashItem, 0);
    EXPECT_TRUE(Targeting());

    // Dismissing the spotlight cancels the aim; nothing was spent.
    screen->UpdateFromPopUp(1);
    EXPECT_EQ(screen->m_nSelectCashItem, -1);
    EXPECT_FALSE(Targeting());
    for (int item = 0; item < 3; ++item)
        EXPECT_EQ(Stock(item), 3);
}

TEST_F(BoosterTest, AnAimLeftOpenDoesNotCarryIntoTheRetriedStage) {
    Start();
    SetStock(0, 3);
    screen->CashItemSelect(eCashItem::Hammer);
    ASSERT_EQ(screen->m_nSelectCashItem, 0);
    ASSERT_TRUE(stage.Retry());
    // The retry builds a new board, so the old pointer must not be used again. The screen stays
    // the same object, which is how an aim could carry over.
    board = stage.board;
    EXPECT_EQ(screen->m_nSelectCashItem, -1);
    EXPECT_TRUE(screen->m_bCashItemDone);
    screen->CashItemSelect(eCashItem::Hammer);
    EXPECT_EQ(screen->m_nSelectCashItem, 0);
    EXPECT_TRUE(Targeting());
}

TEST_F(BoosterTest, ABoosterWithoutStockOpensTheShopAndDoesNotAim) {
    Start();
    for (int item = 0; item < 3; ++item) {
        SCOPED_TRACE(item);
        SetStock(item, 0);
        // Closes the last booster's shop and empties the log, so that Opens shows only what this
        // choice opened.
        AWPopupSystem::Instance()->CloseAll();
        stage.fakes->log.clear();
        screen->CashItemSelect(static_cast<eCashItem>(item));
        EXPECT_EQ(stage.Opens(), Opened(PopupType::InShop, item));
        EXPECT_EQ(screen->m_nSelectCashItem, -1);
        EXPECT_FALSE(Targeting());
        EXPECT_EQ(Stock(item), 0);
        // The board's touch stays a swap touch.
        Tap(4, 4);
        // A booster wrongly aimed would have been spent by the tap and taken the stock below zero.
        EXPECT_EQ(Stock(item), 0);
        EXPECT_EQ(SavedStock(item), 0);
    }
}

TEST_F(BoosterTest, ATouchOnTheBoardUsesTheBoosterOnceAndPlayGoesOn) {
    struct Case {
        eCashItem item;
        int x, y;
    };
    Start();
    for (const Case& c : {Case{eCashItem::Hammer, 4, 4}, Case{eCashItem::CrossBomb, 8, 8},
                          Case{eCashItem::ColorThunder, 2, 3}}) {
        const int item = static_cast<int>(c.item);
        SCOPED_TRACE(item);
        SetStock(item, 2);
        int usedBefore[AWUIGame::kCashItemCount];
        // All three cases share one stage and its use counts add up, so each case compares with
        // the counts from before its own use.
        std::copy(std::begin(screen->m_nCashItemUseCount), std::end(screen->m_nCashItemUseCount), usedBefore);
        const int score = stage.boards->GetScore();
        screen->CashItemSelect(c.item);
        ASSERT_TRUE(Targeting());
        // The stand-in spotlight would hold the touch; the real one leaves the board free.
        AWPopupSystem::Instance()->CloseAll();
        stage.fakes->log.clear();
        Tap(c.x, c.y);
        // Spent and saved at the touch, before the show has played.
        EXPECT_EQ(Stock(item), 1);
        EXPECT_EQ(SavedStock(item), 1);
        EXPECT_EQ(screen->GetItemButton(c.item)->pCount->getString(), "1");
        EXPECT_EQ(screen->m_nSelectCashItem, -1);
        EXPECT_FALSE(Targeting());
        // The booster is spent but its show still runs; m_bCashItemDone turns true only when that
        // has ended.
        EXPECT_FALSE(screen->m_bCashItemDone);

        ASSERT_GE(stage.Run([this] { return screen->m_bCashItemDone; }, 300), 0);
        // The blast drops and refills pieces, and the next booster would be refused until the
        // board waits again.
        ASSERT_GE(Settle(), 0) << play::BusyCells(board);
        EXPECT_EQ(board->m_MatchState, MatchState::Playing);
        EXPECT_GT(stage.boards->GetScore(), score);
        EXPECT_FALSE(play::HasLine(board));
        for (int i = 0; i < AWUIGame::kCashItemCount; ++i)
            EXPECT_EQ(screen->m_nCashItemUseCount[i] - usedBefore[i], i == item ? 1 : 0) << i;
        EXPECT_EQ(Stock(item), 1);
        EXPECT_EQ(SavedStock(item), 1);
        // A booster is no move.
        EXPECT_EQ(board->MovesLeft(), 30);
    }
}

// The hammer's skeleton over the field while the show plays; null when none is there.
const eng::SkeletonAnimation* HammerShow(const AWBoard* board) {
    for (const eng::Node* child : board->m_GameField->getChildren())
        if (const auto* skeleton = dynamic_cast<const eng::SkeletonAnimation*>(child)) return skeleton;
    return nullptr;
}

TEST_F(BoosterTest, TheHammerSwingsFacingTheBoardsMiddleAndLeaves) {
    Start();
    SetStock(0, 5);
    // The middle column 4 goes with the left side: scale 1 for x = 1 and 4, mirrored to -1 for x =
    // 7.
    for (const auto& [x, facing] : {std::pair{1, 1.f}, std::pair{4, 1.f}, std::pair{7, -1.f}}) {
        SCOPED_TRACE(x);
        screen->CashItemSelect(eCashItem::Hammer);
        AWPopupSystem::Instance()->CloseAll();
        Tap(x, 2);
        const eng::SkeletonAnimation* show = HammerShow(board);
        ASSERT_NE(show, nullptr);
        EXPECT_EQ(show->getScaleX(), facing);
        EXPECT_EQ(show->getCurrentAnimationName(0), "hammer");
        // It stays for the swing and 0.15 s after the hit.
        stage.Frames(30);
        EXPECT_NE(HammerShow(board), nullptr);
        stage.Frames(20);
        EXPECT_EQ(HammerShow(board), nullptr);
        ASSERT_GE(Settle(), 0) << play::BusyCells(board);
    }
}

TEST_F(BoosterTest, BoostersAreRefusedUnlessTheBoardWaitsWithoutASwap) {
    struct Case {
        const char* name;
        // A plain function pointer, which the lambdas below can convert to because they capture
        // nothing.
        void (*set)(AWBoard*, bool on);
    };
    const Case cases[] = {
        {"a swap running", [](AWBoard* b, bool on) { b->m_bSwitching = on; }},
        {"pieces still moving",
         [](AWBoard* b, bool on) { b->m_StepType = on ? StepType::Matching : StepType::Wait; }},
    };
    Start();
    SetStock(0, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stage.fakes->log.clear();
        // The state is forced by hand and no frame is stepped in this test, so the board can't
        // change it before the check.
        c.set(board, true);
        screen->CashItemSelect(eCashItem::Hammer);
        EXPECT_EQ(screen->m_nSelectCashItem, -1);
        EXPECT_FALSE(Targeting());
        EXPECT_EQ(stage.Opens(), "");

        // Aimed while the board waited; the use comes during the condition.
        c.set(board, false);
        screen->CashItemSelect(eCashItem::Hammer);
        ASSERT_TRUE(Targeting());
        c.set(board, true);
        // Calls the use directly and not through a tap, so the refusal must come from the screen
        // and not from the board's touch handling.
        screen->CashItemUse(BoardWorld::Cell(board, 4, 4));
        EXPECT_EQ(Stock(0), 2);
        EXPECT_EQ(screen->m_nCashItemUseCount[0], 0);
        c.set(board, false);
        // Drops the aim that the refused use left standing, so the next case starts without one.
        screen->UpdateFromPopUp(1);
    }
}

TEST_F(BoosterTest, TheBoosterIgnoresCellsItCannotStrike) {
    // (4,0) is floor without a piece, and its column brings no new pieces.
    Start(play::PatternGrid({{{4, 0}, "_"}}, kHead + "spawn 0 1 2 3 5 6 7 8\n"));
    // Makes sure the cell is still bare once the stage has started; with a piece on it the checks
    // below would prove nothing.
    ASSERT_EQ(BoardWorld::Cell(board, 4, 0)->m_Item, nullptr);
    for (int item = 0; item < 3; ++item)
        SetStock(item, 1);

    // The colour thunder needs a colour: the aim stays.
    screen->CashItemSelect(eCashItem::ColorThunder);
    screen->CashItemUse(BoardWorld::Cell(board, 4, 0));
    EXPECT_EQ(Stock(2), 1);
    EXPECT_EQ(screen->m_nSelectCashItem, 2);
    EXPECT_TRUE(Targeting());
    // Cancels the thunder's aim so that the hammer starts from none.
    screen->UpdateFromPopUp(1);

    // Bare floor is no target for a touch.
    screen->CashItemSelect(eCashItem::Hammer);
    AWPopupSystem::Instance()->CloseAll();
    Tap(4, 0);
    EXPECT_EQ(Stock(0), 1);
    EXPECT_TRUE(Targeting());
}

TEST_F(BoosterTest, TheAutomaticPlayerUsesABoosterWithoutSpendingStock) {
    Start(play::PatternGrid({{{0, 4}, "P"}, {{1, 4}, "P"}, {{3, 4}, "P"}}, kHead));
    for (int item = 0; item < 3; ++item)
        SetStock(item, 4);
    AWAutoPlay* bot = AWAutoPlay::Instance();
    bot->Apply_Auto(true);
    bot->m_bUseBooster = true;
    // Stops at the first use of booster 1 or 2, or after 3600 frames, a minute of play.
    const int used = stage.Run(
        [this] { return screen->m_nCashItemUseCount[1] + screen->m_nCashItemUseCount[2] > 0; }, 60 * 60);
    ASSERT_GE(used, 0) << "no booster within a minute of play";
    // Switched off at once, so that no second booster follows while the first one finishes.
    bot->Apply_Auto(false);
    // The first use has to be a cross bomb or a colour thunder; the bot hasn't touched the hammer
    // by then.
    EXPECT_EQ(screen->m_nCashItemUseCount[0], 0);
    EXPECT_EQ(screen->m_nSelectCashItem, -1);
    // The bot waits for the booster to finish before its next turn.
    ASSERT_GE(stage.Run([this] { return screen->m_bCashItemDone; }, 300), 0);
    ASSERT_GE(Settle(), 0) << play::BusyCells(board);
    for (int item = 0; item < 3; ++item) {
        // The use counts went up but the stock did not go down, neither in memory nor in the saved
        // data, unlike a use by touch.
        EXPECT_EQ(Stock(item), 4);
        EXPECT_EQ(SavedStock(item), 4);
    }
}

}  // namespace
