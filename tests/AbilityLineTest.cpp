/*
 * Sets off pieces that clear lines on a 9x9 board and checks which cells are hit and when. Each
 * test builds a board in the shared world, places its pieces and hands the trigger to
 * ability::Watch, whose result holds a hit time per cell, negative where nothing was hit. A lone
 * piece is set off by Brust on its cell, a pair by ability::Combine. Expected maps are nine
 * strings from the top row down, '#' for a hit cell.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "fixtures/board/AbilityWatch.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWBlock.h"
#include "pieces/AWNormalBlock.h"

namespace {

using ability::Rows;

class AbilityLineTest : public ::testing::Test {
protected:
    BoardWorld world;
    // A fatal failure in SetUp skips the test body, so a world that is not ready gives its reason
    // and no board is built.
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }
};

TEST_F(AbilityLineTest, BlastsHitTheirLinesNearestFirst) {
    struct Case {
        const char* name;
        BlockType type;
        int x, y;
        std::vector<const char*> map;
    };
    const Case cases[] = {
        {"row piece in the middle",
         BlockType::Line_X,
         4,
         4,
         {".........", ".........", ".........", ".........", "#########", ".........", ".........",
          ".........", "........."}},
        {"row piece in column 0: no left shot",
         BlockType::Line_X,
         0,
         2,
         {".........", ".........", "#########", ".........", ".........", ".........", ".........",
          ".........", "........."}},
        {"column piece on the top row",
         BlockType::Line_Y,
         6,
         0,
         {"......#..", "......#..", "......#..", "......#..", "......#..", "......#..", "......#..",
          "......#..", "......#.."}},
        {"diagonal piece",
         BlockType::Line_C,
         3,
         4,
         {".......#.", "#.....#..", ".#...#...", "..#.#....", "...#.....", "..#.#....", ".#...#...",
          "#.....#..", ".......#."}},
        {"diagonal piece in a corner: one shot",
         BlockType::Line_C,
         8,
         8,
         {"#........", ".#.......", "..#......", "...#.....", "....#....", ".....#...", "......#..",
          ".......#.", "........#"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AWBoard* board = world.Build(play::PatternGrid());
        AWCell* origin = board->GetBoard(c.x, c.y);
        ability::Place(board, c.x, c.y, c.type, ColorType::RED);
        // 0.8 s outlasts the longest shot here: from column 0, the top row or the corner the far
        // edge is 8 steps off, hit at 7 x 0.07 = 0.49 s.
        const ability::Hits hits =
            ability::Watch(world, board, 0.8f, [origin] { origin->Brust(true, 0.f, true, false); });
        ASSERT_EQ(hits.Map(), Rows(c.map));
        // A cell d steps away is hit (d - 1) x 0.07 s after the blast.
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x) {
                // The origin has d = 0, for which the formula would give -0.07 s, so it is passed
                // over here and checked after the loops.
                if (hits.At(x, y) < 0.f || (x == c.x && y == c.y)) continue;
                // The larger offset counts the steps for straight and diagonal shots alike: from
                // (3,4) to (7,0) both offsets are 4, so the hit is due at 3 x 0.07 = 0.21 s.
                const int d = std::max(std::abs(x - c.x), std::abs(y - c.y));
                EXPECT_TRUE(ability::Near(hits.At(x, y), 0.07f * static_cast<float>(d - 1)))
                    << x << "," << y << " at " << hits.At(x, y);
            }
        }
        EXPECT_EQ(hits.At(c.x, c.y), 0.f);
        world.Remove(board);
    }
}

// A piece of the spiral kind, for the shots that must end on one.
struct SpiralStandIn : AWNormalBlock {};

TEST_F(AbilityLineTest, ShotsPassHolesAndFixedBlocksAndEndOnASpiral) {
    // Row 4: hole at 6, fixed block at 7; the blast still reaches column 8.
    AWBoard* board = world.Build(play::PatternGrid({{{6, 4}, "."}, {{7, 4}, "x"}}));
    ability::Place(board, 4, 4, BlockType::Line_X, ColorType::BLUE);
    AWCell* spiralCell = board->GetBoard(2, 4);
    // The plain piece of (2,4) is replaced by hand. The new one joins the game field and becomes
    // the cell's item before Init ties it to that cell as a spiral.
    auto* spiral = new SpiralStandIn();
    ASSERT_TRUE(spiral->init(0));
    spiral->SetHandle(board);
    board->m_GameField->addChild(spiral);
    spiralCell->m_Item->Destroy();
    spiralCell->m_Item = spiral;
    spiral->Init(false, spiralCell, BlockType::Spiral, ColorType::None, 0, false);
    spiral->SetPos(spiralCell->GetPos());

    AWCell* origin = board->GetBoard(4, 4);
    const ability::Hits hits =
        ability::Watch(world, board, 0.8f, [origin] { origin->Brust(true, 0.f, true, false); });
    EXPECT_EQ(hits.Map(), Rows({".........", ".........", ".........", ".........", "..####..#", ".........",
                                ".........", ".........", "........."}));
    // Times follow the distance from column 4: two steps give 0.07 s, four give 0.21 s. The hole
    // and the fixed block on the right are not hit, yet they still cost the shot their steps.
    EXPECT_TRUE(ability::Near(hits.At(2, 4), 0.07f));
    EXPECT_TRUE(ability::Near(hits.At(8, 4), 0.21f));
    spiral->removeFromParent();
    spiral->release();
}

// A row with a column fires four ways; either pair with a diagonal piece fires all eight, even two
// diagonals. The maps are centred on (4,4), the cell dragged onto.
TEST_F(AbilityLineTest, LineCombinationsBlastFromThePartnerCell) {
    struct Case {
        const char* name;
        BlockType dragged, target;
        std::vector<const char*> map;
    };
    // Dragged from (3,4) onto (4,4).
    const Case cases[] = {
        {"row onto column",
         BlockType::Line_X,
         BlockType::Line_Y,
         {"....#....", "....#....", "....#....", "....#....", "#########", "....#....", "....#....",
          "....#....", "....#...."}},
        {"row onto diagonal",
         BlockType::Line_X,
         BlockType::Line_C,
         {"#...#...#", ".#..#..#.", "..#.#.#..", "...###...", "#########", "...###...", "..#.#.#..",
          ".#..#..#.", "#...#...#"}},
        {"diagonal onto diagonal",
         BlockType::Line_C,
         BlockType::Line_C,
         {"#...#...#", ".#..#..#.", "..#.#.#..", "...###...", "#########", "...###...", "..#.#.#..",
          ".#..#..#.", "#...#...#"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AWBoard* board = world.Build(play::PatternGrid());
        ability::Place(board, 3, 4, c.dragged, ColorType::GREEN);
        ability::Place(board, 4, 4, c.target, ColorType::YELLOW);
        const ability::Hits hits =
            ability::Watch(world, board, 0.8f, [board] { ability::Combine(board, 3, 4, 4, 4); });
        ASSERT_EQ(hits.Map(), Rows(c.map));
        // Both pieces of the pair burst at once; the blast runs from the partner cell.
        EXPECT_EQ(hits.At(3, 4), 0.f);
        EXPECT_EQ(hits.At(4, 4), 0.f);
        // Both cells lie 4 steps from (4,4), hence 3 x 0.07 = 0.21 s. Counted from (3,4), the cell
        // (0,4) would be 3 steps off and hit at 0.14 s.
        EXPECT_TRUE(ability::Near(hits.At(0, 4), 0.21f));
        EXPECT_TRUE(ability::Near(hits.At(4, 0), 0.21f));
        // The flag must be off again once the blast has run its course.
        EXPECT_FALSE(board->m_bAbilityRun);
        world.Remove(board);
    }
}

}  // namespace
