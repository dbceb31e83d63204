/*
 * Checks that a board full of matches comes to rest, and that the bookkeeping of bursts and combos
 * survives on the way. The first tests start play on boards that already hold lines and run frames
 * until nothing moves or until the guard on endless cascades steps in. The others call the board
 * or a single cell directly and look at the combo count, the sounds logged, the reports to the
 * goal and the piece left in the cell.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "board/AWMission.h"
#include "eng/base/Random.h"
#include "eng/render/Sprite.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWBlock.h"
#include "pieces/AWNormalBlock.h"
#include "services/RandomSeed.h"

namespace {

// Most frames a seeded board may take to come to rest; Settle answers with a negative number when
// it is still busy by then.
constexpr int kFrameBound = 1500;

class CascadeSettleTest : public ::testing::Test {
protected:
    BoardWorld world;
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }
};

TEST_F(CascadeSettleTest, SeededBoardsWithReadyMadeLinesSettle) {
    std::string rows = "cells\n";
    // The middle row has a hole at column 3, so pieces also have to settle around a cell that can
    // hold none.
    for (int y = 0; y < 9; ++y)
        rows += y == 4 ? "o o o . o o o o o\n" : "o o o o o o o o o\n";
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        // Seeding comes before Build, so that the board and the colours drawn after it come out
        // the same again for a seed that failed.
        eng::seedSharedRandom(seed);
        AWBoard* board = world.Build(rows);
        // Colours drawn without the repair leave lines all over the board.
        for (AWCell* cell : board->m_Cells) {
            // The hole has no piece to recolour.
            if (!cell->m_Item) continue;
            cell->m_Item->SetColor(static_cast<ColorType>(Random_Int(1, 5)));
            // The colour was changed outside play, so the cell has to be marked by hand or the
            // line it may now be in could go unnoticed.
            cell->m_MatchCheck = true;
        }
        // Without a line to start from, the board would be at rest already and the test would
        // prove nothing.
        ASSERT_TRUE(play::HasLine(board));
        play::StartPlay(world, board);
        const int frames = play::Settle(world, board, kFrameBound, true);
        ASSERT_GE(frames, 0) << "busy cells: " << play::BusyCells(board);
        EXPECT_FALSE(play::HasLine(board));
        for (const AWCell* cell : board->m_Cells) {
            // Every cell but the hole must have been refilled by the time the board is still.
            if (!cell->HasEmptyPanel()) {
                EXPECT_NE(cell->m_Item, nullptr) << cell->X << "," << cell->Y;
            }
        }
        EXPECT_EQ(board->m_Combo, 1);
        world.Remove(board);
    }
}

std::string OneColourGrid() {
    // With a weight on one colour alone, each refill brings the same colour again, so new lines
    // form for as long as matching goes on.
    std::string grid = "weights 1 0 0 0 0 0\ncells\n";
    for (int y = 0; y < 9; ++y)
        grid += "o o o o o o o o o\n";
    return grid;
}

// The build refuses such a stage; a board built past it must still end.
TEST_F(CascadeSettleTest, ACascadeOfOneColourLosesTheStageInsteadOfRunningForEver) {
    AWBoard* board = world.Build(OneColourGrid());
    ASSERT_TRUE(play::HasLine(board));
    for (AWCell* cell : board->m_Cells)
        cell->m_MatchCheck = true;
    play::StartPlay(world, board);
    // Each matching frame allowed takes a frame at least.
    const int bound = 20 * AWBoard::kMaxCascadeMatches;
    for (int frame = 0; !board->CascadeEnded() && frame < bound; ++frame)
        play::Frame(world, board);
    ASSERT_TRUE(board->CascadeEnded()) << "still cascading after " << bound << " frames";
    EXPECT_EQ(board->m_StepType, StepType::Fail);
    EXPECT_EQ(board->m_MatchState, MatchState::Over);
    EXPECT_EQ(board->m_Mission->MissionFailReason, AWMission::kFailCascade);
    // Nothing matches or refills any more.
    world.harness.runFrames(120);
    // The 120 frames before this let pieces already in motion land; the 120 after it must then add
    // nothing to the count.
    const int combo = board->m_Combo;
    world.harness.runFrames(120);
    EXPECT_EQ(board->m_Combo, combo);
    EXPECT_TRUE(play::Still(board)) << play::BusyCells(board);
}

// Bonus time refills with every colour, so only other content could keep its cascade going:
// the guard must then let bonus time finish, not fail a cleared stage.
TEST_F(CascadeSettleTest, ACascadeCutShortInBonusTimeStillEndsBonusTime) {
    AWBoard* board = world.Build(play::PatternGrid({}, "moves 3 0 0\n"));
    play::StartPlay(world, board);
    ASSERT_GE(play::Settle(world, board, 600, true), 0);
    board->SetMatchState(MatchState::BonusTime);
    // The loop runs one time more than the limit, because the limit itself is still allowed: with
    // a limit of 3, i goes 0, 1, 2, 3 and makes four calls.
    for (int i = 0; i <= AWBoard::kMaxCascadeMatches; ++i)
        board->CascadeMatched();
    ASSERT_TRUE(board->CascadeEnded());
    // The same guard that ends ordinary play with Fail must lead to Clear here and leave no reason
    // for failing.
    EXPECT_EQ(board->m_StepType, StepType::Clear);
    EXPECT_EQ(board->m_Mission->MissionFailReason, AWMission::kFailNone);
    EXPECT_TRUE(world.harness.runUntil([board] { return board->m_bBonusTimeDone; }, 600));
}

TEST_F(CascadeSettleTest, CombosCountLinesOfOneMoveAndResetWhenItSettles) {
    AWBoard* board = world.Build(play::PatternGrid());
    board->m_MatchState = MatchState::Playing;
    // The log already holds sounds from building the board, so only entries past this length are
    // looked at.
    const size_t before = world.harness.audioLog().size();
    for (int i = 0; i < 5; ++i)
        board->ComboPlus(true);
    std::vector<std::string> sounds;
    for (size_t i = before; i < world.harness.audioLog().size(); ++i)
        if (world.harness.audioLog()[i].find("combo") != std::string::npos)
            sounds.push_back(world.harness.audioLog()[i]);
    ASSERT_EQ(sounds.size(), 5u);
    // The sounds climb from combo1 to combo3 and then stay at combo4, so the fourth and fifth
    // calls play the same one.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NE(sounds[i].find(i < 3 ? "combo" + std::to_string(i + 1) : "combo4"), std::string::npos)
            << sounds[i];
    // The count starts at 1, not 0, so five lines bring it to 6, and showing the text puts it back
    // to 1.
    EXPECT_EQ(board->m_Combo, 6);
    board->ComboText();
    EXPECT_TRUE(board->m_bComboTextShow);
    EXPECT_EQ(board->m_Combo, 1);
    // Outside play the sounds still come but nothing is counted.
    board->m_MatchState = MatchState::BonusTime;
    board->ComboPlus(true);
    EXPECT_EQ(board->m_Combo, 1);
    // The flag is still true from the first text; with the count at 1 there is no combo to show
    // and the call must clear it.
    board->ComboText();
    EXPECT_FALSE(board->m_bComboTextShow);
}

// Counts its goal reports.
struct CountingBlock : AWNormalBlock {
    int reports = 0;
    // The base method is not called, so a report is counted here and does not reach the board's
    // mission.
    void MissionApply() override { ++reports; }
};

TEST_F(CascadeSettleTest, APieceTurningIntoASpecialReportsOnce) {
    AWBoard* board =
        world.Build(play::PatternGrid({{{2, 3}, "P"}, {{2, 4}, "P"}, {{2, 5}, "P"}, {{2, 6}, "P"}}));
    AWCell* cell = BoardWorld::Cell(board, 2, 4);
    // The piece is put together by hand in place of the one the board made. The test keeps the
    // reference that new gave it until the release at the end, so the counter can still be read
    // after the cell has moved on to another piece.
    auto* piece = new CountingBlock();
    ASSERT_TRUE(piece->init(0));
    piece->SetHandle(board);
    board->m_GameField->addChild(piece);
    cell->m_Item->Destroy();
    cell->m_Item = piece;
    piece->Init(false, cell, BlockType::Normal, ColorType::PURPLE, 0, false);
    piece->SetPos(cell->GetPos());

    // The kind to turn into has to be set before the burst, which reads it to leave a Line_X in
    // the cell instead of a gap.
    cell->m_NextBlockType = BlockType::Line_X;
    cell->Brust(false, 0.f, false, true);
    ASSERT_TRUE(world.harness.runUntil([cell] { return !cell->m_ItemBrusting; }, 60));
    // The piece both bursts and is replaced, and the two together must count as one piece towards
    // the goal.
    EXPECT_EQ(piece->reports, 1);
    ASSERT_NE(cell->m_Item, nullptr);
    EXPECT_EQ(cell->m_Item->m_BlockType, BlockType::Line_X);
    piece->removeFromParent();
    piece->release();
}

TEST_F(CascadeSettleTest, ALateBurstCompletionLeavesTheNewPieceAlone) {
    AWBoard* board = world.Build(play::PatternGrid());
    AWCell* cell = BoardWorld::Cell(board, 4, 4);
    cell->Brust(false, 0.f, false, true);
    // Makes sure the burst is still under way, since otherwise there would be no late completion
    // to test.
    ASSERT_TRUE(cell->m_ItemBrusting);
    // The cell gets another piece before the burst's end fires.
    AWBlock* fresh =
        cell->GenItem(false, BlockType::Normal, ColorType::GREEN, 0, false, false, false, false, 0);
    world.harness.runFrames(30);
    // The end of the old burst must not empty the cell, cut the new piece's link to it or hide its
    // sprite.
    EXPECT_EQ(cell->m_Item, fresh);
    EXPECT_EQ(fresh->m_Cell, cell);
    EXPECT_TRUE(fresh->isVisible() && fresh->m_Sprite && fresh->m_Sprite->isVisible());
    EXPECT_FALSE(cell->m_ItemBrusting);
}

}  // namespace
