#include <gtest/gtest.h>

#include <string>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "fixtures/board/AbilityWatch.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWBlock.h"

namespace {

using BT = BlockType;

class AbilityComboTest : public ::testing::Test {
protected:
    BoardWorld world;
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }
};

// Every pair a player can swap, played through the real swap on a board with a hole and a
// fixed block: the blasts, chains, refills and re-matches must always come to rest.
TEST_F(AbilityComboTest, EveryCombinationSettlesIntoTheWaitStep) {
    struct Case {
        const char* name;
        BT dragged, target;
    };
    const Case cases[] = {
        {"row onto column", BT::Line_X, BT::Line_Y},
        {"column onto diagonal", BT::Line_Y, BT::Line_C},
        {"diagonal onto diagonal", BT::Line_C, BT::Line_C},
        {"bomb onto row", BT::Bomb, BT::Line_X},
        {"row onto bomb", BT::Line_X, BT::Bomb},
        {"bomb onto diagonal", BT::Bomb, BT::Line_C},
        {"bomb onto bomb", BT::Bomb, BT::Bomb},
        {"rainbow onto plain piece", BT::Rainbow, BT::Normal},
        {"plain piece onto rainbow", BT::Normal, BT::Rainbow},
        {"rainbow onto row", BT::Rainbow, BT::Line_X},
        {"diagonal onto rainbow", BT::Line_C, BT::Rainbow},
        {"rainbow onto bomb", BT::Rainbow, BT::Bomb},
        {"rainbow onto rainbow", BT::Rainbow, BT::Rainbow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AWBoard* board = world.Build(play::PatternGrid({{{6, 4}, "."}, {{4, 7}, "x"}, {{1, 1}, "x"}}));
        play::StartPlay(world, board);
        ASSERT_GE(play::Settle(world, board, 600, true), 0) << play::BusyCells(board);
        // A bomb and a row piece elsewhere, so that the blasts set off chains.
        ability::Place(board, 7, 1, BT::Bomb, ColorType::GREEN);
        ability::Place(board, 1, 7, BT::Line_Y, ColorType::BLUE);
        const ColorType plain = board->GetBoard(4, 4)->m_Item->m_ColorType;
        AWBlock* dragged =
            ability::Place(board, 3, 4, c.dragged, c.dragged == BT::Normal ? plain : ColorType::RED);
        AWBlock* target =
            ability::Place(board, 4, 4, c.target, c.target == BT::Normal ? plain : ColorType::YELLOW);
        const int moves = board->MovesLeft();
        board->SwitchingExt(dragged, target);
        const int frames = play::Settle(world, board, 3000, true);
        ASSERT_GE(frames, 0) << "busy: " << play::BusyCells(board);
        // The pair itself took more than the slide: the blast ran before the board came to rest.
        EXPECT_GT(frames, 30);
        EXPECT_EQ(board->MovesLeft(), moves - 1);
        EXPECT_EQ(board->m_StepType, StepType::Wait);
        EXPECT_FALSE(board->m_bAbilityRun);
        EXPECT_EQ(board->m_AbilityRunCnt, 0);
        EXPECT_FALSE(play::HasLine(board));
        for (const AWCell* cell : board->m_Cells) {
            if (cell->HasEmptyPanel() || (cell->X == 4 && cell->Y == 7) || (cell->X == 1 && cell->Y == 1))
                continue;
            ASSERT_NE(cell->m_Item, nullptr) << cell->X << "," << cell->Y;
            EXPECT_TRUE(cell->m_Item->isVisible()) << cell->X << "," << cell->Y;
        }
        world.Remove(board);
    }
}

// The bomb's fuse and the rainbow's wait outlive their piece when something replaces it
// meanwhile: the late completion must free the cell and leave the new piece alone.
TEST_F(AbilityComboTest, APieceReplacedWhileItsAbilityRunsLeavesItsCellFree) {
    for (BT type : {BT::Bomb, BT::Rainbow}) {
        SCOPED_TRACE(static_cast<int>(type));
        AWBoard* board = world.Build(play::PatternGrid());
        AWCell* cell = board->GetBoard(4, 4);
        ability::Place(board, 4, 4, type, ColorType::RED);
        cell->Brust(true, 0.f, true, false);
        ability::Watch(world, board, 0.4f, [] {});
        ASSERT_TRUE(cell->m_ItemBrusting);
        AWBlock* fresh = ability::Place(board, 4, 4, BT::Normal, ColorType::GREEN);
        ability::Watch(world, board, 2.5f, [] {});
        EXPECT_FALSE(cell->m_ItemBrusting);
        EXPECT_EQ(cell->m_Item, fresh);
        EXPECT_TRUE(fresh->isVisible());
        world.Remove(board);
    }
}

}  // namespace
