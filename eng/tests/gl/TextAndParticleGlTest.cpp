/*
 * Checks text and particles by the pixels they leave in a 160 x 120 frame. The label test takes
 * its probe points from the label's own quads, so it does not depend on the metrics of the
 * installed font, and repeats them after a graphics reset. The particle test counts lit dots along
 * one row and compares that with the system's own count.
 */
#include <string>

#include "GlTestSupport.h"
#include "eng/particles/ParticleRandom.h"
#include "eng/particles/ParticleSystemQuad.h"
#include "eng/render/GraphicsReset.h"
#include "eng/text/FontMap.h"
#include "eng/text/Label.h"

namespace {

constexpr float kWidth = 160.f;
constexpr float kHeight = 120.f;

class TextAndParticleGlTest : public gltest::OffscreenFrame {
protected:
    TextAndParticleGlTest() : OffscreenFrame(kWidth, kHeight) {
        eng::FontMap::instance().loadFromText(
            "fonts/PoetsenOne-Regular.ttf\t/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf\n");
    }
    // The font map is a shared instance, so the mapping made in the constructor is dropped again
    // for later tests.
    ~TextAndParticleGlTest() override { eng::FontMap::instance().reset(); }

    bool lit(float x, float y) { return pixel(x, y).r > 128; }
};

}  // namespace

TEST_F(TextAndParticleGlTest, LabelOutlineSurroundsTheLetters) {
    eng::Label* label = eng::Label::createWithTTF("I", "fonts/PoetsenOne-Regular.ttf", 64.f);
    ASSERT_NE(label, nullptr);
    const eng::Size plain = label->getContentSize();
    label->enableOutline(eng::Color4B(255, 0, 0, 255), 4);
    // Whole-pixel placement, so quad corners fall on pixel corners.
    label->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
    label->setPosition(40.f, 10.f);
    scene->addChild(label);
    harness.runFrames(1);
    // The same box as headless: drawing never changes the layout.
    EXPECT_EQ(label->getContentSize(), eng::Size(plain.width + 8.f, plain.height + 8.f));

    // The stem of the "I" in design points, from its fill quad.
    const auto& fill = label->getQuads().back();
    // With a bottom-left anchor and no scaling, a quad's coordinates plus the label's position are
    // design points, which are pixels here.
    const eng::Vec2 origin = label->getPosition();
    const float left = origin.x + fill.bl.vertices.x;
    const float right = origin.x + fill.br.vertices.x;
    const float midX = (left + right) / 2.f;
    const float midY = origin.y + (fill.bl.vertices.y + fill.tl.vertices.y) / 2.f;
    // The outline's corners are round: the very corner of its quad stays empty.
    const auto& ring = label->getQuads().front();
    // Half a point in from the corner is the centre of the quad's corner pixel.
    const eng::Vec2 corner{origin.x + ring.bl.vertices.x + 0.5f, origin.y + ring.bl.vertices.y + 0.5f};

    // The outline is 4 wide, so 2 points beyond the stem falls in the middle of it and 12 points
    // is well clear.
    struct Probe {
        const char* what;
        eng::Vec2 at;
        eng::Color4B expected;
    };
    const Probe probes[] = {
        {"the letter itself is white", {midX, midY}, {255, 255, 255, 255}},
        {"the outline on the left is red", {left - 2.f, midY}, {255, 0, 0, 255}},
        {"the outline on the right is red", {right + 2.f, midY}, {255, 0, 0, 255}},
        {"no outline beyond its width", {left - 12.f, midY}, {0, 0, 0, 255}},
        {"shaped by the glyph image, not a filled box", corner, {0, 0, 0, 255}},
    };
    // The wide tolerance of 40 leaves room for soft glyph edges.
    for (const Probe& p : probes)
        EXPECT_TRUE(gltest::near(pixel(p.at.x, p.at.y), p.expected, 40)) << p.what;

    // After a graphics reset (a new GL context) the glyphs upload again and look the same.
    eng::resetGraphicsResources();
    harness.runFrames(1);
    for (const Probe& p : probes)
        EXPECT_TRUE(gltest::near(pixel(p.at.x, p.at.y), p.expected, 40)) << p.what;
}

TEST_F(TextAndParticleGlTest, ParticleCountAfterAKnownTimeShowsOnScreen) {
    eng::seedParticleRandom(1);
    // Ten a second, flying right at 100 points a second: one dot every 10 points.
    eng::ValueMap d;
    // The cap of 50 and the lifespan of 10 seconds are out of reach in a one-second run, so the
    // count depends on the emission rate alone.
    d["maxParticles"] = 50;
    d["particleLifespan"] = 10.f;
    d["duration"] = -1.f;
    d["emitterType"] = 0;
    d["speed"] = 100.f;
    d["startParticleSize"] = 4.f;
    d["finishParticleSize"] = -1.f;
    d["startColorRed"] = d["startColorGreen"] = d["startColorBlue"] = d["startColorAlpha"] = 1.f;
    d["finishColorRed"] = d["finishColorGreen"] = d["finishColorBlue"] = d["finishColorAlpha"] = 1.f;
    eng::ParticleSystemQuad* system = eng::ParticleSystemQuad::create(d);
    ASSERT_NE(system, nullptr);
    system->setTexture(solid(eng::Color4B::WHITE, 4, 4));
    system->setEmissionRate(10.f);
    system->setPosition(10.f, 60.f);
    scene->addChild(system);
    harness.advance(1.0);
    EXPECT_NEAR(system->getParticleCount(), 10, 1);

    // A dot is counted where a dark pixel turns lit. Dots are 4 wide and 10 apart, so about 6 dark
    // pixels keep neighbours from merging, and the furthest, near x = 10 + 100 = 110, is still
    // inside the 160-wide frame.
    int dots = 0;
    bool inside = false;
    for (int x = 0; x < static_cast<int>(kWidth); ++x) {
        const bool on = lit(x + 0.5f, 60.5f);
        if (on && !inside) ++dots;
        inside = on;
    }
    EXPECT_EQ(dots, system->getParticleCount()) << "every particle drawn, each on its own";
}
