/*
 * Checks the geometry, colours and timing of the textured and drawn nodes: sprites, progress
 * timers, nine-slice sprites, frame animations and drawn shapes. White textures and named frames
 * come from the fixture's helpers, so positions, texture coordinates and colours can be worked out
 * by hand. Many checks read a node's vertices straight away, without a frame being drawn. Those on
 * actions add the node to the scene and count frames, where the first frame after runAction has
 * elapsed time 0 and later ones add 1/60 s. The shapes test reads what the render capture
 * recorded.
 */
#include <gtest/gtest.h>

#include <string>

#include "eng/core/Scene.h"
#include "eng/render/Animate.h"
#include "eng/render/Animation.h"
#include "eng/render/DrawNode.h"
#include "eng/render/Image.h"
#include "eng/render/NineSliceSprite.h"
#include "eng/render/ProgressTimer.h"
#include "eng/render/ProgressTo.h"
#include "eng/render/Sprite.h"
#include "eng/render/SpriteFrame.h"
#include "eng/render/Texture2D.h"
#include "eng/render/TextureCache.h"
#include "eng/testkit/Harness.h"
#include "eng/testkit/RenderCapture.h"

using namespace eng;

namespace {

// The order of the members matters: they are built from top to bottom, so the harness exists
// before the capture that needs it and before the scene it runs. They are destroyed in reverse.
class SpriteNodes : public ::testing::Test {
protected:
    testkit::Harness harness;
    testkit::RenderCapture capture{harness};
    Scene* scene = harness.runEmptyScene();

    // The serial number gives each texture a cache key of its own, so two calls with the same size
    // do not share one texture and its premultiplied flag.
    Texture2D* texture(int w, int h, bool premultiplied = true) {
        Image image;
        image.initFilled(w, h, Color4B::WHITE);
        Texture2D* t = TextureCache::instance().addImage(image, "t" + std::to_string(++m_serial));
        t->setPremultipliedAlpha(premultiplied);
        return t;
    }
    // The name is set by hand because the frame is made straight from a texture; the animation
    // tests tell frames apart by it.
    SpriteFrame* frame(Texture2D* t, const Rect& r, const std::string& name) {
        SpriteFrame* f = SpriteFrame::createWithTexture(t, r);
        f->setName(name);
        return f;
    }

private:
    int m_serial = 0;
};

// The smallest rectangle round the timer's vertices, in the timer's own space. It starts from
// reversed extremes that the first vertex replaces, so the timer must have at least one vertex.
Rect boundsOf(const ProgressTimer* p) {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (uint32_t i = 0; i < p->getVertexCount(); ++i) {
        const Vec3& v = p->getVertices()[i].vertices;
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace

TEST_F(SpriteNodes, FlipsSwapTextureCoordinates) {
    Texture2D* t = texture(64, 64);
    struct Case {
        bool x, y;
        Tex2F bl, tr;
    };
    // The frame covers x 16 to 32 and y 0 to 16 of a 64 x 64 texture, so u runs from 0.25 to 0.5
    // and v from 0 to 0.25. Since v grows downwards, the unflipped bottom-left corner has the
    // larger v.
    const Case cases[] = {
        {false, false, {0.25f, 0.25f}, {0.5f, 0.f}},
        {true, false, {0.5f, 0.25f}, {0.25f, 0.f}},
        {false, true, {0.25f, 0.f}, {0.5f, 0.25f}},
        {true, true, {0.5f, 0.f}, {0.25f, 0.25f}},
    };
    for (const Case& c : cases) {
        Sprite* s = Sprite::createWithSpriteFrame(frame(t, Rect{16.f, 0.f, 16.f, 16.f}, "f"));
        s->setFlippedX(c.x);
        s->setFlippedY(c.y);
        const auto& q = s->getQuad();
        EXPECT_FLOAT_EQ(q.bl.texCoords.u, c.bl.u) << c.x << c.y;
        EXPECT_FLOAT_EQ(q.bl.texCoords.v, c.bl.v) << c.x << c.y;
        EXPECT_FLOAT_EQ(q.tr.texCoords.u, c.tr.u) << c.x << c.y;
        EXPECT_FLOAT_EQ(q.tr.texCoords.v, c.tr.v) << c.x << c.y;
        // Flipping changes what is shown, not where.
        EXPECT_EQ(q.bl.vertices, (Vec3{0.f, 0.f, 0.f}));
    }
}

TEST_F(SpriteNodes, BlendAndVertexColourFollowPremultipliedTextures) {
    Texture2D* premultiplied = texture(8, 8, true);
    Texture2D* straight = texture(8, 8, false);
    Sprite* a = Sprite::createWithTexture(premultiplied);
    Sprite* b = Sprite::createWithTexture(straight);
    EXPECT_EQ(a->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_EQ(b->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    for (Sprite* s : {a, b}) {
        s->setColor(Color3B{200, 100, 0});
        s->setOpacity(128);
    }
    // For a premultiplied texture the colour is scaled by the opacity: 200 x 128 / 255 gives 100
    // and 100 x 128 / 255 gives 50. The straight one keeps 200 and 100 and leaves the scaling to
    // the blend.
    EXPECT_EQ(a->getQuad().tl.colors, (Color4B{100, 50, 0, 128}));
    EXPECT_EQ(b->getQuad().tl.colors, (Color4B{200, 100, 0, 128}));

    // A pair set by hand stays when the texture changes; the default follows the texture.
    a->setBlendFunc(BlendFunc::ADDITIVE);
    a->setTexture(straight);
    EXPECT_EQ(a->getBlendFunc(), BlendFunc::ADDITIVE);
    b->setTexture(premultiplied);
    EXPECT_EQ(b->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    // The new texture changes the vertex colours as well as the blend pair; one without the other
    // would draw the sprite too bright or too dark.
    EXPECT_EQ(b->getQuad().tl.colors, (Color4B{100, 50, 0, 128}));
}

TEST_F(SpriteNodes, ParentOpacityReachesSpritesWhenCascaded) {
    Sprite* parent = Sprite::createWithTexture(texture(8, 8));
    Sprite* child = Sprite::createWithTexture(texture(8, 8));
    parent->addChild(child);
    scene->addChild(parent);
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(51);
    // The child's own opacity is still full, so the parent's 51 arrives unchanged. Red is 51 too,
    // because white is scaled by the opacity for a premultiplied texture.
    EXPECT_EQ(child->getQuad().bl.colors.a, 51);
    EXPECT_EQ(child->getQuad().bl.colors.r, 51);
}

TEST_F(SpriteNodes, BarTimerShowsTheShareAlongItsChangeRate) {
    Sprite* picture = Sprite::createWithTexture(texture(100, 20));
    struct Case {
        Vec2 midpoint, rate;
        float percent;
        Rect shown;
    };
    // Along an axis with rate 1 the shown share is the percentage; with rate 0 the whole side
    // shows. The midpoint splits the hidden rest: at 25 % of 100 points, 75 are hidden, and
    // midpoint x 1 puts them all on the left, so the bar starts at 75. At 50 % both ways from the
    // centre, 50 x 10 remains, starting at (25, 5).
    const Case cases[] = {
        {{0.f, 0.5f}, {1.f, 0.f}, 25.f, {0.f, 0.f, 25.f, 20.f}},    // the score gauge: fills from the left
        {{1.f, 0.5f}, {1.f, 0.f}, 25.f, {75.f, 0.f, 25.f, 20.f}},   // from the right
        {{0.5f, 0.5f}, {1.f, 1.f}, 50.f, {25.f, 5.f, 50.f, 10.f}},  // from the centre, both ways
        {{0.5f, 0.f}, {0.f, 1.f}, 50.f, {0.f, 0.f, 100.f, 10.f}},   // upwards
        {{0.f, 0.5f}, {1.f, 0.f}, 150.f, {0.f, 0.f, 100.f, 20.f}},  // clamped to 100
    };
    for (const Case& c : cases) {
        ProgressTimer* p = ProgressTimer::create(picture);
        p->setType(ProgressTimer::Type::Bar);
        p->setMidpoint(c.midpoint);
        p->setBarChangeRate(c.rate);
        p->setPercentage(c.percent);
        // The timer is not in the scene, so its geometry is rebuilt by hand before it is read.
        p->updateGeometry();
        ASSERT_EQ(p->getVertexCount(), 4u);
        EXPECT_EQ(boundsOf(p), c.shown) << c.percent;
    }
    ProgressTimer* p = ProgressTimer::create(picture);
    p->setType(ProgressTimer::Type::Bar);
    // A negative percentage is clamped to 0. That leaves no vertices at all, yet the node keeps
    // the picture's size for layout.
    p->setPercentage(-5.f);
    EXPECT_EQ(p->getPercentage(), 0.f);
    p->updateGeometry();
    EXPECT_EQ(p->getVertexCount(), 0u);
    EXPECT_EQ(p->getContentSize(), (Size{100.f, 20.f}));
}

// No type is set here, so this also checks that a new timer is radial.
TEST_F(SpriteNodes, RadialTimerWipesClockwiseFromTwelve) {
    ProgressTimer* p = ProgressTimer::create(Sprite::createWithTexture(texture(100, 20)));
    struct Case {
        float percent;
        uint32_t triangles;
        Vec3 last;  // where the wipe's edge meets the border
    };
    // The angle is taken in shares of the picture, not in points: 12.5 % is 45 degrees, which
    // meets the corner (100, 20) of the unevenly sided picture, where an angle in points would
    // reach the top edge at x 60. The fan gains a triangle at each corner it passes, so 50 % needs
    // three (two corners and the bottom centre) and 100 % needs five.
    const Case cases[] = {
        {0.f, 0, {}},
        {12.5f, 1, {100.f, 20.f, 0.f}},  // the top-right corner, exactly
        {25.f, 2, {100.f, 10.f, 0.f}},
        {50.f, 3, {50.f, 0.f, 0.f}},
        {100.f, 5, {50.f, 20.f, 0.f}},
    };
    for (const Case& c : cases) {
        p->setPercentage(c.percent);
        p->updateGeometry();
        EXPECT_EQ(p->getIndexCount(), c.triangles * 3) << c.percent;
        if (c.triangles == 0) continue;
        EXPECT_EQ(p->getVertices()[0].vertices, (Vec3{50.f, 10.f, 0.f}))
            << "the fan turns about the midpoint";
        // The last vertex is the moving edge of the wipe. It is compared with a tolerance because
        // it comes from an angle.
        const Vec3& last = p->getVertices()[p->getVertexCount() - 1].vertices;
        EXPECT_NEAR(last.x, c.last.x, 1e-3f) << c.percent;
        EXPECT_NEAR(last.y, c.last.y, 1e-3f) << c.percent;
    }
}

TEST_F(SpriteNodes, NineSliceKeepsCornersAndShrinksCapsTogether) {
    // The second rectangle is the stretchable middle: 10 to 20 on both axes of a 30 x 30 frame,
    // which leaves caps 10 wide on each side.
    NineSliceSprite* s = NineSliceSprite::createWithSpriteFrame(
        frame(texture(30, 30), Rect{0, 0, 30, 30}, "panel.png"), Rect{10, 10, 10, 10});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), (Size{30.f, 30.f}));
    s->setContentSize(Size{90.f, 60.f});
    // A reference to the sprite's own vertices, so the checks after the next resize see the new
    // values through it. The 16 vertices run row by row from the bottom, four to a row.
    const auto& v = s->getVertices();
    const float xs[] = {0.f, 10.f, 80.f, 90.f};
    const float ys[] = {0.f, 10.f, 50.f, 60.f};
    for (size_t row = 0; row < 4; ++row) {
        for (size_t col = 0; col < 4; ++col) {
            EXPECT_EQ(v[row * 4 + col].vertices, (Vec3{xs[col], ys[row], 0.f})) << row << "," << col;
        }
    }
    // The second column samples a third into the image; the bottom row its bottom edge.
    EXPECT_FLOAT_EQ(v[1].texCoords.u, 1.f / 3.f);
    EXPECT_FLOAT_EQ(v[1].texCoords.v, 1.f);
    EXPECT_FLOAT_EQ(v[15].texCoords.v, 0.f);

    // The two caps want 20 points but only 10 are there, so both shrink to 5 and the middle column
    // has no width. Without that they would overlap.
    s->setContentSize(Size{10.f, 60.f});
    EXPECT_EQ(v[1].vertices.x, 5.f);
    EXPECT_EQ(v[2].vertices.x, 5.f);
    EXPECT_EQ(v[3].vertices.x, 10.f);

    // Without insets the middle third stretches.
    NineSliceSprite* plain =
        NineSliceSprite::createWithSpriteFrame(frame(texture(30, 30), Rect{0, 0, 30, 30}, "p"));
    plain->setContentSize(Size{60.f, 60.f});
    // A third of 30 is 10, so the right cap begins at 60 - 10 = 50.
    EXPECT_EQ(plain->getVertices()[2].vertices.x, 50.f);
    EXPECT_EQ(NineSliceSprite::createWithSpriteFrameName("unknown.png"), nullptr);
}

TEST_F(SpriteNodes, AnimateShowsEachFrameForItsDelayAndCanRestore) {
    Texture2D* t = texture(64, 16);
    SpriteFrame* original = frame(t, Rect{48, 0, 16, 16}, "original");
    Sprite* s = Sprite::createWithSpriteFrame(original);
    scene->addChild(s);
    Animation* animation = Animation::create();
    // The second number is a length in delay units: 1 + 2 + 1 units of 0.1 s make the 0.4 s
    // expected below.
    animation->addSpriteFrame(frame(t, Rect{0, 0, 16, 16}, "f0"), 1.f);
    animation->addSpriteFrame(frame(t, Rect{16, 0, 16, 16}, "f1"), 2.f);
    animation->addSpriteFrame(frame(t, Rect{32, 0, 16, 16}, "f2"), 1.f);
    animation->setDelayPerUnit(0.1f);
    animation->setRestoreOriginalFrame(true);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.4f);
    Animate* animate = Animate::create(animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.4f);
    s->runAction(animate);

    // The first step comes at the next frame, with elapsed 0; then 1/60 s per frame.
    struct Step {
        int frames;
        const char* shown;
    };
    // The counts stop just before and on each change. After 6 frames 5/60 s have passed and f0
    // still shows; the 7th reaches 0.1 s and f1. f2 comes at 18/60 = 0.3 s, and at 24/60 = 0.4 s
    // the original returns. A time exactly on a boundary belongs to the next frame.
    const Step steps[] = {{1, "f0"}, {5, "f0"}, {1, "f1"}, {11, "f1"}, {1, "f2"}, {5, "f2"}, {1, "original"}};
    for (const Step& step : steps) {
        harness.runFrames(step.frames);
        EXPECT_EQ(s->getFrameName(), step.shown) << "at frame " << harness.frameCount();
    }
}

TEST_F(SpriteNodes, AnimateLoopsStartOverAndEndOnTheLastFrame) {
    Texture2D* t = texture(32, 16);
    Sprite* s = Sprite::createWithSpriteFrame(frame(t, Rect{0, 0, 16, 16}, "a"));
    scene->addChild(s);
    // Two frames of 0.1 s, played twice, take 0.4 s.
    Animation* animation = Animation::createWithSpriteFrames(
        {frame(t, Rect{0, 0, 16, 16}, "a"), frame(t, Rect{16, 0, 16, 16}, "b")}, 0.1f, 2);
    s->runAction(Animate::create(animation));
    harness.runFrames(7);  // 0.1 s: the second frame of the first loop
    EXPECT_EQ(s->getFrameName(), "b");
    harness.runFrames(6);  // 0.2 s: the second loop begins
    EXPECT_EQ(s->getFrameName(), "a");
    // 43 frames in all are well past the end. With no restore asked for, the last frame stays and
    // the finished action is gone from the sprite.
    harness.runFrames(30);
    EXPECT_EQ(s->getFrameName(), "b");
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
}

// The start value is the one the timer holds when the action begins: half way from 20 to 70 is 45.
// The further 40 frames overrun the 1 s, and the percentage must stop at 70 exactly.
TEST_F(SpriteNodes, ProgressToMovesThePercentageFromWhereItStands) {
    ProgressTimer* p = ProgressTimer::create(Sprite::createWithTexture(texture(8, 8)));
    scene->addChild(p);
    p->setPercentage(20.f);
    p->runAction(ProgressTo::create(1.f, 70.f));
    harness.runFrames(31);  // elapsed 0.5 s
    EXPECT_NEAR(p->getPercentage(), 45.f, 0.01f);
    harness.runFrames(40);
    EXPECT_FLOAT_EQ(p->getPercentage(), 70.f);
}

TEST_F(SpriteNodes, DrawNodeShapesDrawInOneCommandUntilCleared) {
    DrawNode* shapes = DrawNode::create();
    shapes->setPosition(10.f, 20.f);
    shapes->drawSolidRect(Vec2{0.f, 0.f}, Vec2{40.f, 30.f}, Color4F{1.f, 0.f, 0.f, 0.5f});
    shapes->drawDot(Vec2{100.f, 100.f}, 10.f, Color4F::WHITE);
    // The width applies to the line drawn after it.
    shapes->setLineWidth(4.f);
    shapes->drawLine(Vec2{0.f, 50.f}, Vec2{60.f, 50.f}, Color4F::WHITE);
    scene->addChild(shapes);
    harness.runFrames(1);
    ASSERT_EQ(capture.lastFrameDraws().size(), 1u);
    const DrawRecord& r = capture.lastFrameDraws()[0];
    // The rectangle begins at the node's origin and the dot reaches 100 + 10 = 110 on both axes.
    // The line, 4 thick at y 50, lies within that, so the union is 110 x 110, moved by the node's
    // position (10, 20).
    EXPECT_EQ(r.bounds, (Rect{10.f, 20.f, 110.f, 110.f}));
    // Straight colours become premultiplied ones, as the blend pair expects.
    EXPECT_EQ(r.color, (Color4B{128, 0, 0, 128}));
    EXPECT_EQ(capture.renderer().getDrawnBatches(), 1u);

    // The node stays in the scene; an empty one must not leave a draw behind.
    shapes->clear();
    EXPECT_EQ(shapes->getVertexCount(), 0u);
    harness.runFrames(1);
    EXPECT_TRUE(capture.lastFrameDraws().empty());
}
