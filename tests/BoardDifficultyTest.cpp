/*
 * Checks how the failure streak stored for a stage sets the difficulty of its boards, and how
 * colours are drawn from the resulting weights. A test writes the streak into the game's record
 * and then builds, since the level, the move limit and the colour tables are set up during the
 * build. The later tests cover the limit on moves, weights of zero, drawing a different colour,
 * and stages with more than one board.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/AWGameManager.h"
#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWCell.h"
#include "board/AWMission.h"
#include "fixtures/board/BoardWorld.h"
#include "pieces/AWBlock.h"
#include "tables/GameData.h"
#include "tables/SSD.h"

namespace {

constexpr const char* kCells =
    "cells\n"
    "o o o o o o o o o\no o o o o o o o o\no o o o o o o o o\n"
    "o o o o o o o o o\no o o o o o o o o\no o o o o o o o o\n"
    "o o o o o o o o o\no o o o o o o o o\no o o o o o o o o\n";

std::string Stage(const std::string& head) { return head + kCells; }

class BoardDifficultyTest : public ::testing::Test {
protected:
    BoardWorld world;
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }

    // Returns the game's own record and not a copy, so a streak written through it counts for the
    // next build.
    SSD* Record(int stage) { return AWGameManager::Instance()->m_pGameData->SSD_GetData(stage); }
};

TEST_F(BoardDifficultyTest, TheFailureStreakPicksTheWeightRowAndTheMoveLimit) {
    const std::string stage = Stage(
        "moves 20 4 6\n"
        "weights 10 10 10 0 0 0\n"
        "weights.normal 0 10 10 10 0 0\n"
        "weights.easy 0 0 10 10 10 0\n");
    struct Case {
        int streak;
        int level;
        int moves;
        std::vector<ColorType> colors;
    };
    // The move numbers add up: level 0 has 20, level 1 has 20 + 4 = 24, and level 2 has 20 + 4 + 6
    // = 30. Level 1 starts at a streak of 3 and level 2 at 5, so the cases stand on both sides of
    // each step.
    const Case cases[] = {
        {0, 0, 20, {ColorType::RED, ColorType::YELLOW, ColorType::GREEN}},
        {2, 0, 20, {ColorType::RED, ColorType::YELLOW, ColorType::GREEN}},
        {3, 1, 24, {ColorType::YELLOW, ColorType::GREEN, ColorType::BLUE}},
        {4, 1, 24, {ColorType::YELLOW, ColorType::GREEN, ColorType::BLUE}},
        {5, 2, 30, {ColorType::GREEN, ColorType::BLUE, ColorType::PURPLE}},
        {50, 2, 30, {ColorType::GREEN, ColorType::BLUE, ColorType::PURPLE}},
    };
    SSD* record = Record(1);
    ASSERT_NE(record, nullptr);
    for (const Case& c : cases) {
        record->m_nFailCount = c.streak;
        AWBoard* board = world.Build(stage, 1);
        EXPECT_EQ(board->m_Level, c.level) << "streak " << c.streak;
        EXPECT_EQ(board->m_TableStage->limit_Move, c.moves) << "streak " << c.streak;
        EXPECT_EQ(board->m_Colors, c.colors) << "streak " << c.streak;
        // Colours without weight are left out of the table, so three weights of 10 give the
        // running sums 10, 20 and 30 in each row.
        EXPECT_EQ(board->m_ColorCumWeights, (std::vector<int>{10, 20, 30})) << "streak " << c.streak;
        EXPECT_EQ(board->m_ColorWeightSum, 30);
        world.Remove(board);
    }
}

// What the difficulties, continues and bonuses add never takes the count past what a stage can use.
TEST_F(BoardDifficultyTest, MovesLeftStayWithinTheStageBounds) {
    struct Case {
        const char* moves;
        int streak;
        int continues;  // each adds five moves
        int left;
    };
    // The cap is 999. The first case would add up to 2997, the third to 997 + 5 = 1002 and the
    // last to 990 + 15 = 1005, so all three stop there. The second comes to 600 + 300 = 900 and
    // stays as it is, which shows that sums below the cap are not cut.
    const Case cases[] = {
        {"moves 999 999 999\n", 5, 0, 999},
        {"moves 600 300 300\n", 3, 0, 900},
        {"moves 997 0 0\n", 0, 1, 999},
        {"moves 990 0 0\n", 0, 3, 999},
    };
    SSD* record = Record(1);
    ASSERT_NE(record, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.moves) + " streak " + std::to_string(c.streak));
        record->m_nFailCount = c.streak;
        AWBoard* board = world.Build(Stage(c.moves), 1);
        for (int i = 0; i < c.continues; ++i)
            board->m_Mission->ContinueBonus(0);
        EXPECT_EQ(board->MovesLeft(), c.left);
        world.Remove(board);
    }
}

TEST_F(BoardDifficultyTest, AColourWithoutWeightIsNeverDrawn) {
    AWBoard* board = world.Build(Stage("weights 5 0 5 0 0 5\n"));
    EXPECT_EQ(board->m_Colors, (std::vector<ColorType>{ColorType::RED, ColorType::GREEN, ColorType::ORANGE}));
    EXPECT_EQ(board->m_ColorCumWeights, (std::vector<int>{5, 10, 15}));
    // Three equal weights make it practically impossible for 300 draws to miss a colour, so the
    // exact set can be compared.
    std::set<ColorType> drawn;
    for (int i = 0; i < 300; ++i)
        drawn.insert(board->DrawColor(ColorType::None));
    EXPECT_EQ(drawn, (std::set<ColorType>{ColorType::RED, ColorType::GREEN, ColorType::ORANGE}));
    // The pieces of the build draw the same way.
    for (const AWCell* cell : board->m_Cells)
        EXPECT_TRUE(drawn.count(cell->m_Item->m_ColorType)) << cell->X << "," << cell->Y;
}

TEST_F(BoardDifficultyTest, ARowOfZerosFallsBackToEqualWeights) {
    AWBoard* board = world.Build(Stage("weights 0 0 0 0 0 0\n"));
    // Each of the six colours counts as 1, so the sum is 6 and a draw has something to choose
    // from.
    EXPECT_EQ(board->m_ColorWeightSum, 6);
    EXPECT_EQ(board->m_Colors.size(), 6u);
    for (const AWCell* cell : board->m_Cells)
        EXPECT_NE(cell->m_Item->m_ColorType, ColorType::None);
}

TEST_F(BoardDifficultyTest, AnotherColourComesFromTheRestOrStaysWhenThereIsNone) {
    // A draw repeated until the colour differs would never end on this board, which has green
    // alone.
    AWBoard* one = world.Build(Stage("weights 0 0 7 0 0 0\n"));
    AWBlock* green = BoardWorld::Cell(one, 4, 4)->m_Item;
    ASSERT_EQ(green->m_ColorType, ColorType::GREEN);
    // One colour in play: the draw must end and keep it.
    EXPECT_EQ(green->GetColorRandomOther(), ColorType::GREEN);

    AWBoard* two = world.Build(Stage("weights 0 3 0 0 9 0\n"));
    AWBlock* piece = BoardWorld::Cell(two, 0, 0)->m_Item;
    // With only yellow and purple in play the piece has to switch on every round. Purple has three
    // times the weight of yellow, so a draw that did not leave out the current colour would soon
    // repeat it.
    for (int i = 0; i < 50; ++i) {
        const ColorType before = piece->m_ColorType;
        ASSERT_TRUE(piece->SetColorRandomOther());
        EXPECT_NE(piece->m_ColorType, before);
        EXPECT_TRUE(piece->m_ColorType == ColorType::YELLOW || piece->m_ColorType == ColorType::PURPLE);
    }
    // In bonus time any colour but the current one comes, whatever the stage plays.
    two->m_MatchState = MatchState::BonusTime;
    std::set<ColorType> bonus;
    // GetColorRandomOther does not change the piece, so the same colour is left out in all 200
    // draws and the other five remain.
    for (int i = 0; i < 200; ++i) {
        const ColorType c = piece->GetColorRandomOther();
        EXPECT_NE(c, piece->m_ColorType);
        bonus.insert(c);
    }
    EXPECT_EQ(bonus.size(), 5u);
}

TEST_F(BoardDifficultyTest, EveryBoardOfAStageTakesTheFirstBoardsMoves) {
    SSD* record = Record(1);
    ASSERT_NE(record, nullptr);
    // A streak of 3 means level 1, so the first board gets 15 + 5 = 20 moves. Neither text has a
    // weights.normal row, and the plain weights row supplies the colours.
    record->m_nFailCount = 3;
    world.Provide(1, {Stage("moves 15 5 5\nweights 1 1 1 0 0 0\nnext right\n"),
                      Stage("moves 90 90 90\nweights 0 0 0 1 1 1\n")});
    AWBoardManager* boards = world.Play(1);
    ASSERT_EQ(boards->m_Boards.size(), 2u);
    AWBoard* first = boards->m_Boards[0];
    AWBoard* second = boards->m_Boards[1];
    EXPECT_EQ(second->m_FirstBoard, first);
    EXPECT_EQ(first->m_TableStage->limit_Move, 20);
    EXPECT_EQ(second->m_TableStage->limit_Move, 90) << "a later board's own limit is never written";
    // Only the moves come from the first board; the colours are drawn from each board's own
    // weights.
    EXPECT_EQ(second->m_Colors,
              (std::vector<ColorType>{ColorType::BLUE, ColorType::PURPLE, ColorType::ORANGE}));
}

}  // namespace
