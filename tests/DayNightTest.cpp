#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "eng/core/Scene.h"
#include "eng/particles/ParticleRandom.h"
#include "eng/render/Sprite.h"
#include "fixtures/board/BoardWorld.h"
#include "services/AWObjectPool.h"
#include "services/RandomSeed.h"
#include "ui/AWUIGame.h"
#include "ui/AWUISystem.h"

namespace {

class DayNightTest : public ::testing::Test {
protected:
    BoardWorld world;
    AWUIGame* screen = nullptr;
    void SetUp() override {
        ASSERT_TRUE(world.Ready()) << world.harness.lastFailure();
        screen = dynamic_cast<AWUIGame*>(AWUISystem::GetPtr()->GetHandle(UIState::Game));
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override {
        if (screen) screen->End_DayNight();
    }

    // The first draw the next Begin_DayNight makes, read from a copy of the scenery's generator.
    static float NextDraw() {
        const std::mt19937 saved = eng::particleRandom();
        const float draw = Scenery_Float(0.f, 100.f);
        eng::particleRandom() = saved;
        return draw;
    }
    // Starts the scene until it shows the wanted variant.
    bool SceneOf(bool night) {
        for (int i = 0; i < 200; ++i) {
            screen->Begin_DayNight();
            if (screen->IsNightSky() == night) return true;
        }
        return false;
    }
    // Frame names of the top node's children, and of their children after a slash.
    std::multiset<std::string> Parts() const {
        std::multiset<std::string> names;
        for (const eng::Node* child : screen->m_pTopNode->getChildren()) {
            names.insert(child->getName());
            for (const eng::Node* inner : child->getChildren())
                names.insert(child->getName() + "/" + inner->getName());
        }
        return names;
    }
};

TEST_F(DayNightTest, AStartDrawsTheNightBelowThirtyOfAHundredAboutThreeTimesInTen) {
    EXPECT_TRUE(AWUIGame::IsNightDraw(0.f));
    EXPECT_TRUE(AWUIGame::IsNightDraw(29.99f));
    EXPECT_FALSE(AWUIGame::IsNightDraw(30.f));
    EXPECT_FALSE(AWUIGame::IsNightDraw(99.9f));
    constexpr int kStarts = 600;
    int nights = 0;
    for (int i = 0; i < kStarts; ++i) {
        const float draw = NextDraw();
        screen->Begin_DayNight();
        ASSERT_EQ(screen->IsNightSky(), draw < 30.f) << "start " << i << " drew " << draw;
        nights += screen->IsNightSky();
    }
    EXPECT_NEAR(static_cast<double>(nights) / kStarts, 0.3, 0.06);
}

TEST_F(DayNightTest, EachVariantBuildsItsOwnParts) {
    struct Case {
        bool night;
        const char* sky;
        std::vector<std::string> has;
        std::vector<std::string> lacks;
    };
    const Case cases[] = {
        {false,
         "playbg_sky.png",
         {"playbg_moon.png", "playbg_planet.png", "playbg_cloud.png", "playbg_cloud1.png",
          "playbg_ground.png", "playbg_monster1.png", "playbg_monster2.png", "playbg_dust1.png",
          "playbg_dust2.png", "playbg_dust3.png", "gameui_score.png"},
         {"playbg_wood.png", "playbg_monster3.png", "playbg_monster4.png", "playbg_fire3.png"}},
        {true,
         "playbg_sky_night.png",
         {"playbg_moon.png", "playbg_cloud1_night.png", "playbg_cloud2_night.png", "playbg_cloud3_night.png",
          "playbg_ground_night.png", "playbg_monster3.png", "playbg_monster3.png/playbg_monster3_eye1.png",
          "playbg_monster3.png/playbg_monster3_muffler.png", "playbg_monster4.png", "playbg_wood.png",
          "playbg_fire3.png", "gameui_score.png"},
         {"playbg_planet.png", "playbg_dust1.png", "playbg_monster1.png", "playbg_monster2.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sky);
        ASSERT_TRUE(SceneOf(c.night));
        ASSERT_NE(screen->m_pTopNode, nullptr);
        EXPECT_EQ(screen->m_pTopNode->getName(), c.sky);
        const std::multiset<std::string> parts = Parts();
        for (const std::string& part : c.has)
            EXPECT_TRUE(parts.contains(part)) << part;
        for (const std::string& part : c.lacks)
            EXPECT_FALSE(parts.contains(part)) << part;
        EXPECT_EQ(parts.count("playbg_dust2.png"), c.night ? 0u : 2u);
        EXPECT_EQ(parts.count("playbg_dust3.png"), c.night ? 0u : 2u);
        // The labels and the goals still sit on the top bar of either variant.
        EXPECT_NE(screen->m_pMoveLabel, nullptr);
        EXPECT_FALSE(screen->m_listTargetMission.empty());
    }
}

// The night's rain and bonfire are pooled effects: taken with the scene, given back with it.
TEST_F(DayNightTest, TheNightsEffectsGoBackToThePoolWhenTheScreenCloses) {
    AWObjectPool* pool = AWObjectPool::Instance();
    auto inUse = [pool] {
        int n = 0;
        for (EffectKind kind :
             {EffectKind::RainFast, EffectKind::RainNormal, EffectKind::RainSlow, EffectKind::BonFire})
            n += pool->GetUsage(AWObjectPool::Key(kind)).nInUse;
        return n;
    };
    // The stage map's own rain uses the same kinds.
    const int map = inUse();
    ASSERT_TRUE(SceneOf(false));
    EXPECT_EQ(inUse() - map, 0) << "none by day";
    ASSERT_TRUE(SceneOf(true));
    EXPECT_EQ(inUse() - map, 4);
    ASSERT_TRUE(SceneOf(false));
    EXPECT_EQ(inUse() - map, 0) << "a new start gives the last night's back";
    ASSERT_TRUE(SceneOf(true));
    screen->Close();
    EXPECT_EQ(inUse() - map, 0);
}

// A path runs its legs from its first point, then the repeat path starts over at its own first
// point and runs again.
TEST_F(DayNightTest, APathRunsItsLegsThenItsRepeatFromItsFirstPointForEver) {
    eng::Sprite* cloud = eng::Sprite::create();
    world.harness.scene()->addChild(cloud);
    screen->Animation_Cloud(cloud, 2, 20.f, 20.f);
    struct Stop {
        float dt;
        eng::Vec2 at;
    };
    // Cloud 2: (51, 202) to (371, 209) in one leg; its repeat from (-87, 259) over two legs to (762, 192).
    const Stop stops[] = {
        {0.001f, {51, 202}}, {20.f, {371, 209}}, {0.001f, {-87, 259}},
        {20.f, {381, 222}},  {20.f, {762, 192}}, {0.001f, {-87, 259}},
    };
    for (const Stop& s : stops) {
        world.harness.step(s.dt);
        EXPECT_NEAR(cloud->getPositionX(), s.at.x, 1.f);
        EXPECT_NEAR(cloud->getPositionY(), s.at.y, 1.f);
    }
}

TEST_F(DayNightTest, CrittersRockBetweenTheirTwoAnglesForEver) {
    struct Case {
        float c, d;
        float first, second;
    };
    // Monster 4, monster 1, monster 2.
    const Case cases[] = {{5.f, 0.f, -5.f, 5.f}, {5.f, -5.f, -10.f, 5.f}, {10.f, 0.f, -10.f, 10.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d - c.c);
        eng::Sprite* critter = eng::Sprite::create();
        world.harness.scene()->addChild(critter);
        screen->Animation_Model(critter, 1.f, 1.f, c.c, c.d);
        for (int round = 0; round < 2; ++round) {
            // Each round's actions take their first step on the next update.
            world.harness.step(0.f);
            world.harness.step(1.f);
            EXPECT_NEAR(critter->getRotation(), c.first, 0.01f);
            world.harness.step(1.f);
            EXPECT_NEAR(critter->getRotation(), c.second, 0.01f);
        }
        critter->removeFromParent();
    }
}

}  // namespace
