// Effects drawn with real GL (offscreen): debris fragments, a bomb's light, a
// burst flash, a line blast and the rays' bolts leave their pixels where they
// were played, on the game's own packed sheet and lightning texture.
#include <gtest/gtest.h>

#include <functional>

#include "effects/AWLineEffect.h"
#include "effects/AWLineMesh.h"
#include "effects/AWParticleManager.h"
#include "effects/AWParticleNormal.h"
#include "effects/AWRainbowEffect.h"
#include "eng/core/Layer.h"
#include "eng/core/Scene.h"
#include "eng/render/Image.h"
#include "fixtures/board/BoardWorld.h"

namespace {

class EffectPixelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.capture && world.capture->ok()) << (world.capture ? world.capture->error() : "");
        ASSERT_TRUE(world.Ready()) << world.harness.lastFailure();
        // Only the effects on black: the screens stay out of the picture.
        eng::Scene* scene = world.harness.scene();
        for (eng::Node* child : scene->getChildren())
            child->setVisible(false);
        eng::ColorLayer* black = eng::ColorLayer::create(eng::Color4B(0, 0, 0, 255), 640.f, 1136.f);
        scene->addChild(black);
        stage = eng::Node::create();
        scene->addChild(stage);
    }

    // The frame is the design size: a design point (y up) is a pixel of the last frame.
    void Shoot() { shot = world.capture->screenshot(); }
    eng::Color4B Pixel(float x, float y) const {
        return shot.pixelAt(static_cast<int>(x), shot.getHeight() - 1 - static_cast<int>(y));
    }
    // Some pixel of the box passes test.
    bool AnyPixel(float x0, float y0, float x1, float y1,
                  const std::function<bool(eng::Color4B)>& test) const {
        for (float y = y0; y <= y1; y += 2.f)
            for (float x = x0; x <= x1; x += 2.f)
                if (test(Pixel(x, y))) return true;
        return false;
    }
    static bool Bright(eng::Color4B c) { return c.r > 120 && c.g > 120 && c.b > 120; }
    // The warm brown of the bread's fragments.
    static bool Crumb(eng::Color4B c) { return c.r > 90 && c.r > c.g + 20 && c.g > c.b + 10; }

    BoardWorld world{true, eng::testkit::RenderCapture::Mode::Offscreen};
    eng::Node* stage = nullptr;
    eng::Image shot;
};

TEST_F(EffectPixelsTest, DebrisAndBurstsShowWhereTheyWerePlayed) {
    AWParticleNormal::PlayAt(EffectKind::Default, stage, nullptr, {480.f, 300.f, 0.f});
    AWParticleNormal::PlayAt(EffectKind::Bomb, stage, nullptr, {160.f, 300.f, 0.f});
    AWParticleNormal::PlayAt(EffectKind::Bread, stage, nullptr, {320.f, 500.f, 0.f}, 3);
    world.harness.advance(0.1);
    Shoot();
    // The burst's ring and flashes around its centre.
    EXPECT_TRUE(AnyPixel(440.f, 260.f, 520.f, 340.f, Bright));
    world.harness.advance(0.2);
    Shoot();
    // The bomb's first light has grown to about 160 points.
    EXPECT_TRUE(Bright(Pixel(160.f, 300.f)));
    // The fragments flew up some 150 points in a fan and spin there.
    EXPECT_TRUE(AnyPixel(180.f, 560.f, 460.f, 780.f, Crumb));
    EXPECT_FALSE(AnyPixel(180.f, 420.f, 460.f, 520.f, Crumb)) << "nothing is left at the cell";
    // Nothing elsewhere.
    EXPECT_FALSE(AnyPixel(20.f, 900.f, 620.f, 1100.f, [](eng::Color4B c) { return c.r + c.g + c.b > 30; }));
    EXPECT_TRUE(world.capture->missingAssets().empty());
}

TEST_F(EffectPixelsTest, BoltsAndALineBlastShowWhereTheyWerePlayed) {
    AWParticleManager* effects = AWParticleManager::Instance();
    effects->SetLink_LineMesh(stage);
    // The board manager's update, which rebuilds the mesh while a board is current.
    stage->schedule([effects](float dt) { effects->Update(dt); }, "test_line_mesh");
    auto ray = [this](const eng::Vec3& from, const eng::Vec3& to) {
        AWRainbowEffect* effect = AWRainbowEffect::Take(stage, nullptr);
        ASSERT_NE(effect, nullptr);
        effect->Play(nullptr, from, to, true, false);
    };
    ray({100.f, 150.f, 0.f}, {100.f, 650.f, 0.f});
    ray({560.f, 150.f, 0.f}, {560.f, 650.f, 0.f});
    // Ends that coincide: a bolt without direction, which must cover nothing.
    ray({330.f, 300.f, 0.f}, {330.f, 300.f, 0.f});
    AWLineEffect* blast = AWLineEffect::Take(stage, nullptr);
    ASSERT_NE(blast, nullptr);
    blast->LineXEffect({320.f, 950.f, 0.f}, ColorType::BLUE);
    world.harness.advance(0.5);
    Shoot();
    EXPECT_TRUE(AnyPixel(60.f, 390.f, 140.f, 410.f, Bright)) << "the first bolt";
    EXPECT_TRUE(AnyPixel(520.f, 390.f, 600.f, 410.f, Bright)) << "the second bolt";
    auto lit = [](eng::Color4B c) { return c.r + c.g + c.b > 30; };
    EXPECT_FALSE(AnyPixel(200.f, 150.f, 280.f, 650.f, lit)) << "nothing between them";
    EXPECT_FALSE(AnyPixel(300.f, 270.f, 360.f, 330.f, lit)) << "nothing where the ends coincide";
    // The blast's line has stretched across most of the row by now; its shots are further out.
    EXPECT_TRUE(AnyPixel(520.f, 940.f, 560.f, 960.f, Bright));
    EXPECT_TRUE(AnyPixel(80.f, 940.f, 120.f, 960.f, Bright));
    EXPECT_FALSE(AnyPixel(20.f, 1000.f, 620.f, 1100.f, lit));
    // All the bolts in one draw.
    int meshDraws = 0;
    for (const eng::DrawRecord& r : world.capture->lastFrameDraws())
        meshDraws += r.kind == eng::RenderCommand::Type::Mesh;
    EXPECT_EQ(meshDraws, 1);
    EXPECT_TRUE(world.capture->missingAssets().empty());
    stage->unschedule("test_line_mesh");
    effects->NullLink();
}

}  // namespace
