/*
 * Tests the three boosters, hammer, cross bomb and colour thunder: the cells they hit, the time of
 * the hits, how often they call back and how they change the combo count. Most checks go through
 * Use, which starts a booster inside ability::Watch and counts its callbacks, while the two tests
 * that take pieces away in mid-run call ability::Watch themselves to act on each frame. Each board
 * is built for one case and removed after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "fixtures/board/AbilityWatch.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWAbilityManager.h"
#include "pieces/AWBlock.h"

namespace {

using ability::Rows;

enum class Booster { Hammer, CrossBomb, ColorThunder };

class AbilityBoosterTest : public ::testing::Test {
protected:
    BoardWorld world;
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }

    // Uses the booster on (x, y) and watches for seconds; done counts the callbacks.
    ability::Hits Use(AWBoard* board, Booster booster, int x, int y, int& done, float seconds = 1.6f) {
        AWCell* cell = board->GetBoard(x, y);
        AWAbilityManager* abilities = AWAbilityManager::For(board);
        // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and this
        // helper has to return its hits.
        EXPECT_NE(abilities, nullptr);
        return ability::Watch(world, board, seconds, [&] {
            // Holds done by reference, so the caller's counter must stay alive for as long as the
            // booster can still call back.
            auto count = [&done] { ++done; };
            if (booster == Booster::Hammer) abilities->Hammer(cell, count);
            if (booster == Booster::CrossBomb) abilities->CrossBomb(cell, count);
            if (booster == Booster::ColorThunder) abilities->ColorThunder(cell, count);
        });
    }
};

// The cells whose piece has the colour of (x, y)'s piece.
std::string SameColour(const AWBoard* board, int x, int y) {
    // The cell asked about must hold a piece, since its colour is read without a check; the other
    // cells may be empty and are drawn as '.'.
    const ColorType colour = board->GetBoard(x, y)->m_Item->m_ColorType;
    std::string map;
    for (int row = 0; row < 9; ++row) {
        for (int col = 0; col < 9; ++col) {
            const AWBlock* piece = board->GetBoard(col, row)->m_Item;
            map += piece && piece->m_ColorType == colour ? '#' : '.';
        }
        // Ends each row as the hit map does, so the two strings can be compared directly.
        map += '\n';
    }
    return map;
}

TEST_F(AbilityBoosterTest, EachBoosterHitsItsCells) {
    struct Case {
        const char* name;
        Booster booster;
        int x, y;
        std::vector<const char*> map;  // empty: every piece of the touched colour
        int done;                      // -1: one per piece hit
    };
    const Case cases[] = {
        {"hammer in the middle",
         Booster::Hammer,
         4,
         4,
         {".........", ".........", ".........", ".........", "....#....", ".........", ".........",
          ".........", "........."},
         1},
        {"hammer in a corner",
         Booster::Hammer,
         8,
         0,
         {"........#", ".........", ".........", ".........", ".........", ".........", ".........",
          ".........", "........."},
         1},
        {"cross bomb in the middle",
         Booster::CrossBomb,
         3,
         5,
         {"...#.....", "...#.....", "...#.....", "...#.....", "...#.....", "#########", "...#.....",
          "...#.....", "...#....."},
         1},
        {"cross bomb in a corner",
         Booster::CrossBomb,
         0,
         0,
         {"#########", "#........", "#........", "#........", "#........", "#........", "#........",
          "#........", "#........"},
         1},
        {"colour thunder", Booster::ColorThunder, 2, 6, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AWBoard* board = world.Build(play::PatternGrid());
        // The colour map has to be drawn before the booster runs, because afterwards the pieces it
        // is read from have been hit.
        const std::string expected = c.map.empty() ? SameColour(board, c.x, c.y) : Rows(c.map);
        int done = 0;
        const ability::Hits hits = Use(board, c.booster, c.x, c.y, done);
        EXPECT_EQ(hits.Map(), expected);
        int hit = 0;
        for (float t : hits.at)
            hit += t >= 0.f ? 1 : 0;
        // Hammer and cross bomb call back once however many cells they hit: 17 for the cross,
        // still one call. Colour thunder calls back once per piece hit.
        EXPECT_EQ(done, c.done < 0 ? hit : c.done);
        if (c.booster == Booster::ColorThunder) {
            // Every piece of the colour goes 1.2 s after the use, together.
            for (float t : hits.at)
                if (t >= 0.f) {
                    EXPECT_TRUE(ability::Near(t, 1.2f)) << t;
                }
        } else {
            // The touched cell is hit within the call itself, with no delay.
            EXPECT_EQ(hits.At(c.x, c.y), 0.f);
        }
        world.Remove(board);
    }
}

// Removes one piece after 0.5 s, between the use and the strike at 1.2 s. That piece must be
// neither hit nor counted, while the rest of its colour still is.
TEST_F(AbilityBoosterTest, ColourThunderSparesAPieceTakenDuringItsWiggle) {
    AWBoard* board = world.Build(play::PatternGrid());
    const ColorType colour = board->GetBoard(0, 0)->m_Item->m_ColorType;
    AWCell* taken = nullptr;
    int pieces = 0;
    for (AWCell* cell : board->m_Cells) {
        if (!cell->m_Item || cell->m_Item->m_ColorType != colour) continue;
        ++pieces;
        // Ends up as the last cell of the colour that is not the touched one, so the origin keeps
        // its piece.
        if (cell != board->GetBoard(0, 0)) taken = cell;
    }
    ASSERT_NE(taken, nullptr);
    int done = 0;
    AWAbilityManager* abilities = AWAbilityManager::For(board);
    AWCell* origin = board->GetBoard(0, 0);
    const ability::Hits hits = ability::Watch(
        world, board, 1.6f, [&] { abilities->ColorThunder(origin, [&done] { ++done; }); },
        [&](float t) {
            // Runs on each frame, so the null check keeps the piece from being destroyed a second
            // time.
            if (t > 0.5f && taken->m_Item) {
                taken->m_Item->Destroy();
                taken->m_Item = nullptr;
            }
        });
    EXPECT_LT(hits.at[static_cast<size_t>(taken->X + taken->Y * 9)], 0.f);
    // One callback per remaining piece: with nine of the colour on the board, eight calls are
    // expected.
    EXPECT_EQ(done, pieces - 1);
    world.Remove(board);
}

// Takes away the whole colour, the touched piece included, before the strike. No piece is left to
// call back for, yet the caller must still hear exactly once that the booster has ended.
TEST_F(AbilityBoosterTest, ColourThunderEndsOnceWhenEveryPieceWasTakenDuringItsWiggle) {
    AWBoard* board = world.Build(play::MovableGrid());
    AWCell* origin = board->GetBoard(0, 0);
    const ColorType colour = origin->m_Item->m_ColorType;
    int done = 0;
    AWAbilityManager* abilities = AWAbilityManager::For(board);
    ability::Watch(
        world, board, 1.6f, [&] { abilities->ColorThunder(origin, [&done] { ++done; }); },
        [&](float t) {
            if (t <= 0.5f) return;
            for (AWCell* cell : board->m_Cells) {
                if (!cell->m_Item || cell->m_Item->m_ColorType != colour) continue;
                cell->m_Item->Destroy();
                cell->m_Item = nullptr;
            }
        });
    // Without this the screen's booster stays busy for good.
    EXPECT_EQ(done, 1);
    world.Remove(board);
}

TEST_F(AbilityBoosterTest, AHammerOnBareFloorStillStrikesAndCounts) {
    AWBoard* board = world.Build(play::PatternGrid({{{4, 4}, "_"}}));
    // Confirms that the "_" in the grid gave a cell without a piece, which the rest of the test
    // relies on.
    ASSERT_EQ(board->GetBoard(4, 4)->m_Item, nullptr);
    // The combo only counts up in the Playing state, so it is set here for the step from 1 to 2
    // checked below.
    board->m_MatchState = MatchState::Playing;
    board->m_Combo = 1;
    const size_t heard = world.harness.audioLog().size();
    int done = 0;
    const ability::Hits hits = Use(board, Booster::Hammer, 4, 4, done, 0.5f);
    // An empty map: with no piece to hit, the strike shows only in the callback, the combo and the
    // sound.
    EXPECT_EQ(hits.Map(), Rows({".........", ".........", ".........", ".........", ".........", ".........",
                                ".........", ".........", "........."}));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(board->m_Combo, 2);
    const auto& log = world.harness.audioLog();
    // Searches only entries added since the hammer was used, so an earlier sound cannot satisfy
    // the check.
    EXPECT_TRUE(std::any_of(log.begin() + static_cast<std::ptrdiff_t>(heard), log.end(),
                            [](const std::string& s) { return s.find("bomb") != std::string::npos; }));
    world.Remove(board);
}

// Runs each booster in both states from a combo of 1: Playing must give 2, BonusTime must leave 1.
TEST_F(AbilityBoosterTest, ABoosterCountsAComboStepOnlyWhileTheStageIsPlayed) {
    for (const MatchState state : {MatchState::Playing, MatchState::BonusTime}) {
        SCOPED_TRACE(static_cast<int>(state));
        for (const Booster booster : {Booster::Hammer, Booster::CrossBomb, Booster::ColorThunder}) {
            AWBoard* board = world.Build(play::PatternGrid());
            board->m_MatchState = state;
            board->m_Combo = 1;
            int done = 0;
            // 0.1 s is enough even for colour thunder, whose strike comes at 1.2 s, so the step
            // must be counted at the use and not at the hit.
            Use(board, booster, 4, 4, done, 0.1f);
            EXPECT_EQ(board->m_Combo, state == MatchState::Playing ? 2 : 1);
            world.Remove(board);
        }
    }
}

}  // namespace
