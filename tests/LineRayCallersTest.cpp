// Who plays the line blasts (kind 17) and the rays (kind 12), with what, where
// and when: the line pieces and their combinations, the bomb with a line or a
// diagonal, the bonus cross, the rainbow's abilities and the boosters; and a
// board cleared while rays are in flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/AWCell.h"
#include "effects/AWLightningBolt.h"
#include "effects/AWLineEffect.h"
#include "effects/AWLineMesh.h"
#include "effects/AWParticleManager.h"
#include "effects/AWRainbowEffect.h"
#include "eng/render/Sprite.h"
#include "fixtures/board/AbilityWatch.h"
#include "fixtures/board/EffectWatch.h"
#include "pieces/AWAbilityManager.h"
#include "pieces/AWBlock.h"

namespace {

using BT = BlockType;
using CT = ColorType;

// One play seen under the field: when, at which cell, and what it held or joined.
struct Seen {
    // Time that Record's look was given. Plays taken by the start action itself get exactly 0, so
    // tests may compare those with ==.
    float at;
    // The cell under the node's position, or under the far end when the node is a ray. Both are -1
    // when the point is no cell's position.
    int x, y;
    std::string what;
};

// Fixture that turns the effect nodes under the field into a list of plays the tests compare with
// a table. Record walks the children of field, so a test that builds a new board must reassign
// both board and field before recording again.
class LineRayCallersTest : public EffectTest {
protected:
    AWCell* At(int x, int y) const { return board->GetBoard(x, y); }
    // The cell at a point of the field, or (-1, -1).
    std::pair<int, int> CellOf(const eng::Vec3& p) const {
        // The floats are compared exactly, so a play matches only when it sits on the very
        // position of a cell. An offset of any size gives (-1, -1) and fails the tests' cell
        // checks.
        for (const AWCell* cell : board->m_Cells)
            if (cell->GetPos().x == p.x && cell->GetPos().y == p.y) return {cell->X, cell->Y};
        return {-1, -1};
    }
    // A line blast: the frames and turns of the sprites it holds; a ray: "ray from x,y".
    std::string Describe(eng::Node* node) const {
        // The same node type shows both the lone point and the ray, so HasRay decides which one
        // this is. The bolt is read only after that check.
        if (auto* ray = dynamic_cast<AWRainbowEffect*>(node)) {
            if (!ray->HasRay()) return "point";
            auto [x, y] = CellOf(ray->GetBolt().GetStart());
            return "ray from " + std::to_string(x) + "," + std::to_string(y);
        }
        std::string held;
        // Sprites are listed in child order and hidden ones are skipped, so the expected strings
        // depend on the order in which the effect adds its sprites.
        for (eng::Node* child : node->getChildren()) {
            const auto* sprite = dynamic_cast<const eng::Sprite*>(child);
            if (!sprite || !sprite->isVisible()) continue;
            if (!held.empty()) held += " ";
            // The cast cuts the fraction off and keeps the sign: -45.0 reads "@-45", and -180 and
            // 180 stay different texts although they look the same on screen.
            held += sprite->getName() + "@" + std::to_string(static_cast<int>(sprite->getRotation()));
        }
        return held;
    }
    // Runs start and records every line blast and ray node taken meanwhile, at its place.
    std::vector<Seen> Record(float seconds, const std::function<void()>& start) {
        std::vector<Seen> seen;
        // A node given back and taken again within a frame holds sprites it did not hold before;
        // one whose sprites go back one by one is the same play.
        std::map<eng::Node*, std::set<eng::Node*>> live;
        // The visible children as a std::set, whose ordering std::includes relies on further down.
        auto held = [](eng::Node* node) {
            std::set<eng::Node*> sprites;
            for (eng::Node* child : node->getChildren())
                if (child->isVisible()) sprites.insert(child);
            return sprites;
        };
        auto look = [&](float t) {
            // Nodes no longer in use are forgotten first, so one taken again in a later frame
            // counts as a new play even with the same sprites.
            std::erase_if(live, [this](const auto& entry) { return !InUse(entry.first); });
            for (eng::Node* child : field->getChildren()) {
                const bool ours = dynamic_cast<AWLineEffect*>(child) || dynamic_cast<AWRainbowEffect*>(child);
                if (!ours || !InUse(child)) continue;
                const std::set<eng::Node*> now = held(child);
                auto known = live.find(child);
                // A known node is still the same play when its visible sprites are a subset of the
                // last ones: {a, b, c} then {a, b} adds nothing, {a, b, c} then {a, d} adds a new
                // play. A node not yet in live is always recorded, even with no sprite showing.
                const bool same =
                    known != live.end() &&
                    std::includes(known->second.begin(), known->second.end(), now.begin(), now.end());
                // This overwrites the set that known points to, so it has to come after same is
                // worked out. It also runs for an unchanged play, so each look compares with the
                // one just before it.
                live[child] = now;
                if (same) continue;
                eng::Vec3 p{child->getPositionX(), child->getPositionY(), 0.f};
                // A ray is filed under the cell it hits, not under its node's position; Describe
                // gives the cell it starts from.
                if (auto* ray = dynamic_cast<AWRainbowEffect*>(child); ray && ray->HasRay())
                    p = ray->GetBolt().GetEnd();
                auto [x, y] = CellOf(p);
                seen.push_back({t, x, y, Describe(child)});
            }
        };
        ability::Watch(
            world, board, seconds,
            [&] {
                // Looking straight after start, in the same callback, catches what start took at
                // once and stamps it 0. Anything later gets the time handed to look.
                start();
                look(0.f);
            },
            look);
        return seen;
    }
    // Drops times and cells, so that one ASSERT_EQ can check the number, order and content of the
    // plays together.
    std::vector<std::string> Whats(const std::vector<Seen>& seen) const {
        std::vector<std::string> whats;
        for (const Seen& s : seen)
            whats.push_back(s.what);
        return whats;
    }
};

// Each case must give exactly the listed blasts, all at time 0 and at (4, 4), with frames in the
// colour of the piece on that cell.
TEST_F(LineRayCallersTest, LinePiecesAndTheirCombinationsBlastFromTheirCell) {
    struct Case {
        const char* what;
        std::function<void()> start;
        std::vector<std::string> blasts;  // at (4, 4), in order
    };
    // The lambdas reach board through this when they run, not when the table is made, so each case
    // acts on the board built at the end of the pass before it.
    const Case cases[] = {
        {"a row piece",
         [&] {
             ability::Place(board, 4, 4, BT::Line_X, CT::RED);
             At(4, 4)->Brust(true, 0.f, true, false);
         },
         {"LineEffect_red.png@90 piece_eff_red_2.png@-90 piece_eff_red_2.png@90"}},
        {"a column piece",
         [&] {
             ability::Place(board, 4, 4, BT::Line_Y, CT::BLUE);
             At(4, 4)->Brust(true, 0.f, true, false);
         },
         {"LineEffect_blue.png@0 piece_eff_blue_2.png@0 piece_eff_blue_2.png@180"}},
        {"a diagonal piece: the long cross",
         [&] {
             ability::Place(board, 4, 4, BT::Line_C, CT::GREEN);
             At(4, 4)->Brust(true, 0.f, true, false);
         },
         {"LineEffect_green.png@-45 LineEffect_green.png@45 piece_eff_green_2.png@-45 "
          "piece_eff_green_2.png@45 "
          "piece_eff_green_2.png@-135 piece_eff_green_2.png@135"}},
        {"row onto column: a row and a column from the partner",
         [&] {
             ability::Place(board, 3, 4, BT::Line_X, CT::RED);
             ability::Place(board, 4, 4, BT::Line_Y, CT::YELLOW);
             // The red piece from (3, 4) joins the yellow one at (4, 4). Both blasts are expected
             // in yellow, so one in the moved piece's red, or at its cell, would fail.
             ability::Combine(board, 3, 4, 4, 4);
         },
         {"LineEffect_yellow.png@90 piece_eff_yellow_2.png@-90 piece_eff_yellow_2.png@90",
          "LineEffect_yellow.png@0 piece_eff_yellow_2.png@0 piece_eff_yellow_2.png@180"}},
        {"the cross bomb booster",
         [&] {
             ability::Place(board, 4, 4, BT::Normal, CT::PURPLE);
             AWAbilityManager::For(board)->CrossBomb(At(4, 4), {});
         },
         {"LineEffect_purple.png@90 piece_eff_purple_2.png@-90 piece_eff_purple_2.png@90",
          "LineEffect_purple.png@0 piece_eff_purple_2.png@0 piece_eff_purple_2.png@180"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Seen> seen = Record(0.2f, c.start);
        ASSERT_EQ(Whats(seen), c.blasts);
        for (const Seen& s : seen) {
            EXPECT_EQ(s.at, 0.f);
            EXPECT_EQ(std::make_pair(s.x, s.y), std::make_pair(4, 4));
        }
        // The effects get time to run out before the board is replaced, so the next case does not
        // record leftovers. The new board has its own field, which Record and InUse must be
        // pointed at.
        Advance(3.0);
        board = world.Build(play::PatternGrid());
        field = board->m_GameField;
    }
}

TEST_F(LineRayCallersTest, TheBonusCrossShowsTheShortCrossOneFrameLater) {
    ability::Place(board, 2, 6, BT::BonusCross, CT::None);
    // The piece is placed without a colour, so its item is given one directly; the blue frames
    // expected below follow from it.
    board->GetBoard(2, 6)->m_Item->m_ColorType = CT::BLUE;
    const std::vector<Seen> seen = Record(0.2f, [&] { At(2, 6)->Brust(true, 0.f, true, false); });
    ASSERT_EQ(seen.size(), 1u);
    // A play made inside the Brust call would have been recorded at exactly 0, so this shows that
    // the cross comes from a later step.
    EXPECT_GT(seen[0].at, 0.f);
    EXPECT_TRUE(ability::Near(seen[0].at, ability::kDt));
    EXPECT_EQ(std::make_pair(seen[0].x, seen[0].y), std::make_pair(2, 6));
    // Finding the text at position 0 makes this a prefix check: the two crossed line sprites must
    // come first, and whatever follows them is left open.
    EXPECT_EQ(seen[0].what.rfind("LineEffect_blue.png@-45 LineEffect_blue.png@45", 0), 0u) << seen[0].what;
}

// The green bomb is combined into a red partner at (4, 4). Every play must use the bomb's green
// and sit on the partner's cell, so a mix-up of the two pieces fails on colour or place.
TEST_F(LineRayCallersTest, ABombWithALineOrADiagonalShowsItsPieceAndBigShotsInItsColour) {
    struct Case {
        const char* what;
        BT partner;
        // Time in seconds, then the text from Describe, in the order recorded. The two plays at
        // 1.14 fall in one look, where the order of the field's children decides which comes
        // first.
        std::vector<std::pair<float, std::string>> shown;
    };
    const Case cases[] = {
        {"with a row piece",
         BT::Line_X,
         {{0.1f, "piece_eff_green.png@0"},
          {1.14f, "piece_eff_green_2.png@0 piece_eff_green_2.png@-180"},
          {1.14f, "piece_eff_green.png@-90"},
          {2.29f, "piece_eff_green_2.png@-90 piece_eff_green_2.png@90"}}},
        {"with a diagonal piece",
         BT::Line_C,
         {{0.1f, "piece_eff_green.png@-45"},
          {1.14f, "piece_eff_green_2.png@-45 piece_eff_green_2.png@135"},
          {1.14f, "piece_eff_green.png@-135"},
          {2.29f, "piece_eff_green_2.png@45 piece_eff_green_2.png@-135"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ability::Place(board, 3, 4, BT::Bomb, CT::GREEN);
        ability::Place(board, 4, 4, c.partner, CT::RED);
        // The window has to reach past the last play at 2.29 s, or the count below would come up
        // short.
        const std::vector<Seen> seen = Record(2.5f, [&] { ability::Combine(board, 3, 4, 4, 4); });
        ASSERT_EQ(seen.size(), c.shown.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(ability::Near(seen[i].at, c.shown[i].first)) << seen[i].at;
            EXPECT_EQ(seen[i].what, c.shown[i].second);
            EXPECT_EQ(std::make_pair(seen[i].x, seen[i].y), std::make_pair(4, 4));
        }
        Advance(3.0);
        board = world.Build(play::PatternGrid());
        field = board->m_GameField;
    }
}

// Three ways to start the rays share one check: as many rays as yellow pieces, each to its own
// cell, all at time 0 and all from the case's source cell.
TEST_F(LineRayCallersTest, RainbowsAndTheColourThunderSendARayToEveryPieceTheyTake) {
    struct Case {
        const char* what;
        std::function<void()> start;
        int fromX, fromY;
        bool point;  // a point alone at the source first
    };
    const Case cases[] = {
        {"a rainbow alone, with its point first", [&] { At(4, 4)->Brust(true, 0.f, true, false); }, 4, 4,
         true},
        {"a rainbow swapped with a plain piece, from the rainbow",
         [&] { ability::Combine(board, 4, 4, 5, 4); }, 4, 4, false},
        {"the colour thunder, from the touched piece",
         [&] { AWAbilityManager::For(board)->ColorThunder(At(5, 4), {}); }, 5, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rainbow is placed in all three cases, also where the thunder starts from (5, 4). It
        // is not a Normal piece, so the repainting below passes it by and it is not counted as a
        // target.
        ability::Place(board, 4, 4, BT::Rainbow, CT::None);
        // On a one-colour board every piece is the colour taken.
        board->m_Colors = {CT::YELLOW};
        for (AWCell* cell : board->m_Cells)
            if (cell->m_Item && cell->m_Item->m_BlockType == BT::Normal)
                cell->m_Item->m_ColorType = CT::YELLOW;
        // Counted before start runs, since the ability may take the pieces away. Each comparison
        // adds 0 or 1.
        int pieces = 0;
        for (const AWCell* cell : board->m_Cells)
            pieces += cell->m_Item && cell->m_Item->m_ColorType == CT::YELLOW;
        AWLineMesh* mesh = AWParticleManager::Instance()->m_pLineMesh;
        const std::vector<Seen> seen = Record(0.1f, c.start);
        // With 60 yellow pieces, for example, the lone rainbow must give 61 plays, its point
        // included, and the other two cases 60.
        ASSERT_EQ(seen.size(), static_cast<size_t>(pieces + (c.point ? 1 : 0)));
        size_t first = 0;
        if (c.point) {
            EXPECT_EQ(seen[0].what, "point");
            // Its sparkle shows on the rainbow.
            int sparkles = 0;
            for (eng::Node* child : field->getChildren())
                if (auto* e = dynamic_cast<AWParticleNormal*>(child);
                    e && e->GetKind() == EffectKind::RainbowPoint && InUse(child))
                    sparkles += CellOf({e->getPositionX(), e->getPositionY(), 0.f}) ==
                                std::make_pair(c.fromX, c.fromY);
            EXPECT_EQ(sparkles, 1);
            first = 1;
        }
        const std::string from = "ray from " + std::to_string(c.fromX) + "," + std::to_string(c.fromY);
        // A set drops repeated cells. As the number of rays already equals the number of pieces,
        // an equal number of cells means that no cell was hit twice.
        std::set<std::pair<int, int>> targets;
        for (size_t i = first; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].what, from);
            EXPECT_EQ(seen[i].at, 0.f);
            targets.insert({seen[i].x, seen[i].y});
        }
        EXPECT_EQ(targets.size(), static_cast<size_t>(pieces)) << "one ray a piece";
        // The mesh holds one entry for each ray; the point adds none.
        EXPECT_EQ(mesh->GetActive().size(), static_cast<size_t>(pieces));
        // With the 0.1 s recorded above, this is 1.4 s after the start, and by then the mesh must
        // have let go of every ray.
        Advance(1.3);
        EXPECT_TRUE(mesh->GetActive().empty());
        Advance(2.0);
        board = world.Build(play::PatternGrid());
        field = board->m_GameField;
    }
}

TEST_F(LineRayCallersTest, ABoardClearedWithRaysInFlightLeavesTheMeshEmptyAndThePoolWhole) {
    AWParticleManager* effects = AWParticleManager::Instance();
    AWLineMesh* mesh = effects->m_pLineMesh;
    effects->SetLink_LineMesh(field);
    ability::Place(board, 4, 4, BT::Rainbow, CT::None);
    AWAbilityManager::For(board)->ColorThunder(At(2, 2), {});
    // A line piece goes off as well, so the clearing has to give back line blasts and not only
    // rays.
    ability::Place(board, 6, 6, BT::Line_X, CT::RED);
    At(6, 6)->Brust(true, 0.f, true, false);
    // Short enough to leave the rays flying; the test above expects them gone only 1.4 s after
    // their start.
    Advance(0.3);
    mesh->update(ability::kDt);
    const int rays = pool->GetUsage(Key(EffectKind::Rainbow)).nInUse;
    // These are asserts because the checks for zero after the removal would prove nothing if no
    // ray or blast had been alive before it.
    ASSERT_GT(rays, 0);
    ASSERT_EQ(mesh->GetActive().size(), static_cast<size_t>(rays));
    ASSERT_GT(mesh->GetIndexCount(), 0);
    ASSERT_GT(pool->GetUsage(Key(EffectKind::Line)).nInUse, 0);

    // The link set above is dropped before the board goes, while the field it was made with is
    // still there.
    effects->NullLink();
    world.Remove(board);
    EXPECT_TRUE(mesh->GetActive().empty());
    EXPECT_EQ(mesh->GetIndexCount(), 0);
    for (EffectKind kind : {EffectKind::Rainbow, EffectKind::Line, EffectKind::RainbowPoint}) {
        SCOPED_TRACE(static_cast<int>(kind));
        EXPECT_EQ(pool->GetUsage(Key(kind)).nInUse, 0);
    }
    // Their pending give-backs and refresh jobs died with them: the mesh is asked for nothing,
    // and the next board's rays come from the same nodes.
    mesh->update(ability::kDt);
    // Longer than a ray lives, so a job left over from the removed board would come due within
    // this time.
    Advance(2.0);
    EXPECT_FALSE(mesh->WantsRebuild());
    // Taken before the new thunder. An unchanged pool size afterwards means that its rays reused
    // nodes given back by the first board and none had to be made.
    const int made = pool->GetPoolSize(Key(EffectKind::Rainbow));
    board = world.Build(play::PatternGrid());
    AWAbilityManager::For(board)->ColorThunder(board->GetBoard(2, 2), {});
    EXPECT_EQ(pool->GetPoolSize(Key(EffectKind::Rainbow)), made);
}

}  // namespace
