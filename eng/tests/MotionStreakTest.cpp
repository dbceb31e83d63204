#include "WidgetTestSupport.h"
#include "eng/actions/Actions.h"
#include "eng/testkit/RenderCapture.h"
#include "eng/widgets/MotionStreak.h"

using namespace eng;

namespace {

struct Streak : ::testing::Test {
    testkit::Harness harness;
    Scene* scene = nullptr;

    void SetUp() override { scene = harness.runEmptyScene(); }
    MotionStreak* streak(float fade, float minSegment, Node* parent = nullptr) {
        MotionStreak* s =
            MotionStreak::create(fade, minSegment, 10.f, Color3B::WHITE, static_cast<Texture2D*>(nullptr));
        (parent ? parent : scene)->addChild(s);
        return s;
    }
};

}  // namespace

TEST_F(Streak, KeepsAPointAFrameForTheFadeTime) {
    // 5 points a frame; a point lives 0.51 s, so 30 older points and the newest are alive.
    MotionStreak* s = streak(0.51f, 1.f);
    s->runAction(MoveBy::create(2.f, Vec2{600.f, 0.f}));
    harness.runFrames(10);
    EXPECT_EQ(s->getPointCount(), 10u);
    harness.advance(1.0);
    EXPECT_EQ(s->getPointCount(), 31u);
}

TEST_F(Streak, AddsPointsOnlyAMinimumSegmentApartAndFadesThemOut) {
    // 0.5 points a frame with a 2-point minimum: a new point every fourth frame.
    MotionStreak* s = streak(1.f, 2.f);
    s->runAction(MoveBy::create(1.f, Vec2{30.f, 0.f}));
    harness.runFrames(9);  // the first frame's point, then one at frames 5 and 9
    EXPECT_EQ(s->getPointCount(), 3u);
    // Standing still: the old points die out and only the resting position is left.
    s->stopAllActions();
    harness.advance(1.05);
    EXPECT_EQ(s->getPointCount(), 1u);
}

TEST_F(Streak, DrawsInItsParentsSpaceWithFadingAlpha) {
    testkit::RenderCapture capture(harness);
    Node* parent = Node::create();
    parent->setPosition({50.f, 50.f});
    scene->addChild(parent);
    MotionStreak* s = streak(1.f, 1.f, parent);
    s->setRotation(90.f);  // its own rotation and scale do not turn the strip
    s->setScale(3.f);
    s->runAction(MoveBy::create(0.5f, Vec2{100.f, 0.f}));
    harness.advance(0.55);
    ASSERT_GT(s->getPointCount(), 20u);
    const auto& draws = capture.lastFrameDraws();
    ASSERT_EQ(draws.size(), 1u);
    const Rect& b = draws[0].bounds;
    EXPECT_NEAR(b.getMinX(), 50.f, 0.5f);
    EXPECT_NEAR(b.getMaxX(), 150.f, 0.5f);
    EXPECT_NEAR(b.getMinY(), 45.f, 0.5f);
    EXPECT_NEAR(b.getMaxY(), 55.f, 0.5f);
    // The first vertex is the oldest point's: about half its life gone.
    EXPECT_GT(draws[0].color.a, 100);
    EXPECT_LT(draws[0].color.a, 150);
}

TEST_F(Streak, RefusesAMissingTextureOrAFadeTimeOfZero) {
    EXPECT_EQ(MotionStreak::create(0.2f, 1.f, 25.f, Color3B::WHITE, "pack/no_such_tail.png"), nullptr);
    EXPECT_EQ(MotionStreak::create(0.f, 1.f, 25.f, Color3B::WHITE, static_cast<Texture2D*>(nullptr)),
              nullptr);
}
