// The board's own plays: what bursts, swaps, abilities, merges, bonus pieces
// and a time bomb's explosion show, where and when.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "board/AWCell.h"
#include "board/AWMission.h"
#include "eng/render/Sprite.h"
#include "fixtures/board/AbilityWatch.h"
#include "fixtures/board/EffectWatch.h"
#include "pieces/AWBlock.h"
#include "steps/AWMatchingStep.h"
#include "tables/AWTableStage.h"

namespace {

// A kind and the cell it plays at.
struct Shown {
    EffectKind kind;
    int x, y;
    // Lets whole vectors of plays be compared at once, order included.
    bool operator==(const Shown&) const = default;
};

// Found by GoogleTest through the argument's type, so a failed comparison prints the kind's number
// and its cell instead of raw bytes.
void PrintTo(const Shown& s, std::ostream* os) {
    *os << static_cast<int>(s.kind) << "@" << s.x << "," << s.y;
}

// Reads the effects back from the scene instead of intercepting calls. The helpers go through the
// inherited board and field, so a test that builds another board must point both at it before
// asking what is shown.
class EffectCallersTest : public EffectTest {
protected:
    // The effects in use under the field, by the cell they stand on (-1, -1 off every cell).
    std::vector<Shown> OnField() const {
        std::vector<Shown> shown;
        for (const eng::Node* child : field->getChildren()) {
            const auto* effect = dynamic_cast<const AWParticleNormal*>(child);
            // Children that are not effects, or whose node is no longer in use, are skipped.
            if (!effect || !InUse(const_cast<AWParticleNormal*>(effect))) continue;
            Shown s{effect->GetKind(), -1, -1};
            for (int i = 0; i < 81; ++i) {
                const eng::Vec3 p = board->m_Cells[static_cast<size_t>(i)]->GetPos();
                // The comparison is exact, so an effect counts for a cell only if it was placed at
                // precisely that cell's position. Index 40, for example, becomes (4, 4).
                if (p.x == effect->getPositionX() && p.y == effect->getPositionY())
                    s = {s.kind, i % 9, i / 9};
            }
            shown.push_back(s);
        }
        return shown;
    }
    // Keeps the order of the field's children, which the rainbow test relies on for its first
    // entry.
    std::vector<Shown> Only(EffectKind kind) const {
        std::vector<Shown> all = OnField(), of;
        for (const Shown& s : all)
            if (s.kind == kind) of.push_back(s);
        return of;
    }
    AWCell* At(int x, int y) const { return board->GetBoard(x, y); }
};

TEST_F(EffectCallersTest, BurstsSwapsAndBonusPiecesShowAtTheirCells) {
    struct Case {
        const char* what;
        // Held as a function so that it runs when its row is reached, not while the table is
        // built. The rows share one board and therefore act on different cells.
        std::function<void()> act;
        EffectKind kind;
        std::vector<Shown> shown;
    };
    const Case cases[] = {
        {"a plain burst flashes",
         [&] { At(4, 4)->Brust(true, 0.f, true, false); },
         EffectKind::Default,
         {{EffectKind::Default, 4, 4}}},
        {"a piece bursting without its effect shows none",
         [&] {
             At(2, 2)->m_Item->m_bBrustEffect = false;
             At(2, 2)->Brust(true, 0.f, true, false);
         },
         EffectKind::Default,
         {}},
        {"a swap sparkles at both cells",
         [&] { board->Coroutine_Switching(At(6, 6)->m_Item, At(7, 6)->m_Item); },
         EffectKind::Switch,
         {{EffectKind::Switch, 6, 6}, {EffectKind::Switch, 7, 6}}},
        {"a bonus piece shines as it comes",
         [&] { board->CreateBonusItem(At(1, 7), false); },
         EffectKind::Bonus,
         {{EffectKind::Bonus, 1, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(Only(c.kind), c.shown);
        // Lets the row's effects finish. A flash left over from the first row would otherwise be
        // counted in the second, which looks for the same kind and expects none.
        Advance(3.5);
    }
}

TEST_F(EffectCallersTest, ABombGlowsThroughItsFuseAndThenLightsUp) {
    AWBlock* bomb = ability::Place(board, 4, 4, BlockType::Bomb, ColorType::RED);
    At(4, 4)->Brust(true, 0.f, true, false);
    // Bursting a bomb does not set it off at once: it first gets a highlight, and the Bomb light
    // shows only after the fuse, by 0.85 s.
    AWParticleNormal* glow = bomb->m_SignEffect;
    ASSERT_NE(glow, nullptr);
    EXPECT_TRUE(glow->IsSignOn(bomb));
    EXPECT_TRUE(Only(EffectKind::Bomb).empty());
    Advance(0.85);
    EXPECT_EQ(Only(EffectKind::Bomb), (std::vector<Shown>{{EffectKind::Bomb, 4, 4}}));
}

TEST_F(EffectCallersTest, ARainbowShowsItsPointAtItselfAndAtEveryPieceItTakes) {
    ability::Place(board, 4, 4, BlockType::Rainbow, ColorType::RED);
    At(4, 4)->Brust(true, 0.f, true, false);
    const std::vector<Shown> points = Only(EffectKind::RainbowPoint);
    // How many pieces are taken depends on the board's colours, so only the rainbow itself plus at
    // least one other is required.
    ASSERT_GE(points.size(), 2u);
    EXPECT_EQ(points.front(), (Shown{EffectKind::RainbowPoint, 4, 4}));
}

TEST_F(EffectCallersTest, FourInARowFlashWhereTheirCopiesMeet) {
    AWBoard* four =
        world.Build(play::PatternGrid({{{0, 4}, "G"}, {{1, 4}, "G"}, {{2, 4}, "G"}, {{3, 4}, "G"}}));
    // Both must be switched, or the helpers would go on looking at the fixture's first board.
    board = four;
    field = four->m_GameField;
    four->GetBoard(1, 4)->m_MatchCheck = true;
    // The matching step is called directly, with one piece of the row marked for checking, so
    // nothing depends on the board's own loop reaching it.
    dynamic_cast<AWMatchingStep*>(four->m_Steps.at(StepType::Matching))->CheckMatchCondition(four->m_Cells);
    EXPECT_TRUE(Only(EffectKind::ItemChange).empty());
    Advance(0.5);
    const std::vector<Shown> flash = Only(EffectKind::ItemChange);
    ASSERT_EQ(flash.size(), 1u);
    // One flash stands for all four pieces; only its row is fixed here, not which column they meet
    // in.
    EXPECT_EQ(flash[0].y, 4);
}

TEST_F(EffectCallersTest, ATimeBombThatExplodesLightsUpThenBurstsInItsColour) {
    AWBlock* piece = At(3, 5)->m_Item;
    piece->m_ColorType = ColorType::YELLOW;
    AWMission* mission = board->m_Mission;
    // The failure state is set by hand: the flag, the piece that explodes and a move limit for the
    // stage.
    mission->m_bTimeBombExplode = true;
    mission->m_ExplodeBlock = piece;
    board->m_TableStage->limit_Move = 5;
    bool done = false;
    mission->Co_MissionFailAnimation([&done] { done = true; });
    EXPECT_EQ(Only(EffectKind::Bomb), (std::vector<Shown>{{EffectKind::Bomb, 3, 5}}));
    // The light comes at once and the burst follows within 0.35 s, while the callback waits until
    // the whole animation is over, by 1.4 s in total.
    Advance(0.35);
    const std::vector<Shown> burst = Only(EffectKind::TimeBombBrust);
    ASSERT_EQ(burst, (std::vector<Shown>{{EffectKind::TimeBombBrust, 3, 5}}));
    EXPECT_FALSE(done);
    Advance(1.05);
    EXPECT_TRUE(done);
}

TEST_F(EffectCallersTest, AHintMarksItsPiecesUntilItIsTakenAway) {
    // P P G P in row 4: the one move.
    board = world.Build(play::PatternGrid({{{0, 4}, "P"}, {{1, 4}, "P"}, {{3, 4}, "P"}}));
    board->HintOffer();
    ASSERT_FALSE(board->m_HintBlocks.empty());
    for (AWBlock* piece : board->m_HintBlocks) {
        ASSERT_NE(piece->m_HintEffect, nullptr);
        EXPECT_TRUE(piece->m_HintEffect->IsSignOn(piece));
    }
    // HintInit clears each piece's m_HintEffect, so pieces and markers are copied first to be
    // checked afterwards.
    const std::vector<AWBlock*> hinted = board->m_HintBlocks;
    std::vector<AWParticleNormal*> markers;
    for (AWBlock* piece : hinted)
        markers.push_back(piece->m_HintEffect);
    board->Update_GlobalZorder(false);
    for (AWParticleNormal* marker : markers)
        EXPECT_EQ(AWParticleNormalTestAccess::Copy(marker)->getGlobalZOrder(), 0.f);
    board->Update_GlobalZorder(true);
    board->HintInit();
    for (size_t i = 0; i < hinted.size(); ++i) {
        EXPECT_EQ(hinted[i]->m_HintEffect, nullptr);
        EXPECT_FALSE(InUse(markers[i]));
    }
}

}  // namespace
