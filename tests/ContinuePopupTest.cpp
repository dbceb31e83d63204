/*
 * Loses stages on purpose and checks the popup that offers to continue for gold: its kind,
 * pictures and price, the payment, and what buying or declining does to the game. Most tests set
 * the gold or the failure count first, then lose with a chosen reason and number of moves, and
 * then click through the popup's callbacks. Gold is read both from memory and from the saved data.
 * The order matters, because the kind and price on show depend on what was set before the loss.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWMission.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "fixtures/board/LostStage.h"
#include "fixtures/save/HistoryFile.h"
#include "fixtures/ui/PopupLines.h"
#include "services/AWHistory.h"

namespace {

class ContinuePopupTest : public LostStageTest {
protected:
    // Looked up on each call, so it gives the current board even after a test has started the
    // stage again.
    AWBoard* Board() const { return lost.stage.boards->m_CurBoard; }
    // Saves at once, so the gold in memory and on disk agree before a purchase is tested.
    static void SetGold(int gold) {
        LostStage::Data()->m_nGold = gold;
        LostStage::Data()->SaveData_PlayerPrefs();
    }
    // Loads into a fresh object, so the result is what was written and not what the running game
    // holds in memory.
    static int SavedGold() {
        GameData disk;
        disk.LoadData_PlayerPrefs();
        return disk.m_nGold;
    }
};

TEST_F(ContinuePopupTest, ThePlayedOutLastMoveOffersMovesAtTheFirstPrice) {
    ASSERT_TRUE(lost.Start(1));
    // Here the stage is lost by a real drag, while the other tests call Lose. This covers the
    // whole path from the last move to the offer.
    lost.stage.world.harness.drag(play::CellPoint(Board(), 3, 4), play::CellPoint(Board(), 2, 4));
    ASSERT_GE(lost.stage.Run([] { return LostStage::Popups()->IsOpen(PopupType::InContinue); }, 900), 0);
    EXPECT_EQ(LostStage::Continue()->GetKind(), 0);
    EXPECT_EQ(LostStage::Continue()->GetPrice(), 300);
}

// The play history is off in the game: a failure writes nothing. Switched on, the offer
// records the failure with its reason and the goals still left.
TEST_F(ContinuePopupTest, TheOfferRecordsTheFailureInThePlayHistoryOnlyWhileItIsOn) {
    const HistoryFile file(AWHistory::kFailFile);
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        file.Remove();
        // History is on only around the loss and is switched off before any check can end the
        // test, so the setting does not leak into later tests.
        AWHistory::Instance()->SetEnable(on);
        lost.Lose(AWMission::kFailMoves, 0);
        AWHistory::Instance()->SetEnable(false);
        ASSERT_TRUE(LostStage::Popups()->IsOpen(PopupType::InContinue));
        // The failure streak (the first loss counts) sets the kind.
        const int kind = LostStage::Continue()->GetKind();
        LostStage::Popups()->CloseAll();
        if (!on) {
            EXPECT_FALSE(file.Exists());
            continue;
        }
        const std::vector<std::string> lines = file.Lines();
        ASSERT_EQ(lines.size(), 2u);
        const std::string& record = lines[1];
        EXPECT_EQ(record.substr(0, 2), "7,") << record;
        // The reason text is looked up from the kind because the kind moves on with the failures
        // counted in this loop.
        const std::string reason = AWHistory::GetString_FailReason(kind);
        const std::string difficulty = AWHistory::GetString_Difficulty(Board()->m_Level);
        // The commas on both sides make the search match whole fields, so "red 50" could not be
        // found inside a longer goal.
        EXPECT_NE(record.find("," + reason + ",red 50," + difficulty + ","), std::string::npos) << record;
    }
}

TEST_F(ContinuePopupTest, EachKindShowsItsPicturesAndThePriceFollowsTheStreak) {
    struct Case {
        const char* name;
        int streak;
        int reason;
        int moves;
        int kind;
        int pictures;
        int price;
    };
    // The price follows the streak alone: 300, 600, then 1000 for the third failure and later
    // ones, as the streak of 7 shows. The kind follows the streak only when moves ran out; for the
    // bear and the time bomb it depends on whether moves are left.
    const Case cases[] = {
        {"moves, first failure", 0, AWMission::kFailMoves, 0, 0, 1, 300},
        {"moves, second failure", 1, AWMission::kFailMoves, 0, 1, 2, 600},
        {"moves, third failure", 2, AWMission::kFailMoves, 0, 2, 3, 1000},
        {"bear with moves left", 7, AWMission::kFailBear, 3, 3, 0, 1000},
        {"bear on the last move", 0, AWMission::kFailBear, 0, 4, 1, 300},
        {"time bomb with moves left", 1, AWMission::kFailTimeBomb, 3, 5, 1, 600},
        {"time bomb on the last move", 2, AWMission::kFailTimeBomb, 0, 6, 2, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must be set before the loss, since the offer takes its price from this count when it
        // opens.
        StageInPlay::Record()->m_nFailCount = c.streak;
        lost.Lose(c.reason, c.moves);
        AWPopupInContinue* offer = LostStage::Continue();
        ASSERT_TRUE(LostStage::Popups()->IsOpen(PopupType::InContinue));
        EXPECT_EQ(offer->GetKind(), c.kind);
        EXPECT_EQ(offer->GetPrice(), c.price);
        // The guide text, the pictures and the continue button are the offer's own nodes.
        EXPECT_EQ(offer->m_vecOpenNodes.size(), static_cast<std::size_t>(c.pictures + 2));
        ASSERT_NE(offer->m_pContinueButton, nullptr);
        // Kind 3 is the one without pictures, and its button stands at a different height.
        EXPECT_FLOAT_EQ(offer->m_pContinueButton->getPositionY(), c.kind == 3 ? -61.f : -134.3f);
        LostStage::Popups()->CloseAll();
        // Nothing built for one opening outlives it, its label records included.
        EXPECT_TRUE(offer->m_vecOpenNodes.empty());
        // The one label record left does not belong to an opening, so the count stays at 1 through
        // all the cases instead of growing.
        EXPECT_EQ(offer->m_ListFontInfo.size(), 1u);
    }
}

TEST_F(ContinuePopupTest, BuyingNeedsTheWholePriceAndPaysOnce) {
    struct Case {
        const char* name;
        int gold;
        bool pays;
    };
    // The cases sit around the first price of 300: exactly 300 is enough and leaves 0, while 299
    // buys nothing.
    const Case cases[] = {
        {"plenty", 5000, true},
        {"exactly the price", 300, true},
        {"one short of the price", 299, false},
        {"none", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(lost.Start());
        // Clears the streak left by the case before, which keeps the price at 300 in every pass.
        StageInPlay::Record()->m_nFailCount = 0;
        SetGold(c.gold);
        lost.Lose(AWMission::kFailMoves, 0);
        ASSERT_TRUE(LostStage::Popups()->IsOpen(PopupType::InContinue));
        // Cleared after the offer has opened, so the log holds only what the clicks below open.
        lost.log.clear();
        // Two clicks in a row must count as one: 5000 gold becomes 4700, not 4400, and without
        // enough gold the shop opens a single time.
        LostStage::Continue()->ClickCallback_Continue();
        LostStage::Continue()->ClickCallback_Continue();
        const int expected = c.pays ? c.gold - 300 : c.gold;
        EXPECT_EQ(LostStage::Data()->m_nGold, expected);
        EXPECT_EQ(SavedGold(), expected);
        if (c.pays) {
            EXPECT_EQ(lost.Opens(), "");
            ASSERT_TRUE(lost.ResumesPlay());
            EXPECT_EQ(Board()->MovesLeft(), AWMission::kContinueMoves);
            // Closed 0.55 s after the payment, then the manager's delayed close.
            lost.stage.Frames(50);
            // At 60 frames a second 0.55 s is 33 frames, so the 50 frames leave 17 for the delayed
            // close.
            EXPECT_FALSE(LostStage::Popups()->IsOpen(PopupType::InContinue));
        } else {
            // The free-gold popup opens over the offer, which stays.
            EXPECT_EQ(lost.Opens(), Opened(PopupType::Shop));
            // Longer than the wait in the paid case, so an offer that was going to close would be
            // gone by now.
            lost.stage.Frames(60);
            EXPECT_TRUE(LostStage::Popups()->IsOpen(PopupType::InContinue));
            EXPECT_EQ(Board()->m_MatchState, MatchState::Over);
        }
        LostStage::Popups()->CloseAll();
    }
}

TEST_F(ContinuePopupTest, EachKindBoughtResumesPlayWithItsBonus) {
    struct Case {
        const char* name;
        int failuresSinceBuild;
        int reason;
        int moves;
        int movesAfter;
    };
    const Case cases[] = {
        {"moves", 0, AWMission::kFailMoves, 0, 5},
        {"moves and a bomb", 1, AWMission::kFailMoves, 0, 5},
        {"moves, a bomb and a rainbow", 2, AWMission::kFailMoves, 0, 5},
        {"the bear removed", 0, AWMission::kFailBear, 3, 3},
        {"the bear removed and moves", 0, AWMission::kFailBear, 0, 5},
        {"the time bombs reset", 0, AWMission::kFailTimeBomb, 3, 3},
        {"the time bombs reset and moves", 0, AWMission::kFailTimeBomb, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(lost.Start());
        // Enough for any of the prices, so gold plays no part in these cases.
        SetGold(10000);
        // The kind is steered here by the manager's own failure count, not by the saved record
        // that the price test sets.
        lost.stage.boards->m_FailCnt = c.failuresSinceBuild;
        AWMission* mission = Board()->m_Mission;
        // The flags are set as the matching failure would leave them. Buying has to clear them,
        // which is checked at the end of each case.
        mission->m_bBearEscape = c.reason == AWMission::kFailBear;
        mission->m_bTimeBombExplode = c.reason == AWMission::kFailTimeBomb;
        lost.Lose(c.reason, c.moves);
        ASSERT_TRUE(LostStage::Popups()->IsOpen(PopupType::InContinue));
        LostStage::Continue()->ClickCallback_Continue();
        ASSERT_TRUE(lost.ResumesPlay());
        // Moves are added only when none were left: the cases that failed with 3 moves go on with
        // 3, those with 0 get 5.
        EXPECT_EQ(Board()->MovesLeft(), c.movesAfter);
        EXPECT_FALSE(mission->m_bBearEscape);
        EXPECT_FALSE(mission->m_bTimeBombExplode);
    }
}

TEST_F(ContinuePopupTest, TheGoldCountsDownToTheExactAmountEvenOnLongFrames) {
    // Set before the loss, because the label takes its starting amount when the offer opens.
    SetGold(1000);
    lost.Lose(AWMission::kFailMoves, 0);
    AWPopupInContinue* offer = LostStage::Continue();
    ASSERT_NE(offer->m_pGoldLabel, nullptr);
    EXPECT_EQ(offer->m_pGoldLabel->getString(), "1,000");
    offer->ClickCallback_Continue();
    EXPECT_EQ(offer->m_pGoldLabel->getString(), "1,000");
    // The first frame of the count still shows the old gold.
    lost.stage.world.harness.step(0.25f);
    EXPECT_EQ(offer->m_pGoldLabel->getString(), "1,000");
    // A short second step lands inside the count, where the label must show neither the old nor
    // the new amount.
    lost.stage.world.harness.step(0.1f);
    const std::string midway = offer->m_pGoldLabel->getString();
    EXPECT_NE(midway, "1,000");
    EXPECT_NE(midway, "700");
    // A step far longer than the rest of the count must stop at 1000 - 300 = 700 and not run past
    // it.
    lost.stage.world.harness.step(1.0f);
    lost.stage.world.harness.step(1.0f / 60);
    EXPECT_EQ(offer->m_pGoldLabel->getString(), "700");
}

TEST_F(ContinuePopupTest, DecliningOpensTheStageFailedPopupInsteadOfTheOffer) {
    SetGold(5000);
    lost.Lose(AWMission::kFailMoves, 0);
    ASSERT_TRUE(LostStage::Popups()->IsOpen(PopupType::InContinue));
    // Declining costs nothing and does not resume play: the gold stays at 5000 and the board stays
    // in the Over state, with the failed popup in place of the offer.
    LostStage::Continue()->ClickCallback_X();
    lost.stage.Frames(30);
    EXPECT_TRUE(LostStage::Popups()->IsOpen(PopupType::InOver));
    EXPECT_FALSE(LostStage::Popups()->IsOpen(PopupType::InContinue));
    EXPECT_EQ(LostStage::Data()->m_nGold, 5000);
    EXPECT_EQ(Board()->m_MatchState, MatchState::Over);
}

}  // namespace
