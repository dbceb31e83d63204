/*
 * Checks which move the board suggests to the player and when that suggestion pulses on the
 * pieces. Boards come from a pattern that has no move of its own, with a few cells replaced so
 * that the expected move is known. A search returns the cells of the hint and leaves the moving
 * cell and its direction in the board's fields. The later tests follow the hint in play: it is
 * offered after a wait, and it ends when the step changes or a swap starts.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWBlock.h"

namespace {

using Overrides = std::map<std::pair<int, int>, std::string>;
using XY = std::pair<int, int>;

class HintTest : public ::testing::Test {
protected:
    BoardWorld world;
    AWBoard* board = nullptr;
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }
    AWCell* Cell(XY p) const { return BoardWorld::Cell(board, p.first, p.second); }
    // Keeps the order of the list, so comparing with a search result checks the order of the cells
    // as well as which ones they are.
    std::vector<AWCell*> Cells(const std::vector<XY>& list) const {
        std::vector<AWCell*> out;
        for (XY p : list)
            out.push_back(Cell(p));
        return out;
    }
    // The pattern board in play, waiting for the player.
    void StartWaiting(const Overrides& cells) {
        board = world.Build(play::PatternGrid(cells));
        ASSERT_NE(board, nullptr);
        play::StartPlay(world, board);
        ASSERT_GE(play::Settle(world, board, 600, true), 0);
        // The hint is timed from the Wait step, so a board that settled into another step would
        // make the frame counts of the tests meaningless.
        ASSERT_EQ(board->m_StepType, StepType::Wait);
    }
};

TEST_F(HintTest, TheHintIsTheLineMoveNearestTheBottomRightTriedUpLeftDownRight) {
    struct Case {
        const char* name;
        Overrides cells;
        bool bombs;
        XY moving;
        SQR_DIR dir;
        std::vector<XY> hint;
    };
    // Cells are numbered row by row as y * 9 + x, so {1, 1} is 10 and {7, 7} is 70. In a line hint
    // the pieces already in place come first and the moving one last. In "up beats right" the
    // piece at {4, 4} could go up between {3, 3} and {5, 3}, or right beside {6, 4} and {7, 4}; up
    // is tried first.
    const Case cases[] = {
        {"a move at cell 10 loses to one at cell 70",
         {{{1, 1}, "P"}, {{3, 1}, "P"}, {{4, 1}, "P"}, {{4, 7}, "O"}, {{5, 7}, "O"}, {{7, 7}, "O"}},
         false,
         {7, 7},
         SQR_DIR::Left,
         {{5, 7}, {4, 7}, {7, 7}}},
        {"up beats right",
         {{{3, 3}, "P"}, {{5, 3}, "P"}, {{4, 4}, "P"}, {{6, 4}, "P"}, {{7, 4}, "P"}},
         false,
         {4, 4},
         SQR_DIR::Top,
         {{3, 3}, {5, 3}, {4, 4}}},
        {"left beats down",
         {{{4, 4}, "P"}, {{2, 4}, "P"}, {{1, 4}, "P"}, {{4, 6}, "P"}, {{4, 7}, "P"}},
         false,
         {4, 4},
         SQR_DIR::Left,
         {{2, 4}, {1, 4}, {4, 4}}},
        {"the row run comes before the column run",
         {{{4, 4}, "P"}, {{3, 3}, "P"}, {{5, 3}, "P"}, {{4, 2}, "P"}, {{4, 1}, "P"}},
         false,
         {4, 4},
         SQR_DIR::Top,
         {{3, 3}, {5, 3}, {4, 2}, {4, 1}, {4, 4}}},
        {"a line beats a combination nearer the bottom right",
         {{{0, 0}, "P"}, {{1, 0}, "P"}, {{3, 0}, "P"}},
         true,
         {3, 0},
         SQR_DIR::Left,
         {{1, 0}, {0, 0}, {3, 0}}},
        {"with only a combination the two pieces are the hint",
         {},
         true,
         {8, 8},
         SQR_DIR::Left,
         {{8, 8}, {7, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board = world.Build(play::PatternGrid(c.cells));
        ASSERT_NE(board, nullptr);
        // Two bombs side by side can be swapped for a combination, which gives the search a move
        // without a line.
        if (c.bombs)
            for (XY p : {XY{7, 8}, XY{8, 8}})
                Cell(p)->GenItem(false, BlockType::Bomb, ColorType::None, 0, false, false, false, false, 0);
        // The search has to run before the two checks below, because it sets m_HintCell and
        // m_HintDir.
        EXPECT_EQ(board->GetHintBoard(), Cells(c.hint));
        EXPECT_EQ(board->m_HintCell, Cell(c.moving));
        EXPECT_EQ(board->m_HintDir, c.dir);
        world.Remove(board);
    }
}

TEST_F(HintTest, AnEmptySearchKeepsTheLastHintCell) {
    board = world.Build(play::PatternGrid({{{0, 4}, "P"}, {{1, 4}, "P"}, {{3, 4}, "P"}}));
    ASSERT_NE(board, nullptr);
    ASSERT_FALSE(board->GetHintBoard().empty());
    // With {1, 4} recoloured no three pieces can line up any more, so the next search finds
    // nothing.
    Cell({1, 4})->m_Item->SetColor(ColorType::ORANGE);
    EXPECT_TRUE(board->GetHintBoard().empty());
    EXPECT_EQ(board->m_HintCell, Cell({3, 4}));
    // The cell is left from the earlier search but the direction now reads Top, so after an empty
    // result the two fields do not describe a move. The returned list has to be looked at first.
    EXPECT_EQ(board->m_HintDir, SQR_DIR::Top);
}

TEST_F(HintTest, AfterFiveSecondsOfWaitingTheHintedPiecesPulseUntilTheStepChanges) {
    StartWaiting({{{0, 4}, "P"}, {{1, 4}, "P"}, {{3, 4}, "P"}});
    // The same order as the search gives: the piece beside the gap, the one beyond it, then the
    // moving piece.
    const std::vector<AWBlock*> hinted = {Cell({1, 4})->m_Item, Cell({0, 4})->m_Item, Cell({3, 4})->m_Item};
    // At 60 frames a second, 280 frames are about 4.67 s and the 30 further ones make about 5.17
    // s, so the two checks stand on either side of the five seconds.
    for (int frame = 0; frame < 280; ++frame)
        play::Frame(world, board);
    EXPECT_FALSE(board->m_bHintShow);
    for (int frame = 0; frame < 30; ++frame)
        play::Frame(world, board);
    ASSERT_TRUE(board->m_bHintShow);
    EXPECT_EQ(board->m_HintBlocks, hinted);
    EXPECT_GT(hinted.back()->getScale(), 1.f);
    // A later offer while it shows changes nothing.
    board->HintOffer();
    EXPECT_EQ(board->m_HintBlocks, hinted);

    // The watcher sees the step leave Wait on the next frame's jobs.
    board->SetStep(StepType::Matching);
    world.harness.step(1.f / 60.f);
    EXPECT_FALSE(board->m_bHintShow);
    EXPECT_TRUE(board->m_HintBlocks.empty());
    for (AWBlock* piece : hinted)
        EXPECT_EQ(piece->getScale(), 1.f);
}

TEST_F(HintTest, ABoardWithoutAMoveOffersNoHint) {
    board = world.Build(play::PatternGrid());
    ASSERT_NE(board, nullptr);
    board->HintOffer();
    EXPECT_FALSE(board->m_bHintShow);
    EXPECT_TRUE(board->m_HintBlocks.empty());
}

TEST_F(HintTest, TheCandidateCellsForABoosterRunFromTheBottomRight) {
    board = world.Build(play::PatternGrid({{{8, 8}, "x"}, {{7, 8}, "_"}}, "spawn none\n"));
    ASSERT_NE(board, nullptr);
    const std::vector<AWCell*> cells = board->GetPossibleMatchHint();
    // 81 cells less the two replaced at the bottom right, which also makes {6, 8} the first
    // candidate.
    ASSERT_EQ(cells.size(), 79u);
    EXPECT_EQ(cells.front(), Cell({6, 8}));
    EXPECT_EQ(cells.back(), Cell({0, 0}));
}

TEST_F(HintTest, TheAutomaticSearchListsEveryMovingCellAndPlaysTheFirst) {
    board = world.Build(play::PatternGrid(
        {{{1, 1}, "P"}, {{3, 1}, "P"}, {{4, 1}, "P"}, {{4, 7}, "O"}, {{5, 7}, "O"}, {{7, 7}, "O"}}));
    ASSERT_NE(board, nullptr);
    for (XY p : {XY{7, 8}, XY{8, 8}})
        Cell(p)->GenItem(false, BlockType::Bomb, ColorType::None, 0, false, false, false, false, 0);
    // Fetched before the search, because the search itself starts the swap.
    AWBlock* first = Cell({7, 7})->m_Item;
    // Line moves come before combinations, and within both groups the order runs from the bottom
    // right: 70 before 10, then 80 before 79.
    EXPECT_EQ(board->GetHintBoard_ex(), Cells({{7, 7}, {1, 1}, {8, 8}, {7, 8}}));
    EXPECT_EQ(board->m_SwitchBlock, first);
    EXPECT_TRUE(board->m_bSwitching);
    EXPECT_EQ(board->m_AutoSwitchCnt, 1);
}

TEST_F(HintTest, APlayersSwapStopsTheHintAtOnce) {
    StartWaiting({{{0, 4}, "P"}, {{1, 4}, "P"}, {{3, 4}, "P"}});
    board->HintOffer();
    ASSERT_TRUE(board->m_bHintShow);
    AWBlock* moving = Cell({3, 4})->m_Item;
    world.harness.drag(play::CellPoint(board, 3, 4), play::CellPoint(board, 2, 4));
    ASSERT_TRUE(world.harness.runUntil([&] { return board->IsSwapRunning(); }, 30));
    // The step is still Wait here, so the watcher of step changes cannot have ended the hint; the
    // start of the swap did.
    EXPECT_EQ(board->m_StepType, StepType::Wait);
    EXPECT_FALSE(board->m_bHintShow);
    EXPECT_TRUE(board->m_HintBlocks.empty());
    EXPECT_EQ(moving->m_StopAction, nullptr);
}

}  // namespace
