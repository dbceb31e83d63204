/*
 * Puts creators and warps on built boards and checks what they hand out. Creator tests empty a
 * cell, call its spawn or drop method directly and look at the new piece or the handle; two warp
 * tests run whole play instead, with StartPlay and then Settle. Warp ends are linked while the
 * board is built, so a pair is checked before play begins. Tests that build several boards from
 * the shared world remove each one before the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "drive/AWBoardDump.h"
#include "eng/render/Sprite.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWBlock.h"
#include "pieces/AWCreatorPanel.h"
#include "pieces/AWTimeBombBlock.h"
#include "pieces/AWWarpPanel.h"
#include "tables/AWStageChecks.h"
#include "tables/AWTableStage.h"

namespace {

class CreatorWarpTest : public ::testing::Test {
protected:
    BoardWorld world;
    // A failed ASSERT here keeps the test body from running, so the tests use world without asking
    // again.
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }
    static AWCell* Cell(const AWBoard* board, int x, int y) { return BoardWorld::Cell(board, x, y); }
};

// The creator stands on (4, 0) and dispenses into (4, 1).
TEST_F(CreatorWarpTest, ACreatorMakesTheFirstOfItsKindsThatIsDueElseAPlainPiece) {
    struct Case {
        const char* creator;
        const char* rules;  // stage settings of the case
        BlockType made;
    };
    const char* spiral = "set Spiral_MaxExist 3\nset Spiral_SpawnCnt 1\n";
    const char* bomb = "set TimeBomb_MaxExist 3\nset TimeBomb_SpawnCnt 1\n";
    const char* food =
        "goal Food StrawberryCake 2\nset isFoodMission true\nset food_MaxExist 1\nset food_SpawnCnt 1\n";
    // A creator that names two kinds makes the one whose settings are given:
    // Creator_Sprial_TimeBomb with only the bomb lines makes a time bomb. With no lines,
    // Creator_Sprial falls back to a plain piece.
    const Case cases[] = {
        // A spiral creator ignores the spiral spawn line, which is off here.
        {"Creator_Sprial", spiral, BlockType::Spiral},
        {"Creator_Sprial", "", BlockType::Normal},
        {"Creator_TimeBomb", bomb, BlockType::TimeBomb},
        {"Creator_Sprial_TimeBomb", bomb, BlockType::TimeBomb},
        {"Creator_Food", food, BlockType::Misson_Food1},
        {"Creator_Food_Sprial", spiral, BlockType::Spiral},
        // Keys come only while a bottle cage waits, and this board has none.
        {"Creator_Key", "set Key_MaxExist 3\nset Key_SpawnCnt 1\n", BlockType::Normal},
        {"Creator_Key_Food", food, BlockType::Misson_Food1},
        {"Creator_Key_TimeBomb", bomb, BlockType::TimeBomb},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.creator) + " " + c.rules);
        AWBoard* board = world.Build(
            play::PatternGrid({{{4, 0}, "_"}}, std::string(c.rules) + "panel 4 0 " + c.creator + "\n"));
        AWCell* below = Cell(board, 4, 1);
        auto* creator = dynamic_cast<AWCreatorPanel*>(Cell(board, 4, 0)->m_Panels.back());
        ASSERT_NE(creator, nullptr);
        EXPECT_TRUE(Cell(board, 4, 0)->IsPanelFixed()) << "a creator holds no piece";
        // Emptied first, so the piece found below can only be the one just dispensed.
        below->ItemDestroy();
        ASSERT_TRUE(below->CreatorSpawnItem(Cell(board, 4, 0)));
        ASSERT_NE(below->m_Item, nullptr);
        EXPECT_EQ(below->m_Item->m_BlockType, c.made);
        // One dispense is one spin, whether it made a special or a plain piece.
        EXPECT_EQ(creator->SpinCount(), 1);
        world.Remove(board);
    }
}

TEST_F(CreatorWarpTest, ASpawnSquareBesideAHoleFeedsTheCellUnderTheHoleFromTheSide) {
    // Over (4, 2) a hole and a fixed block give nothing; its upper left is a spawn-square marker.
    AWBoard* board = world.Build(play::PatternGrid(
        {{{4, 0}, "x"}, {{4, 1}, "."}, {{3, 1}, "_"}, {{5, 1}, "x"}}, "panel 3 1 Creator_Empty\n"));
    AWCell* cell = Cell(board, 4, 2);
    EXPECT_FALSE(cell->CreatorSpawnItem_Side(Cell(board, 5, 1))) << "only a marker spawns from the side";
    // With nothing to fall from straight above, DropItemRow turns to the sides, where the marker
    // at (3, 1) makes the piece.
    cell->ItemDestroy();
    cell->DropItemRow(nullptr);
    ASSERT_NE(cell->m_Item, nullptr);
    EXPECT_TRUE(cell->m_DropAnim) << "the new piece falls in";
    world.Remove(board);
    // Off the spawn line, the marker makes nothing.
    board = world.Build(play::PatternGrid({{{4, 0}, "x"}, {{4, 1}, "."}, {{3, 1}, "_"}, {{5, 1}, "x"}},
                                          "spawn 0 1 2 3 5 6 7 8\npanel 3 1 Creator_Empty\n"));
    // The spawn line now leaves out 4, the column being fed, while the marker's own column 3 is
    // still listed. The rest of the board is the same, so it is the column of the fed cell that
    // decides.
    cell = Cell(board, 4, 2);
    cell->ItemDestroy();
    cell->DropItemRow(nullptr);
    EXPECT_EQ(cell->m_Item, nullptr);
}

TEST_F(CreatorWarpTest, TwoDispensesSpinTheHandleTwiceToAWholeNumberOfTurns) {
    AWBoard* board = world.Build(play::PatternGrid({{{4, 0}, "_"}}, "panel 4 0 Creator_Food\n"));
    auto* creator = dynamic_cast<AWCreatorPanel*>(Cell(board, 4, 0)->m_Panels.back());
    ASSERT_NE(creator, nullptr);
    AWCell* below = Cell(board, 4, 1);
    for (int i = 0; i < 2; ++i) {
        below->ItemDestroy();
        below->CreatorSpawnItem(Cell(board, 4, 0));
        world.harness.step(0.05f);
    }
    world.harness.runFrames(60);
    EXPECT_EQ(creator->SpinCount(), 2);
    // Two dispenses at -360 degrees each give -720: the second adds a whole turn to the first
    // rather than starting over.
    EXPECT_FLOAT_EQ(creator->Handle()->getRotation(), -720.f);
}

TEST_F(CreatorWarpTest, APieceSinksIntoTheEntranceAndRisesOutOfItsExitWithItsKindColourAndCount) {
    // The entrance at the bottom of column 0, its exit at the top of column 8.
    AWBoard* board = world.Build(play::PatternGrid({}, "panel 0 8 Warp_In 1 7\npanel 8 0 Warp_Out 1 7\n") +
                                 "piece 0 8 TimeBomb BLUE\n");
    ASSERT_TRUE(Cell(board, 0, 8)->m_WarpIn);
    ASSERT_EQ(Cell(board, 8, 0)->m_WarpInCell, Cell(board, 0, 8));
    ASSERT_EQ(board->m_WarpInCnt, 1);
    auto* bomb = dynamic_cast<AWTimeBombBlock*>(Cell(board, 0, 8)->m_Item);
    ASSERT_NE(bomb, nullptr);
    // This 7 is the bomb's count; the 7 in the panel lines is the warp number that pairs the two
    // ends.
    bomb->SetTimeBombCnt(7.f);
    // The exit gives its piece away: it fills from the entrance.
    Cell(board, 8, 0)->ItemDestroy();
    play::StartPlay(world, board);
    ASSERT_GE(play::Settle(world, board, 900, true), 0) << play::BusyCells(board);
    // Read anew from the exit: the test asks for the same kind, colour and count, not for the same
    // object as bomb.
    auto* out = dynamic_cast<AWTimeBombBlock*>(Cell(board, 8, 0)->m_Item);
    ASSERT_NE(out, nullptr) << AWDumpBoard(*board, 0);
    EXPECT_EQ(out->m_ColorType, ColorType::BLUE);
    EXPECT_EQ(out->GetTimeBombCnt(), 7);
    // The entrance was refilled from above and the board counts a move's warps again from 0.
    ASSERT_NE(Cell(board, 0, 8)->m_Item, nullptr);
    EXPECT_EQ(out->m_WarpCount, 0);
    const std::string dump = AWDumpBoard(*board, 0);
    // The dump marks warps with their number: <7 for the exit, ninth in the top row, and >7 for
    // the entrance, first in the bottom row.
    EXPECT_NE(dump.find("\n-- -- -- -- -- -- -- -- <7\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\n>7 -- -- -- -- -- -- -- --\n"), std::string::npos) << dump;
}

TEST_F(CreatorWarpTest, AWarpEndWithoutItsPairIsNamedAndLeftOff) {
    auto record = StageFromGrid(play::PatternGrid({}, "panel 3 8 Warp_In 1 4\npanel 5 0 Warp_Out 1 2\n"));
    const std::vector<std::string> problems = AWStageRuleProblems(*record);
    // The exit is named first although the entrance comes first in the stage text; the checks
    // below depend on that order.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "cell (5, 0): warp exit 2 has no entrance");
    EXPECT_EQ(problems[1], "cell (3, 8): warp entrance 4 has no exit");
    // Build takes the record over, so the rule check had to come first.
    AWBoard* board = world.Build(std::move(record));
    EXPECT_FALSE(Cell(board, 3, 8)->m_WarpIn);
    EXPECT_FALSE(Cell(board, 5, 0)->m_WarpOut);
    EXPECT_EQ(board->m_WarpInCnt, 0);
    EXPECT_TRUE(board->m_WarpPanels.empty());
    // The column still fills from the top as if no warp were there.
    Cell(board, 5, 0)->ItemDestroy();
    play::StartPlay(world, board);
    ASSERT_GE(play::Settle(world, board, 600, true), 0);
    EXPECT_NE(Cell(board, 5, 0)->m_Item, nullptr);
}

TEST_F(CreatorWarpTest, WarpEndsTurnWithTheirCellsGravityAndPulse) {
    struct Case {
        const char* fall;
        float rotation;
    };
    // Quarter turns anticlockwise from falling down: right is one, -90, up is two, -180, and left
    // is three, -270.
    const Case cases[] = {{"v", 0.f}, {"^", -180.f}, {">", -90.f}, {"<", -270.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fall);
        // Gravity is set on the cells holding the pair; the rest of the board falls down.
        AWBoard* board = world.Build(play::PatternGrid({{{4, 4}, std::string("R") + c.fall}},
                                                       "panel 4 4 Warp_In 1 1\npanel 4 0 Warp_Out 1 1\n"));
        // Its rotation has to follow (4, 4), the one cell given a fall mark in this grid.
        auto* entrance = dynamic_cast<AWWarpPanel*>(board->m_WarpPanels.back());
        ASSERT_NE(entrance, nullptr);
        EXPECT_FLOAT_EQ(entrance->getRotation(), c.rotation);
        EXPECT_TRUE(entrance->IsPulsing());
        world.Remove(board);
        EXPECT_FALSE(entrance->IsPulsing()) << "a warp given back stops its pulse";
    }
}

}  // namespace
