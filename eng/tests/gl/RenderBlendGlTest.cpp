/*
 * Draws one square over an opaque dark blue one and reads the centre pixel back, so a blend pair
 * is judged by the colour the driver leaves in the frame. A second test asks the program cache for
 * the shared state of every built-in program and fails on a null.
 */
#include "GlTestSupport.h"
#include "eng/render/GLProgramCache.h"
#include "eng/render/GLProgramState.h"
#include "eng/render/Sprite.h"

using namespace eng;

namespace {

class Blending : public gltest::OffscreenFrame {
protected:
    Sprite* square(const Color4B& straight, const BlendFunc* blend) {
        Sprite* s = Sprite::createWithTexture(solid(straight, 64, 64));
        s->setAnchorPoint(Vec2::ZERO);
        // A null blend keeps the pair the sprite was created with.
        if (blend) s->setBlendFunc(*blend);
        return s;
    }
};

}  // namespace

TEST_F(Blending, PairsCombineWithWhatIsBelow) {
    const BlendFunc additive = BlendFunc::ADDITIVE;
    const BlendFunc oneOne{GL_ONE, GL_ONE};
    const BlendFunc opaque = BlendFunc::DISABLE;
    // solid() premultiplies, so (200, 0, 0, 128) is stored as (100, 0, 0, 128). Additive scales by
    // alpha again, 100 * 128 / 255 = 50; one, one adds the full 100. Half-covering white gives
    // blue 128 + 128 * 127 / 255, about 192.
    struct Case {
        const char* what;
        Color4B top;
        const BlendFunc* blend;
        Color4B expected;
    };
    // Under each: opaque (0, 0, 128).
    const Case cases[] = {
        {"additive on an opaque texture", {128, 0, 0, 255}, &additive, {128, 0, 128, 255}},
        {"additive scales by the (premultiplied) alpha", {200, 0, 0, 128}, &additive, {50, 0, 128, 255}},
        {"one, one adds the premultiplied colour", {200, 0, 0, 128}, &oneOne, {100, 0, 128, 255}},
        {"the default pair covers by alpha", {255, 255, 255, 128}, nullptr, {128, 128, 192, 255}},
        {"blending off replaces", {200, 0, 0, 128}, &opaque, {100, 0, 0, 128}},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        scene->addChild(square({0, 0, 128, 255}, nullptr));
        scene->addChild(square(c.top, c.blend));
        harness.runFrames(1);
        EXPECT_TRUE(gltest::near(pixel(32, 32), c.expected)) << c.what;
    }
}

TEST_F(Blending, EveryBuiltInProgramCompilesOnTheDriver) {
    for (int i = 0; i < static_cast<int>(BuiltinProgram::Count); ++i) {
        const auto which = static_cast<BuiltinProgram>(i);
        EXPECT_NE(GLProgramCache::instance().sharedState(which), nullptr) << GLProgramCache::keyOf(which);
    }
}
