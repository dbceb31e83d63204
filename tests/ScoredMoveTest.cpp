#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWCell.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWBlock.h"

namespace {

// The score table's figures: a plain piece bursts for 20; a made row or column blaster
// shows 100, a diagonal 100, a bomb 150, a rainbow 200.
constexpr int kPlainBurst = 20;
constexpr int kLineMade = 100;
constexpr int kBombMade = 150;
constexpr int kRainbowMade = 200;

// The lowest rows of a board, top to bottom, one character a cell. Rows not given and '.'
// are holes, so nothing falls or spawns and the move's score stands alone; the top row
// keeps a move for later, so that the board waits rather than shuffles when it settles.
std::string Board(const std::vector<std::string>& bottomRows) {
    std::string grid = "spawn none\ncells\n";
    const size_t blank = 9 - bottomRows.size();
    for (size_t y = 0; y < 9; ++y) {
        const std::string row = y == 0      ? ".....GGBG"
                                : y < blank ? std::string(9, '.')
                                            : bottomRows[y - blank];
        for (size_t x = 0; x < 9; ++x)
            grid += std::string(1, row[x]) + (x < 8 ? " " : "\n");
    }
    return grid;
}

class ScoredMoveTest : public ::testing::Test {
protected:
    BoardWorld world;
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }
};

TEST_F(ScoredMoveTest, AMoveScoresItsBurstPiecesAndThePieceItMakes) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;  // the board's lowest rows
        int x1, y1, x2, y2;             // the swap
        int score;
        BlockType made;  // the one special piece left on the board; None for none
    };
    const Case cases[] = {
        {"a line of three", {"RRYR....."}, 3, 8, 2, 8, 3 * kPlainBurst, BlockType::None},
        {"a row of four", {"..R......", "RRYR....."}, 2, 7, 2, 8, kLineMade, BlockType::Line_Y},
        {"a column of four",
         {"R........", "R........", "YR.......", "R........"},
         1,
         7,
         0,
         7,
         kLineMade,
         BlockType::Line_X},
        {"a line of five", {"..R......", "RRYRR...."}, 2, 7, 2, 8, kRainbowMade, BlockType::Rainbow},
        {"an L", {".R.......", ".R.......", "RYRR....."}, 0, 8, 1, 8, kBombMade, BlockType::Bomb},
        {"a T",
         {".R.......", ".R.......", "RYR......", ".R......."},
         1,
         8,
         1,
         7,
         kLineMade,
         BlockType::Line_C},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AWBoard* board = world.Build(Board(c.rows));
        ASSERT_NE(board, nullptr);
        play::StartPlay(world, board);
        ASSERT_GE(play::Settle(world, board, 600, true), 0);
        AWBoardManager* boards = AWBoardManager::Instance();
        boards->SetScore(0);
        board->Coroutine_Switching(BoardWorld::Cell(board, c.x1, c.y1)->m_Item,
                                   BoardWorld::Cell(board, c.x2, c.y2)->m_Item);
        ASSERT_TRUE(world.harness.runUntil([&] { return board->m_StepType != StepType::Wait; }, 30));
        ASSERT_GE(play::Settle(world, board, 600, true), 0) << play::BusyCells(board);
        EXPECT_EQ(boards->GetScore(), c.score);
        int made = 0, specials = 0;
        for (const AWCell* cell : board->m_Cells) {
            if (!cell->m_Item || cell->m_Item->m_BlockType == BlockType::Normal) continue;
            ++specials;
            made += cell->m_Item->m_BlockType == c.made ? 1 : 0;
        }
        EXPECT_EQ(specials, c.made == BlockType::None ? 0 : 1);
        EXPECT_EQ(made, c.made == BlockType::None ? 0 : 1);
        world.Remove(board);
    }
}

}  // namespace
