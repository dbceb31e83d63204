/*
 * Renders clipping nodes into a 64 x 32 offscreen frame and reads pixels back to see where their
 * children show. The fixture supplies a half-transparent stencil and plain red fills; each test
 * builds a scene from them, runs one frame and probes points well inside the regions, away from
 * their edges.
 */
#include "GlTestSupport.h"
#include "eng/render/ClippingNode.h"
#include "eng/render/Sprite.h"

using namespace eng;

namespace {

const Color4B kRed{255, 0, 0, 255};
const Color4B kBlack{0, 0, 0, 255};

class Clipping : public gltest::OffscreenFrame {
protected:
    Clipping() : OffscreenFrame(64.f, 32.f) {}

    // A stencil picture whose left half is opaque and right half a quarter opaque.
    Sprite* halfStencil() {
        Image image;
        image.initFilled(64, 32, Color4B::WHITE);
        // An alpha of 64 out of 255 is about 0.25, under the 0.5 threshold used below, so the
        // alpha test drops this half although it is still drawn.
        image.fillRect(32, 0, 32, 32, Color4B{64, 64, 64, 64});
        Sprite* s = Sprite::createWithTexture(cache(image));
        // A zero anchor puts the lower left corner at the sprite's position, so an unmoved sprite
        // covers the frame from its origin.
        s->setAnchorPoint(Vec2::ZERO);
        return s;
    }
    Sprite* redFill(float w, float h) {
        Sprite* s = Sprite::createWithTexture(solid(kRed, int(w), int(h)));
        s->setAnchorPoint(Vec2::ZERO);
        return s;
    }
};

}  // namespace

TEST_F(Clipping, AlphaThresholdAndInversionDecideWhereChildrenShow) {
    struct Case {
        bool inverted;
        float threshold;
        Color4B left, right;
    };
    const Case cases[] = {
        {false, 0.5f, kRed, kBlack},  // the board masks: only the opaque half counts
        {true, 0.5f, kBlack, kRed},
        {false, 1.f, kRed, kRed},  // no alpha test: the whole quad counts
        {true, 1.f, kBlack, kBlack},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        ClippingNode* clip = ClippingNode::create(halfStencil());
        clip->setInverted(c.inverted);
        clip->setAlphaThreshold(c.threshold);
        clip->addChild(redFill(64, 32));
        scene->addChild(clip);
        harness.runFrames(1);
        // One probe for each half of the stencil, which changes at x = 32.
        EXPECT_TRUE(gltest::near(pixel(10, 16), c.left))
            << "inverted " << c.inverted << " threshold " << c.threshold;
        EXPECT_TRUE(gltest::near(pixel(54, 16), c.right))
            << "inverted " << c.inverted << " threshold " << c.threshold;
    }
}

TEST_F(Clipping, NestedClipsShowOnlyWhereBothStencilsDraw) {
    // Outer: the left half; inner: the top half; the red fill shows top-left only.
    Sprite* outerStencil = redFill(32, 32);
    Sprite* innerStencil = redFill(64, 16);
    // Pixel y grows upward, so an offset of 16 moves the stencil to the top half.
    innerStencil->setPosition(0.f, 16.f);
    ClippingNode* outer = ClippingNode::create(outerStencil);
    ClippingNode* inner = ClippingNode::create(innerStencil);
    inner->addChild(redFill(64, 32));
    outer->addChild(inner);
    scene->addChild(outer);
    // Something drawn after both clips is not clipped at all.
    Sprite* after = Sprite::createWithTexture(solid(Color4B{0, 0, 255, 255}, 4, 4));
    // This spot lies outside both stencils, so blue can show here only if the clips no longer
    // apply.
    after->setPosition(60.f, 2.f);
    scene->addChild(after);
    harness.runFrames(1);
    // One probe per quadrant: inside both stencils, the outer alone, the inner alone, and neither.
    EXPECT_TRUE(gltest::near(pixel(10, 24), kRed));
    EXPECT_TRUE(gltest::near(pixel(10, 8), kBlack));
    EXPECT_TRUE(gltest::near(pixel(40, 24), kBlack));
    EXPECT_TRUE(gltest::near(pixel(40, 8), kBlack));
    EXPECT_TRUE(gltest::near(pixel(60, 2), (Color4B{0, 0, 255, 255})));
}

TEST_F(Clipping, EmptyStencilHidesEverythingUnlessInverted) {
    for (bool inverted : {false, true}) {
        scene->removeAllChildren();
        // A plain node draws nothing, so the stencil marks no pixel: the fill is hidden
        // everywhere, or shown everywhere once inverted.
        ClippingNode* clip = ClippingNode::create(Node::create());
        clip->setInverted(inverted);
        clip->setAlphaThreshold(0.5f);
        clip->addChild(redFill(64, 32));
        scene->addChild(clip);
        harness.runFrames(1);
        EXPECT_TRUE(gltest::near(pixel(32, 16), inverted ? kRed : kBlack)) << inverted;
    }
}
