/*
 * Tests which cells bombs and bonus pieces hit and when, on a 9 by 9 board, and checks the board
 * shake. The ability tests place or pick a piece, start its ability inside ability::Watch, and get
 * back the time at which each cell was hit, negative for a cell that was not. The hits are
 * compared with a drawn map, where '#' is a hit, and chosen cells with expected times. Tests that
 * loop over cases build a new board for each and remove it at the end, so no case sees the pieces
 * of the one before.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "eng/render/Sprite.h"
#include "fixtures/board/AbilityWatch.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWAbilityManager.h"
#include "pieces/AWBlock.h"

namespace {

using ability::Rows;

class AbilityBombTest : public ::testing::Test {
protected:
    BoardWorld world;
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }

    // Times the sound was played since the log held `from` entries.
    static int Count(const std::vector<std::string>& log, size_t from, const char* name) {
        // The slash and the dot tie the match to the whole file name: "/bomb." finds a file called
        // bomb with any extension, but not one called bomb2 or bigbomb.
        const std::string file = std::string("/") + name + ".";
        return static_cast<int>(
            std::count_if(log.begin() + static_cast<long>(from), log.end(), [&file](const std::string& s) {
                return s.rfind("play ", 0) == 0 && s.find(file) != std::string::npos;
            }));
    }
};

// Watches one burst in two parts: 0.75 s that must end before the fuse does, then 0.3 s that must
// contain its end. The second map leaves out the bomb's own cell, because that hit already fell in
// the first part.
TEST_F(AbilityBombTest, ABombClearsItsSquareWhenTheFuseEnds) {
    struct Case {
        const char* name;
        int x, y;
        std::vector<const char*> map;
    };
    const Case cases[] = {
        {"in the middle",
         4,
         4,
         {".........", ".........", ".........", "...###...", "...#.#...", "...###...", ".........",
          ".........", "........."}},
        {"in a corner: three neighbours",
         0,
         0,
         {".#.......", "##.......", ".........", ".........", ".........", ".........", ".........",
          ".........", "........."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AWBoard* board = world.Build(play::PatternGrid());
        AWCell* bomb = board->GetBoard(c.x, c.y);
        AWBlock* piece = ability::Place(board, c.x, c.y, BlockType::Bomb, ColorType::PURPLE);
        // Taken before the burst, so both counts below ignore sounds that an earlier case left in
        // the log.
        const size_t sounds = world.harness.audioLog().size();
        const ability::Hits early =
            ability::Watch(world, board, 0.75f, [bomb] { bomb->Brust(true, 0.f, true, false); });
        // The bomb waits on its cell, bursting, until the fuse ends; nothing else is hit yet.
        EXPECT_EQ(bomb->m_Item, piece);
        EXPECT_TRUE(bomb->m_ItemBrusting);
        std::string onlyBomb = Rows({".........", ".........", ".........", ".........", ".........",
                                     ".........", ".........", ".........", "........."});
        // A row of the map takes ten characters, nine cells and a newline, so cell (4, 4) is at 4
        // * 10 + 4 = 44.
        onlyBomb[static_cast<size_t>(c.y * 10 + c.x)] = '#';
        EXPECT_EQ(early.Map(), onlyBomb);
        EXPECT_EQ(Count(world.harness.audioLog(), sounds, "bomb"), 0);
        const ability::Hits late = ability::Watch(world, board, 0.3f, [] {});
        EXPECT_EQ(late.Map(), Rows(c.map));
        EXPECT_EQ(Count(world.harness.audioLog(), sounds, "bomb"), 1);
        world.Remove(board);
    }
}

// Checks each pair in several ways: the cells hit, the earliest time of the blast, the times of
// chosen cells, and how long m_bAbilityRun stays set. The blast is centred on (px, py) whichever
// piece was dragged there, which is why both drag directions of the row pair expect the same map.
TEST_F(AbilityBombTest, BombCombinationsClearBandsAndTheWideSquare) {
    struct Probe {
        int x, y;
        float t;
    };
    struct Case {
        const char* name;
        BlockType target;
        int px, py;
        float blast;      // nothing but the bomb that took its partner bursts before this
        float flagUntil;  // the board is kept from refilling until then (0: never)
        std::vector<const char*> map;
        // Times follow from the distance to the target cell. On the left edge, P is (1, 4) and the
        // rows start at 2.29 s from its neighbour in column 2, shown as column 1 plus one; cell
        // (8, 5) is expected at 2.78 s, which is 2.29 + 7 * 0.07.
        std::vector<Probe> probes;
        bool reversed = false;  // the target kind is dragged onto the bomb, which still runs the combination
    };
    // The bomb is dragged from the left neighbour of (px, py), or, reversed, dragged onto.
    const Case cases[] = {
        {"bomb onto row piece",
         BlockType::Line_X,
         4,
         4,
         1.14f,
         2.59f,
         {"...###...", "...###...", "...###...", "#########", "#########", "#########", "...###...",
          "...###...", "...###..."},
         // Three columns first, one cell per 0.07 s from P's neighbours; the three rows at 2.29 s.
         {{4, 5, 1.14f}, {3, 0, 1.42f}, {5, 8, 1.42f}, {0, 5, 2.57f}, {8, 3, 2.57f}}},
        {"row piece onto bomb",
         BlockType::Line_X,
         4,
         4,
         1.14f,
         2.59f,
         {"...###...", "...###...", "...###...", "#########", "#########", "#########", "...###...",
          "...###...", "...###..."},
         // Three columns first, one cell per 0.07 s from P's neighbours; the three rows at 2.29 s.
         {{3, 4, 1.14f}, {3, 0, 1.42f}, {5, 8, 1.42f}, {0, 5, 2.57f}, {8, 3, 2.57f}},
         true},
        {"bomb onto column piece on the left edge",
         BlockType::Line_Y,
         1,
         4,
         1.14f,
         2.59f,
         {"###......", "###......", "###......", "#########", "#########", "#########", "###......",
          "###......", "###......"},
         {{2, 0, 1.42f}, {0, 8, 1.42f}, {8, 5, 2.78f}}},
        {"bomb onto diagonal piece",
         BlockType::Line_C,
         4,
         4,
         1.14f,
         2.59f,
         {"##.....##", "###...###", ".###.###.", "..#####..", "...###...", "..#####..", ".###.###.",
          "###...###", "##.....##"},
         {{0, 0, 1.35f}, {8, 7, 1.35f}, {8, 0, 2.5f}, {0, 7, 2.5f}}},
        {"bomb onto bomb",
         BlockType::Bomb,
         4,
         4,
         0.9f,
         0.f,
         {".........", ".........", "..#####..", "..#####..", "..#####..", "..#####..", "..#####..",
          ".........", "........."},
         {{4, 4, 0.9f}, {5, 5, 0.9f}, {2, 2, 1.0f}, {6, 6, 1.0f}}},
        {"bomb onto bomb in a corner",
         BlockType::Bomb,
         1,
         0,
         0.9f,
         0.f,
         {"####.....", "####.....", "####.....", ".........", ".........", ".........", ".........",
          ".........", "........."},
         {{2, 1, 0.9f}, {3, 2, 1.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AWBoard* board = world.Build(play::PatternGrid());
        // The dragged piece goes into the left neighbour, so px must be at least 1 even in the
        // edge and corner cases.
        ability::Place(board, c.px - 1, c.py, c.reversed ? c.target : BlockType::Bomb, ColorType::RED);
        ability::Place(board, c.px, c.py, c.reversed ? BlockType::Bomb : c.target, ColorType::BLUE);
        // Index of the bomb that runs the combination, counted row by row. For a target at (4, 4)
        // it is 39 when the bomb is dragged from (3, 4), and 40 when the row piece is dragged onto
        // the bomb.
        const int runner = c.py * 9 + c.px - (c.reversed ? 0 : 1);
        bool flagged = false;
        float flagSeen = 0.f;
        const ability::Hits hits = ability::Watch(
            world, board, 3.f,
            [&] {
                ability::Combine(board, c.px - 1, c.py, c.px, c.py);
                // Read straight after the call, before a frame passes, so the flag must already be
                // up when Combine returns.
                flagged = board->m_bAbilityRun;
            },
            [&](float t) {
                // Keeps the last time at which the flag was still up; the check below adds one
                // frame to get the time it fell.
                if (board->m_bAbilityRun) flagSeen = t;
            });
        EXPECT_EQ(hits.Map(), Rows(c.map));
        // The bomb that runs the combination is hit within the call itself, at time 0, so it is
        // left out of the earliest-blast check that follows.
        EXPECT_EQ(hits.at[static_cast<size_t>(runner)], 0.f);
        for (int i = 0; i < 81; ++i) {
            const float t = hits.at[static_cast<size_t>(i)];
            // Unhit cells carry a negative time and would fail the lower bound, so they are
            // skipped.
            if (i != runner && t >= 0.f) {
                EXPECT_GE(t, c.blast) << i;
            }
        }
        for (const Probe& probe : c.probes)
            EXPECT_TRUE(ability::Near(hits.At(probe.x, probe.y), probe.t))
                << probe.x << "," << probe.y << " at " << hits.At(probe.x, probe.y);
        // Two bombs have flagUntil 0: for them the flag must not be set at all, and there is no
        // fall to time.
        EXPECT_EQ(flagged, c.flagUntil > 0.f);
        if (c.flagUntil > 0.f) {
            EXPECT_TRUE(ability::Near(flagSeen + ability::kDt, c.flagUntil)) << flagSeen;
        }
        EXPECT_FALSE(board->m_bAbilityRun);
        // The run counter must be back at zero as well, so each ability that was counted in has
        // also been counted out.
        EXPECT_EQ(board->m_AbilityRunCnt, 0);
        world.Remove(board);
    }
}

// Starts a row piece at (0, 4) with a bomb three cells along. The expected map is the full row
// plus the square around (3, 4), so the shot must pass on beyond the bomb as well as set it off.
TEST_F(AbilityBombTest, ARowBlastSetsOffABombInItsWay) {
    AWBoard* board = world.Build(play::PatternGrid());
    ability::Place(board, 0, 4, BlockType::Line_X, ColorType::RED);
    ability::Place(board, 3, 4, BlockType::Bomb, ColorType::GREEN);
    AWCell* origin = board->GetBoard(0, 4);
    const ability::Hits hits =
        ability::Watch(world, board, 1.4f, [origin] { origin->Brust(true, 0.f, true, false); });
    EXPECT_EQ(hits.Map(), Rows({".........", ".........", ".........", "..###....", "#########", "..###....",
                                ".........", ".........", "........."}));
    // Two steps of 0.07 s after the neighbour at (1, 4), the shot reaches (3, 4) at 0.14 s. Adding
    // the 0.8 s fuse puts the square at 0.94 s, well inside the 1.4 s watched.
    EXPECT_TRUE(ability::Near(hits.At(3, 4), 0.14f));
    // The bomb's fuse starts when the shot reaches it.
    EXPECT_TRUE(ability::Near(hits.At(2, 3), 0.14f + 0.8f, 5.f)) << hits.At(2, 3);
    EXPECT_TRUE(ability::Near(hits.At(4, 5), 0.14f + 0.8f, 5.f)) << hits.At(4, 5);
}

// Calls the two bonus abilities directly on the manager, without placing a special piece. The map
// settles which cells are hit, and the loop after it settles when.
TEST_F(AbilityBombTest, BonusPiecesHitTheirSmallPatternsFromTheNextFrame) {
    struct Case {
        const char* name;
        bool cross;
        int x, y;
        float at;  // when the pattern around the cell is hit
        std::vector<const char*> map;
    };
    const Case cases[] = {
        {"bonus cross: its cell, then the four diagonal neighbours",
         true,
         4,
         4,
         0.1f,
         {".........", ".........", ".........", "...#.#...", "....#....", "...#.#...", ".........",
          ".........", "........."}},
        {"bonus bomb: the four side neighbours",
         false,
         4,
         4,
         0.3f,
         {".........", ".........", ".........", "....#....", "...#.#...", "....#....", ".........",
          ".........", "........."}},
        {"bonus bomb in a corner",
         false,
         0,
         0,
         0.3f,
         {".#.......", "#........", ".........", ".........", ".........", ".........", ".........",
          ".........", "........."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AWBoard* board = world.Build(play::PatternGrid());
        AWCell* cell = board->GetBoard(c.x, c.y);
        AWAbilityManager* manager = AWAbilityManager::For(board);
        ASSERT_NE(manager, nullptr);
        const ability::Hits hits = ability::Watch(world, board, 0.6f, [&] {
            if (c.cross)
                manager->Ability_BonusCross(cell);
            else
                manager->Ability_BonusBomb(cell, 1);
        });
        EXPECT_EQ(hits.Map(), Rows(c.map));
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x) {
                // The cell itself is left out here because the cross hits it earlier than the
                // pattern around it, and the bonus bomb does not hit it at all.
                if (hits.At(x, y) < 0.f || (x == c.x && y == c.y)) continue;
                EXPECT_TRUE(ability::Near(hits.At(x, y), c.at, 5.f))
                    << x << "," << y << " at " << hits.At(x, y);
            }
        }
        // Nothing happens within the call itself.
        if (c.cross) {
            // Time 0 would mean a hit inside the call, so the cross must strike its own cell later
            // than that, yet close to it.
            EXPECT_GT(hits.At(c.x, c.y), 0.f);
            EXPECT_TRUE(ability::Near(hits.At(c.x, c.y), 0.f, 2.f));
        }
        world.Remove(board);
    }
}

TEST_F(AbilityBombTest, TheShakeMovesEverySpriteForItsFramesThenPutsThemBack) {
    // With 0 frames the loop below is skipped, and the single step after it must still leave the
    // sprites at rest.
    for (int frames : {0, 3}) {
        SCOPED_TRACE(frames);
        AWBoard* board = world.Build(play::PatternGrid());
        AWAbilityManager* manager = AWAbilityManager::For(board);
        ASSERT_NE(manager, nullptr);
        eng::Sprite* sprite = board->GetBoard(2, 2)->m_Item->m_Sprite;
        ASSERT_NE(sprite, nullptr);
        manager->Co_Shake(0.02f, 0.04f, frames);
        for (int frame = 1; frame <= frames; ++frame) {
            world.harness.step(ability::kDt);
            // 0.02 to 0.04 of a cell, times 2.5, either way.
            const eng::Vec2 p = sprite->getPosition();
            // The bounds match a cell of 70 units: 0.02 * 2.5 * 70 = 3.5 and 0.04 * 2.5 * 70 = 7.
            // The absolute value allows a shift to either side, and the small margin absorbs float
            // rounding.
            EXPECT_GE(std::abs(p.x), 3.5f - 1e-3f) << frame;
            EXPECT_LE(std::abs(p.x), 7.f + 1e-3f) << frame;
            EXPECT_GE(std::abs(p.y), 3.5f - 1e-3f) << frame;
            // A piece far away must have the same offset, so one shift is shared by the board
            // within a frame.
            EXPECT_EQ(board->GetBoard(6, 7)->m_Item->m_Sprite->getPosition(), p);
        }
        // Putting the sprites back takes a step of its own after the last shaken frame.
        world.harness.step(ability::kDt);
        EXPECT_EQ(sprite->getPosition(), eng::Vec2(0.f, 0.f));
        // The job has removed itself: nothing moves any more.
        sprite->setPosition(1.f, 1.f);
        world.harness.step(ability::kDt);
        EXPECT_EQ(sprite->getPosition(), eng::Vec2(1.f, 1.f));
        // Undoes the test's own shift before the board is removed.
        sprite->setPosition(0.f, 0.f);
        world.Remove(board);
    }
}

}  // namespace
