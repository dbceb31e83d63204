/*
 * Follows particle emitters from their definition to the recorded draw. Definitions come as
 * property-list text or dictionaries; the fixture's tests then call update by hand in 1/60 s steps
 * and read back particles, quads, blend and draw records. Most definitions have no variance, so
 * positions can be worked out on paper, and the particle generator is seeded where random values
 * matter. Creating an emitter sets its rate to total / life, so tests that want another rate set
 * it afterwards. The scene tests at the end leave the stepping to a running engine.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "eng/base/AutoreleasePool.h"
#include "eng/base/Random.h"
#include "eng/core/Engine.h"
#include "eng/core/Scene.h"
#include "eng/particles/ParticleRandom.h"
#include "eng/particles/ParticleSystemQuad.h"
#include "eng/platform/FileUtils.h"
#include "eng/platform/Plist.h"
#include "eng/platform/TempDir.h"
#include "eng/render/Image.h"
#include "eng/render/Renderer.h"
#include "eng/render/Texture2D.h"
#include "eng/render/TextureCache.h"
#include "eng/testkit/Harness.h"

namespace fs = std::filesystem;
using eng::ParticleSystem;
using eng::ParticleSystemQuad;
using eng::ValueMap;

namespace {

// At this step a rate of 1000 a second yields 16 whole particles a step, so most tests fill their
// small systems with a single update.
constexpr float kFrame = 1.f / 60.f;

// The entries go in unescaped, so they must already be well-formed key and value pairs.
std::string plist(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>" +
           entries + "</dict></plist>";
}

std::string key(const char* name, const char* type, const std::string& value) {
    return std::string("<key>") + name + "</key><" + type + ">" + value + "</" + type + ">";
}

// The debris definition: four pieces thrown up, spinning, falling back.
const std::string kDebris =
    plist(key("maxParticles", "real", "4.9") + key("duration", "real", "2.5") +
          key("particleLifespan", "real", "2.5") + key("emitterType", "integer", "0") +
          key("angle", "real", "90") + key("angleVariance", "real", "24") + key("speed", "real", "940") +
          key("speedVariance", "real", "10") + key("gravityx", "real", "0") +
          key("gravityy", "real", "-2800") + key("radialAcceleration", "real", "50") +
          key("radialAccelVariance", "real", "100") + key("startParticleSize", "real", "37") +
          key("finishParticleSize", "real", "38") + key("rotationStart", "real", "50") +
          key("rotationStartVariance", "real", "100") + key("rotationEnd", "real", "100") +
          key("rotationEndVariance", "real", "200") + key("sourcePositionx", "real", "373.7277526855469") +
          key("sourcePositiony", "real", "478.40472412109375") + key("startColorRed", "real", "1") +
          key("startColorGreen", "real", "1") + key("startColorBlue", "real", "1") +
          key("startColorAlpha", "real", "1") + key("finishColorRed", "real", "1") +
          key("finishColorGreen", "real", "1") + key("finishColorBlue", "real", "1") +
          key("finishColorAlpha", "real", "1") + key("blendFuncSource", "integer", "770") +
          key("blendFuncDestination", "integer", "771") + key("emissionRate", "real", "2000") +
          key("textureFileName", "string", "debris") + key("textureUuid", "string", "abc"));

// A definition with nothing random, so every particle can be predicted.
ValueMap still(float life, int total) {
    ValueMap d;
    d["maxParticles"] = total;
    d["particleLifespan"] = life;
    // Negative means emission without end; tests that need an end set their own duration.
    d["duration"] = -1.f;
    d["emitterType"] = 0;
    // Start and end size are equal, so a quad's corner lies 5 points from its particle's centre
    // throughout its life. The position checks add or subtract that 5.
    d["startParticleSize"] = 10.f;
    d["finishParticleSize"] = 10.f;
    d["startColorRed"] = d["startColorGreen"] = d["startColorBlue"] = d["startColorAlpha"] = 1.f;
    d["finishColorRed"] = d["finishColorGreen"] = d["finishColorBlue"] = d["finishColorAlpha"] = 1.f;
    return d;
}

// Exposes what the quad system keeps for its subclasses.
class ProbeSystem : public ParticleSystemQuad {
public:
    static ProbeSystem* make(const ValueMap& d) {
        // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that
        // returns a value. The pool takes over the reference from new, so callers don't release
        // the result.
        auto* p = new ProbeSystem();
        EXPECT_TRUE(p->initWithDictionary(d));
        p->autorelease();
        return p;
    }
    using ParticleSystem::drawnBlendFunc;
    // Refers into the emitter's own storage: the index must be below the particle count, and later
    // steps change what the reference shows.
    const eng::Particle& particle(int i) const { return m_emitter.particles()[i]; }
};

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes each test's random values the same on every run, whatever ran before
        // it.
        eng::seedParticleRandom(7);
        eng::FileUtils::instance().resetForTests();
    }
    // Autoreleased emitters live until here, so a test may keep bare pointers through its whole
    // body.
    void TearDown() override { m_pool.clear(); }

    static void run(ParticleSystem* system, float seconds) {
        // Rounds to the nearest step, so a quotient a hair below a whole number doesn't lose one:
        // 0.1 s is 6 steps, 0.5 s is 30.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i)
            system->update(kFrame);
    }

    eng::AutoreleasePool m_pool;
};

}  // namespace

TEST_F(ParticleSystemTest, ReadsADefinition) {
    ParticleSystemQuad* system = ParticleSystemQuad::create(eng::plist::parseDictionary(kDebris));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), 4) << "4.9 particles read as a whole number";
    // 4 particles over 2.5 s give 1.6 a second, although the definition stores 2000.
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 1.6f) << "particles / life, not the stored rate";
    EXPECT_FLOAT_EQ(system->getLife(), 2.5f);
    EXPECT_FLOAT_EQ(system->getDuration(), 2.5f);
    EXPECT_EQ(system->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
    EXPECT_EQ(system->getGravity(), eng::Vec2(0.f, -2800.f));
    EXPECT_FLOAT_EQ(system->getSpeed(), 940.f);
    EXPECT_FLOAT_EQ(system->getAngleVar(), 24.f);
    EXPECT_FLOAT_EQ(system->settings().radialAccelVar, 100.f);
    EXPECT_FLOAT_EQ(system->getEndSpinVar(), 200.f);
    EXPECT_EQ(system->getStartColor(), eng::Color4F(1.f, 1.f, 1.f, 1.f));
    EXPECT_EQ(system->getBlendFunc(), eng::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    // The definition's source position moves the node itself; the emitter's own source offset
    // stays zero, otherwise the position would count twice.
    EXPECT_EQ(system->getPosition(), eng::Vec2(373.7277526855469f, 478.40472412109375f));
    EXPECT_EQ(system->getSourcePosition(), eng::Vec2::ZERO);
    // The definition has no positionType key, so this is the default.
    EXPECT_EQ(system->getPositionType(), ParticleSystem::PositionType::FREE);
    EXPECT_FALSE(system->isAutoRemoveOnFinish());
    EXPECT_EQ(system->getTexture(), nullptr) << "a texture name without a file is left to the caller";

    ValueMap radius;
    radius["maxParticles"] = 20;
    radius["particleLifespan"] = 1.f;
    radius["emitterType"] = 1;
    // maxRadius is where particles start and minRadius where they end, so these values spiral
    // outwards from 0 to 36.
    radius["maxRadius"] = 0.f;
    radius["minRadius"] = 36.f;
    radius["rotatePerSecond"] = 500.f;
    radius["positionType"] = 2;
    ParticleSystemQuad* swirl = ParticleSystemQuad::create(radius);
    ASSERT_NE(swirl, nullptr);
    EXPECT_EQ(swirl->getEmitterMode(), ParticleSystem::Mode::RADIUS);
    EXPECT_FLOAT_EQ(swirl->getEndRadius(), 36.f);
    EXPECT_FLOAT_EQ(swirl->getRotatePerSecond(), 500.f);
    EXPECT_EQ(swirl->getPositionType(), ParticleSystem::PositionType::GROUPED);
}

TEST_F(ParticleSystemTest, RejectsUnusableDefinitions) {
    ValueMap none = still(1.f, 0);
    ValueMap badMode = still(1.f, 5);
    badMode["emitterType"] = 3;
    // Two billion still fits an int, so it is the size itself that has to be refused, not an
    // overflowed number.
    ValueMap absurd = still(1.f, 2000000000);
    EXPECT_EQ(ParticleSystemQuad::create(absurd), nullptr);
    EXPECT_EQ(ParticleSystemQuad::create(none), nullptr);
    EXPECT_EQ(ParticleSystemQuad::create(badMode), nullptr);
    // An empty dictionary has no particle count or life to work with.
    EXPECT_EQ(ParticleSystemQuad::create(ValueMap{}), nullptr);
    EXPECT_EQ(ParticleSystemQuad::create("particles/missing.plist"), nullptr);
}

TEST_F(ParticleSystemTest, EmitsAtItsRateUntilItsDurationEnds) {
    struct Case {
        const char* what;
        int total;
        float life;
        float rate;
        float duration;
        float after;
        int expected;
    };
    // The expected counts are rate times time, limited by the total and by life. 2000 a second is
    // 33 in one frame, capped at 4; 10 a second for 0.5 s is 5; 60 a second with a life of 0.25 s
    // keeps 15 alive.
    const Case cases[] = {
        {"a fast rate fills the system in one frame", 4, 2.5f, 2000.f, 2.5f, kFrame, 4},
        {"ten a second for one second", 100, 5.f, 10.f, -1.f, 1.f, 10},
        {"the total caps the count", 5, 5.f, 10.f, -1.f, 1.f, 5},
        {"nothing after the duration", 100, 5.f, 10.f, 0.5f, 1.f, 5},
        {"particles die after their life", 100, 0.25f, 60.f, -1.f, 1.f, 15},
    };
    for (const Case& c : cases) {
        ParticleSystemQuad* system = ParticleSystemQuad::create(still(c.life, c.total));
        // Set after creation, which would otherwise leave the rate at total / life.
        system->setEmissionRate(c.rate);
        system->setDuration(c.duration);
        run(system, c.after);
        // One particle either way allows for the fraction carried between steps and for births and
        // deaths that fall on the edge of a step.
        EXPECT_NEAR(system->getParticleCount(), c.expected, 1) << c.what;
    }
}

TEST_F(ParticleSystemTest, StopLetsParticlesDieAndResetStartsOver) {
    ProbeSystem* system = ProbeSystem::make(still(1.f, 10));
    system->setEmissionRate(1000.f);
    system->update(kFrame);
    EXPECT_EQ(system->getParticleCount(), 10);
    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    run(system, 0.5f);
    EXPECT_EQ(system->getParticleCount(), 10) << "still living out their life";
    // 1.1 s after the stop is past the full life of 1 s.
    run(system, 0.6f);
    EXPECT_EQ(system->getParticleCount(), 0);

    // Starting over works on a stopped and empty system; the second reset below meets one that is
    // running and full.
    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    system->update(kFrame);
    EXPECT_EQ(system->getParticleCount(), 10);
    // A reset kills the particles alive at once; new ones take their place in the next step.
    run(system, 0.5f);
    system->resetSystem();
    EXPECT_EQ(system->getParticleCount(), 0);
    system->update(kFrame);
    ASSERT_EQ(system->getParticleCount(), 10);
    // A particle is aged in the same step that emits it, so it has lost one frame already. A
    // survivor of the reset would have about half a second left instead.
    EXPECT_NEAR(system->particle(0).timeToLive, 1.f - kFrame, 1e-4f);
}

TEST_F(ParticleSystemTest, RemovesItselfWhenFinished) {
    eng::Node* parent = eng::Node::create();
    ParticleSystemQuad* system = ParticleSystemQuad::create(still(0.2f, 3));
    system->setEmissionRate(1000.f);
    system->setDuration(0.1f);
    system->setAutoRemoveOnFinish(true);
    parent->addChild(system);
    // Emission ends at 0.1 s, but removal also waits until the last particle has died.
    run(system, 0.2f);
    EXPECT_EQ(system->getParent(), parent) << "stopped but its particles still live";
    run(system, 0.2f);
    // The pool still holds a reference, so the system can be asked for its parent after it has
    // removed itself.
    EXPECT_EQ(system->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);

    // Without the switch a finished system stays.
    ParticleSystemQuad* kept = ParticleSystemQuad::create(still(0.2f, 3));
    // The rate stays at 3 / 0.2 = 15 a second, and one second is well past both the duration and
    // the life.
    kept->setDuration(0.1f);
    parent->addChild(kept);
    run(kept, 1.f);
    EXPECT_EQ(kept->getParent(), parent);
}

TEST_F(ParticleSystemTest, MovesInGravityAndRadiusModes) {
    ValueMap fall = still(10.f, 1);
    fall["gravityy"] = -100.f;
    fall["speed"] = 50.f;
    fall["angle"] = 0.f;
    ProbeSystem* faller = ProbeSystem::make(fall);
    // The one particle is emitted in the first step, so it has the whole second to move.
    faller->setEmissionRate(1000.f);
    run(faller, 1.f);
    ASSERT_EQ(faller->getParticleCount(), 1);
    // x = v t, y = -g t^2 / 2, up to the step's own error.
    EXPECT_NEAR(faller->particle(0).pos.x, 50.f, 1.f);
    // Adding up 60 steps gives 50.8 or 49.2 points, depending on whether speed or position is
    // updated first; the tolerance of 2 takes either.
    EXPECT_NEAR(faller->particle(0).pos.y, -50.f, 2.f);

    // The radius grows from 0 to 40 over a life of 2 s, so it is 20 after one second, when 90
    // degrees a second have made a quarter turn.
    ValueMap circle = still(2.f, 1);
    circle["emitterType"] = 1;
    circle["maxRadius"] = 0.f;
    circle["minRadius"] = 40.f;
    circle["rotatePerSecond"] = 90.f;
    ProbeSystem* swirl = ProbeSystem::make(circle);
    swirl->setEmissionRate(1000.f);
    run(swirl, 1.f);
    ASSERT_EQ(swirl->getParticleCount(), 1);
    // Half its life: half way out, a quarter turn on from where it left.
    EXPECT_NEAR(swirl->particle(0).radius, 20.f, 0.5f);
    EXPECT_NEAR(swirl->particle(0).pos.length(), 20.f, 0.5f);
    EXPECT_NEAR(swirl->particle(0).pos.x, 0.f, 0.5f);
    EXPECT_NEAR(swirl->particle(0).pos.y, -20.f, 0.5f);
}

TEST_F(ParticleSystemTest, ColourSizeAndSpinChangeOverLife) {
    // Each value runs in a straight line from start to end, so at half of the one-second life it
    // is the mean of the two: size (50 + 10) / 2 = 30, rotation 90, and red, blue and alpha 0.5.
    ValueMap d = still(1.f, 1);
    d["startColorRed"] = 1.f;
    d["startColorGreen"] = 0.f;
    d["startColorBlue"] = 0.f;
    d["finishColorRed"] = 0.f;
    d["finishColorBlue"] = 1.f;
    d["finishColorGreen"] = 0.f;
    d["finishColorAlpha"] = 0.f;
    d["startParticleSize"] = 50.f;
    d["finishParticleSize"] = 10.f;
    d["rotationStart"] = 0.f;
    d["rotationEnd"] = 180.f;
    ProbeSystem* system = ProbeSystem::make(d);
    system->setEmissionRate(1000.f);
    run(system, 0.5f);
    const eng::Particle& p = system->particle(0);
    EXPECT_NEAR(p.color.r, 0.5f, 0.02f);
    EXPECT_NEAR(p.color.b, 0.5f, 0.02f);
    EXPECT_NEAR(p.color.a, 0.5f, 0.02f);
    // One step changes the size by 40 / 60 = 0.67, more than this tolerance, so exactly 30 steps
    // must have counted, the emitting one included.
    EXPECT_NEAR(p.size, 30.f, 0.5f);
    EXPECT_NEAR(p.rotation, 90.f, 2.f);

    // -1 as the end size keeps the start size.
    d["finishParticleSize"] = -1.f;
    ProbeSystem* same = ProbeSystem::make(d);
    same->setEmissionRate(1000.f);
    run(same, 0.5f);
    // Taken as a real size, -1 would have brought the particle down to about 24.5 by now.
    EXPECT_FLOAT_EQ(same->particle(0).size, 50.f);
}

TEST_F(ParticleSystemTest, FloorHoldsGravityParticles) {
    ValueMap rain = still(3.f, 1);
    rain["gravityy"] = -400.f;
    ProbeSystem* system = ProbeSystem::make(rain);
    system->setEmissionRate(1000.f);
    system->setPosition(100.f, 500.f);
    // The floor is compared with the particle's own y, which counts from the emitter: -120 lies
    // 120 points below it, not at y = -120 of the parent. Without a floor the fall would be about
    // 800 points in 2 s.
    system->setFloor(true, -120.f);
    EXPECT_TRUE(system->isFloorEnabled());
    run(system, 2.f);
    ASSERT_EQ(system->getParticleCount(), 1);
    EXPECT_FLOAT_EQ(system->particle(0).pos.y, -120.f) << "held on the floor, not falling further";
    // The downward speed is cleared too, so none builds up while the particle rests on the floor.
    EXPECT_FLOAT_EQ(system->particle(0).dir.y, 0.f);

    system->setFloor(false);
    run(system, 0.2f);
    // The fall starts again from rest: 400 * 0.2 * 0.2 / 2 is about 8 points.
    EXPECT_LT(system->particle(0).pos.y, -120.f);
}

TEST_F(ParticleSystemTest, PositionTypeDecidesWhetherParticlesFollowTheEmitter) {
    struct Case {
        ParticleSystem::PositionType type;
        float expectedX;  // where the particle shows in the emitter's space after it moved +50
    };
    for (const Case& c : {Case{ParticleSystem::PositionType::FREE, -50.f},
                          Case{ParticleSystem::PositionType::RELATIVE, -50.f},
                          Case{ParticleSystem::PositionType::GROUPED, 0.f}}) {
        eng::Node* parent = eng::Node::create();
        ParticleSystemQuad* system = ParticleSystemQuad::create(still(5.f, 1));
        system->setEmissionRate(1000.f);
        system->setPositionType(c.type);
        parent->addChild(system);
        system->update(kFrame);
        // The emitter moves between two steps. A particle left behind then shows at 0 - 50 = -50
        // in the emitter's space, while a grouped one is carried along and stays at 0.
        system->setPosition(50.f, 0.f);
        system->update(kFrame);
        ASSERT_EQ(system->quads().size(), 1u);
        // Adding half the size to the left edge gives the particle's centre.
        EXPECT_NEAR(system->quads()[0].bl.vertices.x + 5.f, c.expectedX, 0.01f) << int(c.type);
    }
    // Free particles stay where they left the world even when the parent moves.
    eng::Node* parent = eng::Node::create();
    ParticleSystemQuad* free = ParticleSystemQuad::create(still(5.f, 1));
    free->setEmissionRate(1000.f);
    parent->addChild(free);
    free->update(kFrame);
    parent->setPosition(0.f, 30.f);
    free->update(kFrame);
    // The parent went up 30, so a particle that stayed in the world appears 30 lower to the
    // emitter.
    EXPECT_NEAR(free->quads()[0].bl.vertices.y + 5.f, -30.f, 0.01f);
}

TEST_F(ParticleSystemTest, ADrawShowsTheLastStepWhereTheEmitterIsNow) {
    // Steps that nobody draws build no quads; the next draw must still show the
    // last step, placed for where the emitter stands at the draw.
    eng::Image image;
    image.initFilled(4, 4, eng::Color4B::WHITE);
    eng::Texture2D* texture = eng::Texture2D::createWithImage(image);
    ASSERT_NE(texture, nullptr);
    struct Case {
        ParticleSystem::PositionType type;
        eng::Vec2 origin;  // the world point the particle's own position counts from at the draw
    };
    for (const Case& c : {Case{ParticleSystem::PositionType::FREE, {100.f, 200.f}},
                          Case{ParticleSystem::PositionType::GROUPED, {300.f, 0.f}}}) {
        SCOPED_TRACE(int(c.type));
        ValueMap d = still(5.f, 1);
        // The particle thus stands at x = 6 after the six steps below.
        d["speed"] = 60.f;  // one point a frame to the right
        ProbeSystem* system = ProbeSystem::make(d);
        system->setTexture(texture);
        system->setEmissionRate(1000.f);
        system->setPositionType(c.type);
        eng::Node* parent = eng::Node::create();
        parent->setPosition(100.f, 200.f);
        parent->addChild(system);
        eng::Renderer renderer;
        renderer.setRecordingEnabled(true);

        // This first visit builds quads for x = 1. The next five steps aren't drawn, so reusing
        // these quads would show the particle 5 points too far left.
        system->update(kFrame);
        renderer.beginFrame();
        parent->visit(&renderer, eng::Mat4::IDENTITY, 0);
        for (int i = 0; i < 5; ++i)
            system->update(kFrame);
        parent->setPosition(300.f, 0.f);  // after the last step, before the draw
        // The first visit was never rendered, so the one draw record checked below belongs to the
        // second.
        renderer.beginFrame();
        parent->visit(&renderer, eng::Mat4::IDENTITY, 0);
        renderer.render();

        ASSERT_EQ(renderer.getDrawRecords().size(), 1u);
        const eng::Rect& bounds = renderer.getDrawRecords()[0].bounds;
        ASSERT_FLOAT_EQ(system->particle(0).pos.x, 6.f);
        // The left edge is the particle's centre less half its size. A free particle counts from
        // the world point where it was emitted, giving 101; a grouped one from where the emitter
        // is now, giving 301.
        EXPECT_NEAR(bounds.origin.x, c.origin.x + 6.f - 5.f, 0.01f);
        EXPECT_NEAR(bounds.origin.y, c.origin.y - 5.f, 0.01f);
    }
}

TEST_F(ParticleSystemTest, QuadsShowTheTextureRectangleAndTheDrawnBlend) {
    eng::Image image;
    image.initFilled(64, 32, eng::Color4B::WHITE);
    eng::Texture2D* texture = eng::Texture2D::createWithImage(image);
    ASSERT_NE(texture, nullptr);

    ValueMap d = still(1.f, 2);
    d["blendFuncSource"] = 770;
    d["blendFuncDestination"] = 771;
    ProbeSystem* system = ProbeSystem::make(d);
    system->setTextureWithRect(texture, eng::Rect(16.f, 8.f, 32.f, 16.f));
    system->setRotation(0.f);
    // No step has run yet: texture coordinates are written to every quad as soon as the rectangle
    // is set. On the 64 x 32 image u runs from 16 / 64 to 48 / 64 and v from 8 / 32 to 24 / 32.
    for (const auto& q : system->quads()) {
        EXPECT_FLOAT_EQ(q.tl.texCoords.u, 0.25f);
        EXPECT_FLOAT_EQ(q.tl.texCoords.v, 0.25f) << "top corners take the rectangle's top edge";
        EXPECT_FLOAT_EQ(q.br.texCoords.u, 0.75f);
        EXPECT_FLOAT_EQ(q.br.texCoords.v, 0.75f);
    }
    texture->setPremultipliedAlpha(true);
    // The blend for drawing is worked out from the stored pair and the texture: only the ordinary
    // alpha pair is swapped for a premultiplied texture, and the additive pair below passes
    // through as it is.
    EXPECT_EQ(system->drawnBlendFunc(), eng::BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_EQ(system->getBlendFunc(), eng::BlendFunc::ALPHA_NON_PREMULTIPLIED)
        << "the definition's pair is kept";
    system->setBlendFunc(eng::BlendFunc::ADDITIVE);
    EXPECT_EQ(system->drawnBlendFunc(), eng::BlendFunc::ADDITIVE);

    // A premultiplied texture drawn with a source factor of one gets premultiplied colours.
    system->setBlendFunc(eng::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    system->setStartColor(eng::Color4F(1.f, 1.f, 1.f, 0.5f));
    // Start and end are the same, so the alpha is exactly one half whatever the particle's age.
    system->setEndColor(eng::Color4F(1.f, 1.f, 1.f, 0.5f));
    system->setEmissionRate(1000.f);
    system->update(kFrame);
    // 1 * 0.5 * 255 = 127.5, rounded to 128 in each colour channel as well as in alpha.
    EXPECT_EQ(system->quads()[0].tl.colors, eng::Color4B(128, 128, 128, 128));

    eng::Renderer renderer;
    renderer.setRecordingEnabled(true);
    system->setGlobalZOrder(2.f);
    renderer.beginFrame();
    system->visit(&renderer, eng::Mat4::IDENTITY, 0);
    renderer.render();
    ASSERT_EQ(renderer.getDrawRecords().size(), 1u);
    EXPECT_EQ(renderer.getDrawRecords()[0].kind, eng::RenderCommand::Type::Quad);
    EXPECT_FLOAT_EQ(renderer.getDrawRecords()[0].globalZOrder, 2.f);
    // Two living particles of four corners each.
    EXPECT_EQ(renderer.getDrawnVertices(), 8u);
}

TEST_F(ParticleSystemTest, GrowingTheTotalKeepsTheSettings) {
    ParticleSystemQuad* system = ParticleSystemQuad::create(still(2.f, 2));
    system->setSpeed(123.f);
    system->setTotalParticles(50);
    EXPECT_EQ(system->getTotalParticles(), 50);
    EXPECT_EQ(system->quads().size(), 50u);
    EXPECT_FLOAT_EQ(system->getSpeed(), 123.f);
    // Changing the total works the rate out again, 50 / 2 = 25, so a rate of one's own has to be
    // set after the total.
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 25.f);
    system->setEmissionRate(1000.f);
    system->update(kFrame);
    // 1000 / 60 is 16.7, of which the whole part is emitted. That is more than the old total of 2,
    // so the added room is really used.
    EXPECT_EQ(system->getParticleCount(), 16);
}

TEST_F(ParticleSystemTest, DrawsFromItsOwnRandomStream) {
    eng::seedSharedRandom(99);
    const uint32_t expected = [] {
        // Drawing from a copy tells the next value without advancing the shared generator.
        std::mt19937 copy = eng::sharedRandom();
        return copy();
    }();
    ParticleSystemQuad* system = ParticleSystemQuad::create(eng::plist::parseDictionary(kDebris));
    // The debris definition has variances in angle, speed and spin, so this run does draw random
    // numbers.
    run(system, 1.f);
    EXPECT_EQ(eng::sharedRandom()(), expected) << "the game's sequence is untouched";

    // The same seed gives the same particles.
    auto firstPosition = [&] {
        // Seeding inside the helper starts both calls at the same place; otherwise the second
        // emitter would go on where the first left off.
        eng::seedParticleRandom(5);
        ProbeSystem* p = ProbeSystem::make(eng::plist::parseDictionary(kDebris));
        run(p, 0.1f);
        return p->particle(0).pos;
    };
    EXPECT_EQ(firstPosition(), firstPosition());
}

TEST(ParticleSystemSceneTest, RunsWhileInTheRunningSceneAndAfterBeingReAdded) {
    eng::testkit::Harness harness;
    eng::Scene* scene = harness.runEmptyScene();
    ParticleSystemQuad* system = ParticleSystemQuad::create(still(10.f, 100));
    // With a life of 10 s and room for 100, nothing dies or hits the cap during the test, so the
    // count is simply rate times running time.
    system->setEmissionRate(10.f);
    // Removal from the scene drops the parent's reference; this one keeps the system alive until
    // it is added again, and the release at the end balances it.
    system->retain();
    scene->addChild(system);
    harness.advance(1.0);
    EXPECT_NEAR(system->getParticleCount(), 10, 1);

    // The pool takes effects out with clean-up and puts them back later.
    system->removeFromParentAndCleanup(true);
    harness.advance(1.0);
    EXPECT_NEAR(system->getParticleCount(), 10, 1) << "no updates while out of the scene";
    scene->addChild(system);
    // The reset clears the old 10 particles, so half a second at 10 a second gives 5 and not 15.
    system->resetSystem();
    harness.advance(0.5);
    EXPECT_NEAR(system->getParticleCount(), 5, 1);
    system->release();
}

TEST(ParticleSystemSceneTest, AnEngineThatShowsNothingRunsOnlyTheEmissionClock) {
    // The bot skips its visits: no particle is made there, but the emitter stops on the same
    // frame as when drawn, and an auto-removing one leaves when it stops.
    struct Run {
        std::vector<int> counts;
        // -1 stands for not yet; the loop stores a frame only while the value is negative, which
        // keeps the first one.
        int stoppedOnFrame = -1;
        int removedOnFrame = -1;
        uint32_t nextDraw = 0;  // of the particles' generator afterwards
    };
    auto play = [](bool skipVisits) {
        eng::testkit::Harness harness;
        // Set before the scene runs, so that no visited frame can make a particle in the hidden
        // run.
        harness.engine().setSkipHeadlessVisit(skipVisits);
        eng::Scene* scene = harness.runEmptyScene();
        // Both runs start from the same generator state, so the only difference between them is
        // whether visits are skipped.
        eng::seedParticleRandom(11);
        ValueMap d = still(0.3f, 20);
        d["particleLifespanVariance"] = 0.2f;
        d["duration"] = 0.4f;
        auto* system = ParticleSystemQuad::create(d);
        system->setAutoRemoveOnFinish(true);
        system->retain();  // kept past its removal, to see when it left
        scene->addChild(system);
        Run run;
        // Emission lasts 0.4 s, about 24 frames, and a life is at most 0.3 + 0.2 s, another 30.
        // Both runs should end by about frame 54, and 90 only bounds a failure.
        for (int frame = 1; frame <= 90 && run.removedOnFrame < 0; ++frame) {
            harness.runFrames(1);
            if (run.stoppedOnFrame < 0 && !system->isActive()) run.stoppedOnFrame = frame;
            if (system->getParent() == nullptr)
                run.removedOnFrame = frame;
            else
                run.counts.push_back(system->getParticleCount());
        }
        // The next value drawn shows how far the run has moved the generator.
        run.nextDraw = eng::particleRandom()();
        system->release();
        return run;
    };
    const Run shown = play(false);
    const Run hidden = play(true);
    ASSERT_GT(shown.stoppedOnFrame, 0);
    EXPECT_GT(shown.removedOnFrame, shown.stoppedOnFrame) << "the last particles ran out their life";
    EXPECT_EQ(hidden.stoppedOnFrame, shown.stoppedOnFrame);
    // With no particles to wait for, stopping and leaving fall on the same frame.
    EXPECT_EQ(hidden.removedOnFrame, hidden.stoppedOnFrame);
    // Compares with as many zeros as there are counts, so a single living particle in one frame
    // fails the check.
    EXPECT_EQ(hidden.counts, std::vector<int>(hidden.counts.size(), 0));
    eng::seedParticleRandom(11);
    // The first value after the same seed matches only if the hidden run drew nothing.
    EXPECT_EQ(hidden.nextDraw, eng::particleRandom()()) << "nothing drawn from the generator";
}

TEST_F(ParticleSystemTest, DerivedEmittersGetEveryHook) {
    // What a game emitter with its own quads relies on: each hook is reached through the base.
    class Sheet : public ParticleSystem {
    public:
        std::vector<std::string> calls;
        // Each override that has base behaviour notes the call and passes it on, so the list shows
        // the order in which the base class reaches the hooks. The base's own set-up doesn't go
        // through setTotalParticles: no "total 3" is expected.
        bool initWithTotalParticles(int n) override {
            calls.push_back("init " + std::to_string(n));
            return ParticleSystem::initWithTotalParticles(n);
        }
        void setTotalParticles(int n) override {
            calls.push_back("total " + std::to_string(n));
            ParticleSystem::setTotalParticles(n);
        }
        void setTexture(eng::Texture2D* t) override {
            calls.push_back("texture");
            ParticleSystem::setTexture(t);
        }
        void draw(eng::Renderer*, const eng::Mat4&, uint32_t) override {
            // Rebuilds the quads only if a step has run since the last build. The renderer isn't
            // touched here, which is why the visits below can pass a null one.
            refreshQuads();
            calls.push_back("draw");
        }

    protected:
        void updateParticleQuads() override {
            calls.push_back("quads " + std::to_string(getParticleCount()));
            eng::V3F_C4B_T2F_Quad q;
            writeQuadGeometry(q, m_emitter.particles()[0]);
            // Only the corner positions are read; the rest of the local quad is left unfilled.
            lastCentreX = (q.bl.vertices.x + q.br.vertices.x) / 2.f;
        }
        void postStep() override { calls.push_back("post"); }

    public:
        // Starts at a value other than the expected 0, so the final check can't pass without the
        // quad hook having run.
        float lastCentreX = -1.f;
    };

    const eng::TempDir folder("vellora-sheet");
    const fs::path dir = folder.path();
    fs::create_directories(dir / "fx");
    eng::Image image;
    image.initFilled(2, 2, eng::Color4B::WHITE);
    ASSERT_TRUE(image.saveToPng((dir / "fx/spark.png").string()));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is read.
    std::ofstream(dir / "fx/sheet.plist")
        << plist(key("maxParticles", "integer", "3") + key("particleLifespan", "real", "1") +
                 key("emitterType", "integer", "0") + key("duration", "real", "-1") +
                 key("sourcePositionx", "real", "40") + key("textureFileName", "string", "spark.png"));
    // Only the folder above fx is searched, so the bare name spark.png can be found only by
    // looking beside the definition.
    eng::FileUtils::instance().setSearchPaths({dir.string()});

    auto* sheet = new Sheet();
    ASSERT_TRUE(sheet->initWithFile("fx/sheet.plist"));
    sheet->autorelease();
    sheet->setEmissionRate(1000.f);
    sheet->update(kFrame);
    sheet->visit(nullptr, eng::Mat4::IDENTITY, 0);
    // The second visit follows no step, so it adds just "draw", without another "quads" or "post".
    sheet->visit(nullptr, eng::Mat4::IDENTITY, 0);
    sheet->setTotalParticles(8);
    // The quads are built for a draw that follows a step, once.
    EXPECT_EQ(sheet->calls,
              (std::vector<std::string>{"init 3", "texture", "quads 3", "post", "draw", "draw", "total 8"}));
    EXPECT_NE(sheet->getTexture(), nullptr) << "the texture named by the definition, next to it";
    // The definition puts the emitter at x = 40, yet the centre is 0, because that offset belongs
    // to the node's position and not to the quads.
    EXPECT_FLOAT_EQ(sheet->lastCentreX, 0.f) << "quads are in the emitter's own space";
    // The cache outlives this test, so the texture loaded from the temporary folder is dropped
    // here.
    eng::TextureCache::instance().removeAllTextures();
}
