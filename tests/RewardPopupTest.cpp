#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Trace.h"
#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "board/AWMission.h"
#include "eng/text/Label.h"
#include "fixtures/board/MixedPopups.h"
#include "fixtures/board/StageInPlay.h"
#include "fixtures/ui/PopupLines.h"
#include "pieces/AWBlock.h"
#include "platform/AWPlugin_AdMob.h"
#include "popups/ingame/AWPopupInItemFire.h"
#include "popups/ingame/AWPopupInOver.h"
#include "popups/lobby/AWPopupBomulBox.h"
#include "popups/lobby/AWPopupReward.h"
#include "tables/GameData.h"
#include "ui/AWUIGame.h"

namespace {

using Kind = AWPopupReward::Kind;
using Source = RewardType;

// What the reward popup is opened with: the video that paid for it.
void OpenReward(Source source) {
    AWPopupSystem::Instance()->Open(PopupType::Reward, static_cast<int>(source));
}

TEST(RewardDrawTest, EachSourceDrawsItsKindsWithTheBoundariesWhereTheyFall) {
    struct Case {
        Source source;
        int r;
        int kind;
    };
    const Case cases[] = {
        {Source::FailedRetry, 0, Kind::kFiveMoves},   {Source::FailedRetry, 39, Kind::kFiveMoves},
        {Source::FailedRetry, 40, Kind::kBomb},       {Source::FailedRetry, 41, Kind::kCrossLine},
        {Source::FailedRetry, 99, Kind::kCrossLine},  {Source::BalloonFirst, 44, Kind::kFiveMoves},
        {Source::BalloonFirst, 45, Kind::kBomb},      {Source::BalloonFirst, 46, Kind::kCrossLine},
        {Source::BalloonSecond, 0, Kind::kRainbow},   {Source::BalloonSecond, 49, Kind::kRainbow},
        {Source::BalloonSecond, 50, Kind::kBomb},     {Source::BalloonSecond, 51, Kind::kCrossLine},
        {Source::ResultItem, 0, Kind::kColorThunder}, {Source::ResultItem, 59, Kind::kColorThunder},
        {Source::ResultItem, 60, Kind::kCrossBomb},   {Source::ResultItem, 61, Kind::kHammer},
        {Source::ResultItem, 99, Kind::kHammer},      {Source::FreeGold, 50, Kind::kNone},
        {static_cast<Source>(10), 50, Kind::kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("source " + std::to_string(static_cast<int>(c.source)) + " r " + std::to_string(c.r));
        EXPECT_EQ(AWPopupReward::DrawKind(c.source, c.r, Kind::kNone), c.kind);
    }
    // Over every draw: the failed stage and the first balloons never give a rainbow, the
    // second balloon never five moves; the third balloon gives what it promised.
    for (int r = 0; r < 100; ++r) {
        EXPECT_NE(AWPopupReward::DrawKind(Source::FailedRetry, r, 0), Kind::kRainbow) << r;
        EXPECT_NE(AWPopupReward::DrawKind(Source::BalloonFirst, r, 0), Kind::kRainbow) << r;
        EXPECT_NE(AWPopupReward::DrawKind(Source::BalloonSecond, r, 0), Kind::kFiveMoves) << r;
        EXPECT_EQ(AWPopupReward::DrawKind(Source::BalloonThird, r, Kind::kRainbow), Kind::kRainbow) << r;
    }
    EXPECT_EQ(AWPopupReward::PictureOf(Kind::kCrossLine, 5), "x_white.png");
    EXPECT_EQ(AWPopupReward::PictureOf(Kind::kBomb, 0), "b_red.png");
    EXPECT_EQ(AWPopupReward::PictureOf(Kind::kFiveMoves, 0), "reward_move5.png");
}

// A stage in play with the real reward, bonus box and lost-stage popups.
class RewardPopupTest : public ::testing::Test {
protected:
    StageInPlay stage;
    MixedPopups<true, RealPopup<PopupType::Reward, AWPopupReward>,
                RealPopup<PopupType::BomulBox, AWPopupBomulBox>, RealPopup<PopupType::InOver, AWPopupInOver>>
        table{stage.Ready()};

    void SetUp() override {
        ASSERT_TRUE(stage.Ready()) << stage.world.harness.lastFailure();
        ASSERT_TRUE(stage.Start(play::PatternGrid({}, "moves 20 0 0\ngoal Red 99\n")));
    }
    static AWPopupSystem* Popups() { return AWPopupSystem::Instance(); }
    static AWPopupReward* Reward() { return dynamic_cast<AWPopupReward*>(Popups()->Get(PopupType::Reward)); }
    static AWPopupBomulBox* Box() {
        return dynamic_cast<AWPopupBomulBox*>(Popups()->Get(PopupType::BomulBox));
    }
    static GameData* Data() { return AWGameManager::Instance()->m_pGameData; }
    AWBoard* Board() const { return stage.boards->m_CurBoard; }
    // Cells whose piece is of this type.
    std::vector<const AWCell*> CellsOf(BlockType type) const {
        std::vector<const AWCell*> cells;
        for (const AWCell* cell : Board()->m_Cells)
            if (cell->m_Item && cell->m_Item->m_BlockType == type) cells.push_back(cell);
        return cells;
    }
};

// A balloon's prize: drawn in a colour in play, shown as "X 1", handed to the
// bonus box once, whether by the tap or by the 2 s timer after it.
TEST_F(RewardPopupTest, ABalloonsPrizeGoesToTheBonusBoxOnceAndLandsOnANormalCell) {
    for (bool tap : {true, false}) {
        SCOPED_TRACE(tap ? "tapped" : "left to its timer");
        Popups()->CloseAll();
        stage.Frames(30);
        OpenReward(Source::BalloonFirst);
        AWPopupReward* reward = Reward();
        const int kind = reward->GetKind();
        ASSERT_TRUE(kind == Kind::kCrossLine || kind == Kind::kBomb || kind == Kind::kFiveMoves) << kind;
        if (kind != Kind::kFiveMoves) {
            const auto value = static_cast<ColorType>(reward->GetColorIndex() + 1);
            EXPECT_NE(std::find(Board()->m_Colors.begin(), Board()->m_Colors.end(), value),
                      Board()->m_Colors.end());
        }
        if (tap) {
            stage.Frames(10);
            reward->Apply();
            EXPECT_TRUE(Popups()->IsOpen(PopupType::BomulBox));
        }
        stage.Frames(150);
        EXPECT_TRUE(reward->IsApplied());
        EXPECT_EQ(Box()->GetKind(), kind);
        EXPECT_EQ(Box()->GetColorIndex(), reward->GetColorIndex());
        // The box delivers in about 2 s and closes.
        ASSERT_GE(stage.Run([] { return !Popups()->IsOpen(PopupType::BomulBox); }, 300), 0);
    }
}

TEST_F(RewardPopupTest, APieceFromTheBoxReplacesANormalPieceInItsColour) {
    struct Case {
        int kind;
        BlockType type;
    };
    for (const Case& c : {Case{Kind::kCrossLine, BlockType::Line_C}, Case{Kind::kBomb, BlockType::Bomb},
                          Case{Kind::kRainbow, BlockType::Rainbow}}) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(stage.Retry());
        const size_t before = CellsOf(c.type).size();
        Box()->SetReward(c.kind, 2);
        Popups()->OpenEx(PopupType::BomulBox, 0);
        ASSERT_GE(stage.Run([] { return !Popups()->IsOpen(PopupType::BomulBox); }, 300), 0);
        const std::vector<const AWCell*> placed = CellsOf(c.type);
        ASSERT_EQ(placed.size(), before + 1);
        if (c.type != BlockType::Rainbow) {
            EXPECT_EQ(placed.back()->m_Item->m_ColorType, ColorType::GREEN);
        }
    }
}

TEST_F(RewardPopupTest, FiveMovesCountOnTheMovesLabelAndRaiseTheLimitOnceByFive) {
    const int moves = Board()->MovesLeft();
    AWUIGame* screen = Board()->m_UIGame;
    ASSERT_NE(screen, nullptr);
    Box()->SetReward(Kind::kFiveMoves, 0);
    Popups()->OpenEx(PopupType::BomulBox, 0);
    std::vector<std::string> shown;
    const int frames = stage.Run(
        [&] {
            const std::string now = screen->m_pMoveLabel->getString();
            if (!now.empty() && (shown.empty() || shown.back() != now)) shown.push_back(now);
            if (Board()->MovesLeft() != moves) {
                EXPECT_EQ(Board()->MovesLeft(), moves + 5) << "the limit moves once, by five";
            }
            return !Popups()->IsOpen(PopupType::BomulBox);
        },
        300);
    ASSERT_GE(frames, 0);
    EXPECT_EQ(Board()->MovesLeft(), moves + 5);
    std::vector<std::string> expected = {std::to_string(moves)};
    for (int i = 1; i <= 5; ++i)
        expected.push_back(std::to_string(moves + i));
    EXPECT_EQ(shown, expected);
}

// A prize won on the stage-failed popup waits for the retry, is delivered at
// its start once, and not again on the retry after.
TEST_F(RewardPopupTest, AFailedStagesPrizeArrivesOnceAtTheStartOfTheRetry) {
    Board()->m_Mission->MissionFailReason = AWMission::kFailNone;
    Board()->SetMatchState(MatchState::Over);
    stage.Frames(40);
    ASSERT_TRUE(Popups()->IsOpen(PopupType::InOver));
    OpenReward(Source::FailedRetry);
    const int kind = Reward()->GetKind();
    stage.Frames(150);
    EXPECT_TRUE(Reward()->IsApplied());
    EXPECT_FALSE(Popups()->IsOpen(PopupType::Reward));
    EXPECT_TRUE(Popups()->IsOpen(PopupType::InOver));
    EXPECT_TRUE(stage.boards->m_bOpenBomulBox);
    EXPECT_EQ(Box()->GetKind(), kind);
    int boxes = 0;
    vellora::setTraceEnabled(true);
    vellora::setTraceSink(
        [&boxes](const std::string& line) { boxes += line == TracedOpen(PopupType::BomulBox) ? 1 : 0; });
    ASSERT_TRUE(stage.Retry());
    EXPECT_FALSE(stage.boards->m_bOpenBomulBox);
    ASSERT_GE(stage.Run([] { return !Popups()->IsOpen(PopupType::BomulBox); }, 300), 0);
    if (kind == Kind::kFiveMoves) {
        EXPECT_EQ(Board()->MovesLeft(), 25);
    }
    ASSERT_TRUE(stage.Retry());
    stage.Frames(60);
    vellora::setTraceSink({});
    vellora::setTraceEnabled(false);
    EXPECT_EQ(boxes, 1) << "one box, at the first retry only";
}

TEST_F(RewardPopupTest, AResultsBoosterIsInTheStockAndTheSaveBeforeThePopupCloses) {
    const std::vector<int> before = Data()->m_vecItem;
    OpenReward(Source::ResultItem);
    const int entry = AWPopupReward::StockEntryOf(Reward()->GetKind());
    ASSERT_GE(entry, 0);
    EXPECT_EQ(Data()->m_vecItem[static_cast<size_t>(entry)], before[static_cast<size_t>(entry)] + 1);
    GameData disk;
    disk.LoadData_PlayerPrefs();
    EXPECT_EQ(disk.m_nItemStock[entry], before[static_cast<size_t>(entry)] + 1);
    AWUIGame::CashItemButton* record = Board()->m_UIGame->GetItemButton(static_cast<eCashItem>(entry));
    ASSERT_TRUE(record && record->pCount);
    EXPECT_EQ(record->pCount->getString(), std::to_string(before[static_cast<size_t>(entry)] + 1));
    stage.Frames(150);
    EXPECT_FALSE(Popups()->IsOpen(PopupType::Reward));
    EXPECT_FALSE(Popups()->IsOpen(PopupType::BomulBox)) << "a booster needs no box";
}

}  // namespace

namespace {

// The ways a bonus box (or the reward popup before it) can be closed before it is done.
enum class Way { None, BackKey, Spotlight, StageEnd, OtherPopup };

const char* WayName(Way way) {
    switch (way) {
        case Way::None:
            return "left to finish";
        case Way::BackKey:
            return "the back key";
        case Way::Spotlight:
            return "a booster's spotlight";
        case Way::StageEnd:
            return "the stage lost under it";
        case Way::OtherPopup:
            return "a popup that does not stack";
    }
    return "";
}

// The same stage with the popups that do not stack standing in for the rest, and the real
// spotlight: anything that opens closes the box, as in the game.
class BonusBoxCloseTest : public ::testing::Test {
protected:
    StageInPlay stage;
    MixedPopups<false, RealPopup<PopupType::Reward, AWPopupReward>,
                RealPopup<PopupType::BomulBox, AWPopupBomulBox>, RealPopup<PopupType::InOver, AWPopupInOver>,
                RealPopup<PopupType::InItemFire, AWPopupInItemFire>>
        table{stage.Ready()};
    int boxes = 0;

    void SetUp() override {
        ASSERT_TRUE(stage.Ready()) << stage.world.harness.lastFailure();
        ASSERT_TRUE(stage.Start(play::PatternGrid({}, "moves 20 0 0\ngoal Red 99\n")));
        vellora::setTraceEnabled(true);
        vellora::setTraceSink(
            [this](const std::string& line) { boxes += line == TracedOpen(PopupType::BomulBox) ? 1 : 0; });
    }
    void TearDown() override {
        vellora::setTraceSink({});
        vellora::setTraceEnabled(false);
    }
    static AWPopupSystem* Popups() { return AWPopupSystem::Instance(); }
    static AWPopupBomulBox* Box() {
        return dynamic_cast<AWPopupBomulBox*>(Popups()->Get(PopupType::BomulBox));
    }
    static GameData* Data() { return AWGameManager::Instance()->m_pGameData; }
    AWBoard* Board() const { return stage.boards->m_CurBoard; }
    int Rainbows() const {
        int n = 0;
        for (const AWCell* cell : Board()->m_Cells)
            n += cell->m_Item && cell->m_Item->m_BlockType == BlockType::Rainbow ? 1 : 0;
        return n;
    }
    // The stage as it waits again for a move, its popups and its back key at rest.
    void Fresh() {
        ASSERT_TRUE(stage.Retry());
        stage.Frames(40);
        boxes = 0;
    }
    void CloseBy(Way way) {
        switch (way) {
            case Way::None:
                break;
            case Way::BackKey:
                stage.world.harness.backKey();
                break;
            case Way::Spotlight:
                Data()->m_vecItem[0] = std::max(Data()->m_vecItem[0], 1);
                Board()->m_UIGame->ClickCallback_Item_1();
                break;
            case Way::StageEnd:
                Board()->m_Mission->MissionFailReason = AWMission::kFailNone;
                Board()->SetMatchState(MatchState::Over);
                break;
            case Way::OtherPopup:
                Popups()->Open(PopupType::InTutorial, 0);
                break;
        }
    }
};

// Each prize path, closed each way at each moment of the box's show (the closed box
// appearing, the prize rising, flying, the moves counting) or left alone: the stage gets
// its prize exactly once.
TEST_F(BonusBoxCloseTest, ThePrizeArrivesOnceWhateverClosesTheBoxAndWhen) {
    enum class Path { BalloonPiece, BalloonMoves, FailedStagePiece, FailedStageMoves };
    const struct {
        Path path;
        const char* name;
    } paths[] = {{Path::BalloonPiece, "a balloon's piece"},
                 {Path::BalloonMoves, "a balloon's five moves"},
                 {Path::FailedStagePiece, "a failed stage's piece at the retry"},
                 {Path::FailedStageMoves, "a failed stage's five moves at the retry"}};
    // Frames after the box opened; -1: while the reward popup still shows, before its hand-over.
    const int moments[] = {-1, 0, 10, 50, 95, 120};
    const Way ways[] = {Way::None, Way::BackKey, Way::Spotlight, Way::StageEnd, Way::OtherPopup};
    for (const auto& p : paths) {
        const bool moves = p.path == Path::BalloonMoves || p.path == Path::FailedStageMoves;
        const bool balloon = p.path == Path::BalloonPiece || p.path == Path::BalloonMoves;
        for (Way way : ways) {
            for (int moment : moments) {
                if ((way == Way::None) != (moment == 0)) continue;  // left alone: once is enough
                if (moment < 0 && !balloon) continue;  // a failed stage's prize waits without a popup
                SCOPED_TRACE(std::string(p.name) + ", " + WayName(way) + " at " + std::to_string(moment));
                Fresh();
                ASSERT_FALSE(HasFatalFailure());
                const int limit = Board()->MovesLeft();
                if (balloon) {
                    // The second balloon always gives a piece (a rainbow below 50), the third
                    // without a balloon promise five moves.
                    OpenReward(moves ? Source::BalloonThird : Source::BalloonSecond);
                    if (moment < 0) {
                        stage.Frames(30);
                        CloseBy(way);
                    }
                    ASSERT_GE(stage.Run([] { return Popups()->IsOpen(PopupType::BomulBox); }, 200), 0);
                    // Whatever piece was drawn comes as a rainbow, which no line can take away.
                    if (!moves) Box()->SetReward(AWPopupReward::kRainbow, 0);
                } else {
                    Board()->m_Mission->MissionFailReason = AWMission::kFailNone;
                    Board()->SetMatchState(MatchState::Over);
                    ASSERT_GE(stage.Run([] { return Popups()->IsOpen(PopupType::InOver); }, 200), 0);
                    OpenReward(Source::FailedRetry);
                    ASSERT_GE(stage.Run([] { return !Popups()->IsOpen(PopupType::Reward); }, 200), 0);
                    Box()->SetReward(moves ? AWPopupReward::kFiveMoves : AWPopupReward::kRainbow, 0);
                    // The retry as the stage-start goals popup ends it: the box opens now.
                    stage.boards->Retry_Stage();
                    Popups()->CloseAll();
                    stage.boards->StartGamePlay();
                }
                if (moment >= 0) {
                    ASSERT_TRUE(Popups()->IsOpen(PopupType::BomulBox));
                    stage.Frames(moment);
                    CloseBy(way);
                }
                stage.Frames(240);
                Board()->m_UIGame->UpdateFromPopUp(1);
                Popups()->CloseAll();
                stage.Frames(60);
                EXPECT_EQ(boxes, 1);
                EXPECT_FALSE(Popups()->IsOpen(PopupType::BomulBox));
                if (moves) {
                    // A retry starts from the stage's own moves.
                    EXPECT_EQ(Board()->MovesLeft(), (balloon ? limit : 20) + 5);
                    EXPECT_EQ(Board()->m_UIGame->m_pMoveLabel->getString(),
                              std::to_string(Board()->MovesLeft()));
                } else {
                    EXPECT_EQ(Rainbows(), 1);
                }
            }
        }
    }
}

// The result's free item is a booster: it is in the stock and the save as the reward popup
// opens, so however and whenever that popup goes it counts once and needs no box.
TEST_F(BonusBoxCloseTest, AResultsBoosterCountsOnceHoweverItsRewardPopupCloses) {
    const Way ways[] = {Way::None, Way::BackKey, Way::OtherPopup};
    for (Way way : ways) {
        for (int moment : {0, 30, 110}) {
            if (way == Way::None && moment != 0) continue;
            SCOPED_TRACE(std::string(WayName(way)) + " at " + std::to_string(moment));
            Fresh();
            ASSERT_FALSE(HasFatalFailure());
            const std::vector<int> before = Data()->m_vecItem;
            OpenReward(Source::ResultItem);
            auto* reward = dynamic_cast<AWPopupReward*>(Popups()->Get(PopupType::Reward));
            const auto entry = static_cast<size_t>(AWPopupReward::StockEntryOf(reward->GetKind()));
            ASSERT_LT(entry, before.size());
            stage.Frames(moment);
            CloseBy(way);
            stage.Frames(180);
            EXPECT_FALSE(Popups()->IsOpen(PopupType::Reward));
            std::vector<int> expected = before;
            ++expected[entry];
            EXPECT_EQ(Data()->m_vecItem, expected);
            GameData disk;
            disk.LoadData_PlayerPrefs();
            EXPECT_EQ(disk.m_nItemStock[entry], expected[entry]);
            EXPECT_EQ(boxes, 0);
            Popups()->CloseAll();
        }
    }
}

}  // namespace
