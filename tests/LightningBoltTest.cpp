// A ray's bolt and the rainbow effect that plays it: the shape by midpoint
// displacement, the texture cells it steps through, its refresh, and what a
// play of kind 12 shows and when it goes back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWMatchDefine.h"
#include "effects/AWLightningBolt.h"
#include "effects/AWLineEffect.h"
#include "effects/AWLineMesh.h"
#include "effects/AWLineRenderer.h"
#include "effects/AWParticleManager.h"
#include "effects/AWRainbowEffect.h"
#include "eng/base/Random.h"
#include "fixtures/board/EffectWatch.h"

struct AWLightningBoltTestAccess {
    static void SetGenerations(AWLightningBolt& b, int n) { b.m_nGenerations = n; }
    static int StartIndex(const AWLightningBolt& b) { return b.m_nStartIndex; }
};

namespace {

using Vec3 = eng::Vec3;
using A = AWLightningBoltTestAccess;

// A started bolt with a texture grid of rows x columns.
struct Bolt {
    AWLightningBolt bolt;
    explicit Bolt(int columns = 4) {
        bolt.Start(nullptr);
        bolt.SetColumns(columns);
        bolt.UpdateFromMaterialChange();
    }
    const std::vector<Vec3>& Points() const { return bolt.GetRenderer()->m_Points; }
};

TEST(LightningBoltShapeTest, GenerationsSplitTheBoltAndDisplaceOnlySideways) {
    struct Case {
        int generations;
        size_t made;    // segments the displacement makes
        size_t points;  // of the polyline
    };
    const Case cases[] = {{0, 1, 2}, {1, 3, 3}, {2, 7, 5}, {3, 15, 9}, {-1, 0, 0}, {9, 0, 0}};
    const Vec3 from{0, 0, 0}, to{200, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.generations);
        Bolt b;
        b.bolt.GenerateLightningBolt(from, to, c.generations, 0.f);
        EXPECT_EQ(b.bolt.GetSegments().size(), c.made);
        b.bolt.UpdateLineRenderer();
        ASSERT_EQ(b.Points().size(), c.points);
        if (c.points == 0) continue;
        EXPECT_EQ(b.Points().front(), from);
        EXPECT_EQ(b.Points().back(), to);
        // At most 5 % of the length in the first generation, half of that in each next one.
        for (const Vec3& p : b.Points())
            EXPECT_LE(std::fabs(p.y), 200.f * 0.05f * 2.f);
        EXPECT_TRUE(b.bolt.GetSegments().empty()) << "the working list is emptied";
    }
    // The first displacement is square to the bolt: the midpoint stays halfway along it.
    Bolt b;
    A::SetGenerations(b.bolt, 1);
    b.bolt.SetEnds(from, to);
    b.bolt.Trigger();
    ASSERT_EQ(b.Points().size(), 3u);
    EXPECT_FLOAT_EQ(b.Points()[1].x, 100.f);
    EXPECT_EQ(A::StartIndex(b.bolt), 1);
}

TEST(LightningBoltShapeTest, TheTextureStepsThroughItsCellsUpAndDown) {
    // Cells are picked before the step, so the first shape shows cell 0.
    auto run = [](Bolt& b, int shapes) {
        std::vector<int> cells;
        for (int i = 0; i < shapes; ++i) {
            const int cell = b.bolt.GetFrame();
            b.bolt.SelectOffsetFromAnimationMode();
            cells.push_back(cell);
        }
        return cells;
    };
    Bolt four;  // 4 rows x 4 columns
    const std::vector<int> sixteen = run(four, 34);
    std::vector<int> expected;
    for (int k = 0; k <= 15; ++k)
        expected.push_back(k);
    for (int k = 14; k >= 0; --k)
        expected.push_back(k);
    expected.insert(expected.end(), {1, 2, 3});
    EXPECT_EQ(sixteen, expected);
    Bolt seven(7);
    const std::vector<int> cells = run(seven, 28);
    EXPECT_EQ(cells.back(), 27) << "7 columns: 28 cells";
    Bolt one(1);
    EXPECT_EQ(run(one, 6), (std::vector<int>{0, 1, 2, 3, 2, 1}));
    // Handed back while counting down, a node starts at cell 0 again and then counts up.
    seven.bolt.Reset();
    EXPECT_EQ(seven.bolt.GetDirection(), -1);
    EXPECT_EQ(run(seven, 3), (std::vector<int>{0, 1, 2}));
}

TEST(LightningBoltShapeTest, ACellPicksItsBandAcrossAndAlongTheTexture) {
    Bolt b(5);
    // Cell 13 of 4 rows x 5 columns: row 2, column 3.
    for (int i = 0; i < 13; ++i)
        b.bolt.SelectOffsetFromAnimationMode();
    b.bolt.SetEnds({0, 0, 0}, {100, 0, 0});
    b.bolt.Trigger();
    const stLineVec4 t = b.bolt.GetRenderer()->m_TextureTiltOffset;
    // A vertex (u, v) samples ((u + row) / rows, (v + column) / columns).
    auto sample = [&t](float u, float v) { return eng::Vec2{u * t.x + t.z, v * t.y + t.w}; };
    EXPECT_FLOAT_EQ(sample(0.f, 0.f).x, 2.f / 4.f);
    EXPECT_FLOAT_EQ(sample(1.f, 0.f).x, 3.f / 4.f);
    EXPECT_FLOAT_EQ(sample(0.f, 0.f).y, 3.f / 5.f);
    EXPECT_FLOAT_EQ(sample(0.f, 1.f).y, 4.f / 5.f);
}

class RainbowEffectTest : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        mesh = AWParticleManager::Instance()->m_pLineMesh;
        ASSERT_NE(mesh, nullptr);
    }
    AWRainbowEffect* Play(const Vec3& from, const Vec3& to, bool ray, bool point) {
        AWRainbowEffect* effect = AWRainbowEffect::Take(field, board);
        EXPECT_NE(effect, nullptr);
        if (effect) effect->Play(board, from, to, ray, point);
        return effect;
    }
    int PointsInUse() const { return pool->GetUsage(Key(EffectKind::RainbowPoint)).nInUse; }

    AWLineMesh* mesh = nullptr;
};

TEST_F(RainbowEffectTest, ARayTakesFewerTextureBandsAlongItTheLongerItIs) {
    const float cw = AWMatchDefine::Instance()->m_fCellWidth;
    struct Case {
        float cells;
        int columns;
    };
    // The bounds are strict; from 8 cells on the count is what the node had.
    const Case cases[] = {{0.f, 7}, {1.99f, 7}, {2.f, 5}, {3.9f, 5}, {4.f, 3}, {6.f, 1}, {7.9f, 1}, {8.f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells);
        AWRainbowEffect* effect = Play({0, 0, 0}, {c.cells * cw, 0, 0}, true, false);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->GetBolt().GetColumns(), c.columns);
        EXPECT_EQ(effect->GetBolt().GetOffsets().size(), static_cast<size_t>(4 * c.columns));
        Advance(1.25);
    }
}

TEST_F(RainbowEffectTest, EveryPlayGoesBackAfterOnePointTwoSecondsWhatItShowed) {
    struct Case {
        const char* what;
        bool ray, point;
        int rays;    // bolts it makes active
        int points;  // sparkles it plays
    };
    const Case cases[] = {
        {"a ray with its point", true, true, 1, 1},
        {"the point alone, at from, without the mesh", false, true, 0, 1},
        {"neither: nothing shown, the node still goes back", false, false, 0, 0},
        {"the ray alone", true, false, 1, 0},
    };
    const Vec3 from{-100, 50, 0}, to{140, -90, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plays.clear();
        const size_t active = mesh->GetActive().size();
        AWRainbowEffect* effect = Play(from, to, c.ray, c.point);
        ASSERT_NE(effect, nullptr);
        const std::vector<std::string> shown =
            c.points ? std::vector<std::string>{Played(EffectKind::Rainbow), Played(EffectKind::RainbowPoint)}
                     : std::vector<std::string>{Played(EffectKind::Rainbow)};
        EXPECT_EQ(plays, shown);
        EXPECT_EQ(mesh->GetActive().size(), active + static_cast<size_t>(c.rays));
        EXPECT_EQ(effect->HasRay(), c.ray);
        EXPECT_EQ(PointsInUse(), c.points);
        if (c.points > 0) {
            for (eng::Node* child : field->getChildren()) {
                const auto* point = dynamic_cast<AWParticleNormal*>(child);
                if (point && point->GetKind() == EffectKind::RainbowPoint && InUse(child)) {
                    EXPECT_EQ(point->getPositionX(), c.ray ? to.x : from.x);
                }
            }
        }
        Advance(1.1);
        EXPECT_TRUE(InUse(effect));
        Advance(0.15);
        EXPECT_FALSE(InUse(effect));
        EXPECT_EQ(mesh->GetActive().size(), active) << "the ray left the mesh with its node";
        EXPECT_EQ(effect->GetBolt().GetFrame(), 0);
    }
}

// The game's generator decides which pieces fall: an effect that drew from it
// would make what is shown change how a stage plays.
TEST_F(RainbowEffectTest, RaysAndLineBlastsLeaveTheGamesRandomSequenceAlone) {
    const std::mt19937 before = eng::sharedRandom();
    AWRainbowEffect* effect = Play({0, 0, 0}, {300, 0, 0}, true, true);
    ASSERT_NE(effect, nullptr);
    for (int shape = 0; shape < 3; ++shape)
        mesh->update(1.f / 60.f);
    if (AWLineEffect* blast = AWLineEffect::Take(field, board))
        blast->LineXEffect({0, 0, 0}, ColorType::None);
    EXPECT_EQ(eng::sharedRandom(), before);
    Advance(1.5);
}

TEST_F(RainbowEffectTest, ARayAsksForANewShapeAboutTenTimesASecond) {
    AWRainbowEffect* effect = Play({0, 0, 0}, {300, 0, 0}, true, false);
    ASSERT_NE(effect, nullptr);
    // The board manager's update rebuilds the mesh every frame while a board is current.
    int rebuilds = 0;
    std::vector<Vec3> middles;
    for (int frame = 0; frame < 66; ++frame) {
        if (mesh->WantsRebuild()) {
            ++rebuilds;
            mesh->update(1.f / 60.f);
            middles.push_back(effect->GetBolt().GetRenderer()->m_Points[2]);
        }
        world.harness.runFrames(1);
    }
    // The ask and the rebuild are a frame apart, so a cycle is 0.1 s and a frame.
    EXPECT_GE(rebuilds, 8);
    EXPECT_LE(rebuilds, 11);
    // Each shape is new.
    ASSERT_GE(middles.size(), 2u);
    EXPECT_FALSE(middles[0] == middles[1]);
    Advance(0.2);
    EXPECT_FALSE(InUse(effect));
}

}  // namespace
