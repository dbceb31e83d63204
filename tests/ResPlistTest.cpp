/*
 * Checks the particle definitions that AWResPlist carries in code, from their XML text through the
 * parsed dictionary to the particle system the engine creates from it. Definitions can be looked
 * up only after Build, and lookups go by the last part of a path. The fixture releases the shared
 * instance before and after each test, so a test that wants definitions has to build them first.
 */
#include <gtest/gtest.h>

#include <string>

#include "eng/base/AutoreleasePool.h"
#include "eng/particles/ParticleSystem.h"
#include "eng/particles/ParticleSystemQuad.h"
#include "eng/platform/Plist.h"
#include "services/AWResPlist.h"

namespace {

// The element name right after a key in the text.
std::string ElementOf(const std::string& text, const std::string& key) {
    // The opening and closing key tags add 11 characters to the key, so the search for the element
    // starts right behind them: for the key speed that is 5 + 11 = 16 characters on. The name up
    // to the closing bracket is returned. An absent key gives an empty string, which matches no
    // expected kind.
    const std::size_t at = text.find("<key>" + key + "</key>");
    if (at == std::string::npos) return std::string();
    const std::size_t open = text.find('<', at + key.size() + 11);
    return text.substr(open + 1, text.find('>', open) - open - 1);
}

class ResPlistTest : public ::testing::Test {
protected:
    // A built instance would otherwise carry its definitions, or an edited one, into the next
    // test.
    void SetUp() override { AWResPlist::release(); }
    void TearDown() override { AWResPlist::release(); }

    static AWResPlist& Built() {
        AWResPlist* plists = AWResPlist::Instance();
        plists->Build();
        return *plists;
    }
};

TEST_F(ResPlistTest, EveryDefinitionIsAPropertyListServedByItsName) {
    AWResPlist& plists = Built();
    // The map is keyed by file name, so two definitions sharing a name would collapse into one
    // entry and miss the count.
    ASSERT_EQ(plists.m_Plists.size(), static_cast<std::size_t>(AWResPlist::kDefinitionCount));
    for (const AWResPlist::Definition& definition : AWResPlist::kDefinitions) {
        SCOPED_TRACE(definition.fileName);
        std::string text;
        ASSERT_TRUE(plists.GetString(std::string("particles/") + definition.fileName, text));
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with test.
        EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
        EXPECT_NE(text.find("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\""), std::string::npos);
        // The closing tag is 8 characters long; comparing the last 8 also rules out a trailing
        // line break.
        EXPECT_EQ(text.substr(text.size() - 8), "</plist>");
        // The parsed dictionary handed out is the same definition.
        const eng::ValueMap* served = plists.GetDictionary(definition.fileName);
        ASSERT_NE(served, nullptr);
        EXPECT_TRUE(*served == eng::plist::parseDictionary(text));
    }
}

// A few definitions as the engine's particle system reads them, which is what
// a player sees of them: one of each mode, an endless one, an additive one.
TEST_F(ResPlistTest, TheEngineReadsWhatTheDesignerSet) {
    // Open for the whole test, because the systems created below are not released by hand.
    eng::AutoreleasePool pool;
    AWResPlist& plists = Built();
    using Mode = eng::ParticleSystem::Mode;
    const struct {
        const char* file;
        Mode mode;
        int particles;
        float duration, life, startSize, endSize;
        eng::Vec2 gravity;             // gravity mode
        float startRadius, endRadius;  // radius mode
        eng::BlendFunc blend;
    } cases[] = {
        {"flash.plist", Mode::GRAVITY, 5, 0.6f, 0.48f, 60.f, 60.f, {0.f, 0.f}, 0.f, 0.f, {770, 1}},
        {"fire_cracker.plist",
         Mode::GRAVITY,
         60,
         0.5f,
         0.5f,
         21.041095733642578f,
         10.f,
         {0.f, -528.8741455f},
         0.f,
         0.f,
         {772, 771}},
        {"rain_particle_fast.plist",
         Mode::GRAVITY,
         10,
         eng::ParticleSystem::DURATION_INFINITY,
         1.9f,
         80.f,
         80.f,
         {0.f, 40.f},
         0.f,
         0.f,
         {770, 771}},
        // "4.9" particles, as the designer wrote it: the engine takes whole ones.
        {"pieceParticle.plist",
         Mode::GRAVITY,
         4,
         2.5f,
         2.5f,
         37.f,
         38.f,
         {0.f, -2800.f},
         0.f,
         0.f,
         {770, 771}},
        {"smoke.plist", Mode::RADIUS, 30, 1.f, 1.f, 200.f, 200.f, {0.f, 0.f}, 100.f, 200.f, {770, 1}},
        {"magic_color.plist", Mode::RADIUS, 20, 1.f, 1.f, 30.f, 30.f, {0.f, 0.f}, 0.f, 36.f, {770, 771}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const eng::ValueMap* dict = plists.GetDictionary(c.file);
        ASSERT_NE(dict, nullptr);
        eng::ParticleSystemQuad* system = eng::ParticleSystemQuad::create(*dict);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->getEmitterMode(), c.mode);
        EXPECT_EQ(system->getTotalParticles(), c.particles);
        EXPECT_FLOAT_EQ(system->getDuration(), c.duration);
        EXPECT_FLOAT_EQ(system->getLife(), c.life);
        EXPECT_FLOAT_EQ(system->getStartSize(), c.startSize);
        EXPECT_FLOAT_EQ(system->getEndSize(), c.endSize);
        // The gravity and radius columns belong to one mode each; the zeros of the other mode are
        // fillers and are not compared.
        if (c.mode == Mode::GRAVITY) {
            EXPECT_FLOAT_EQ(system->getGravity().x, c.gravity.x);
            EXPECT_FLOAT_EQ(system->getGravity().y, c.gravity.y);
        } else {
            EXPECT_FLOAT_EQ(system->getStartRadius(), c.startRadius);
            EXPECT_FLOAT_EQ(system->getEndRadius(), c.endRadius);
        }
        EXPECT_EQ(system->getBlendFunc(), c.blend);
    }
}

// A property list tells integer from real by the element name, and the text must keep the
// designer's choice even where the value looks odd for it.
TEST_F(ResPlistTest, ElementsKeepTheKindsTheDesignerWrote) {
    AWResPlist& plists = Built();
    const struct {
        const char* file;
        const char* key;
        const char* element;
    } cases[] = {
        {"goldbox.plist", "duration", "integer"},
        {"rainbow_point.plist", "duration", "integer"},
        {"rainbow_point.plist", "particleLifespan", "integer"},
        {"pieceParticle.plist", "maxParticles", "real"},
        {"flash.plist", "duration", "real"},
        {"flash.plist", "maxParticles", "integer"},
        {"star_result.plist", "gravityx", "real"},
        {"star_result.plist", "configName", "string"},
        {"powder.plist", "textureFileName", "string"},
        {"bonus.plist", "speed", "integer"},
    };
    for (const auto& c : cases) {
        std::string text;
        ASSERT_TRUE(plists.GetString(std::string("a/") + c.file, text)) << c.file;
        EXPECT_EQ(ElementOf(text, c.key), c.element) << c.file << " " << c.key;
    }
    // goldbox.plist writes its duration in an integer element although the value is 1.5. The
    // parser must keep the fraction; cutting it to 1 would shorten the effect.
    std::string goldbox;
    ASSERT_TRUE(plists.GetString("a/goldbox.plist", goldbox));
    EXPECT_DOUBLE_EQ(eng::plist::parseDictionary(goldbox).at("duration").asDouble(), 1.5);
}

TEST_F(ResPlistTest, LookupByFileName) {
    AWResPlist& plists = Built();
    std::string ring;
    ASSERT_TRUE(plists.GetString("x/ring.plist", ring));
    // Only the part behind the last slash counts and its case must match: a trailing slash leaves
    // an empty name, and BombFire.plist is not found as bombfire.plist.
    const struct {
        const char* path;
        bool found;
        const char* sameAs;
    } cases[] = {
        {"particle/ring.plist", true, "ring.plist"},
        {"a/b/BombFire.plist", true, "BombFire.plist"},
        {"a/bombfire.plist", false, nullptr},
        {"ring.plist", true, "ring.plist"},  // a bare name, as the pool's touch powder asks
        {"powder.plist", true, "powder.plist"},
        {"ring.plist/", false, nullptr},
        {"/", false, nullptr},
        {"", false, nullptr},
        {"a/unknown.plist", false, nullptr},
        {"Ring.plist", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The marker shows that a failed lookup leaves the caller's string as it was.
        std::string out = "untouched";
        EXPECT_EQ(plists.GetString(c.path, out), c.found);
        // Text and dictionary lookups must agree on each path, whether or not the name is known.
        EXPECT_EQ(plists.GetDictionary(c.path) != nullptr, c.found);
        if (!c.found) {
            EXPECT_EQ(out, "untouched");
            continue;
        }
        std::string expect;
        ASSERT_TRUE(plists.GetString(std::string("f/") + c.sameAs, expect));
        EXPECT_EQ(out, expect);
    }
    EXPECT_EQ(AWResPlist::getFileName("effects/flash.plist", false, '/'), "flash.plist");
    // With true as the second argument a path without a slash gives an empty name, although the
    // lookups above find a bare file name.
    EXPECT_EQ(AWResPlist::getFileName("flash.plist", true, '/'), "");
    EXPECT_EQ(AWResPlist::getFileName("", true, '/'), "");
}

TEST_F(ResPlistTest, NothingBeforeBuildAndASecondBuildKeepsTheFirst) {
    AWResPlist* plists = AWResPlist::Instance();
    EXPECT_TRUE(plists->IsResPlist());
    std::string out;
    EXPECT_FALSE(plists->GetString("a/flash.plist", out));
    EXPECT_EQ(plists->GetDictionary("flash.plist"), nullptr);

    plists->Build();
    // The edit marks the first build's entry; a second build that filled the map again would
    // overwrite it.
    plists->m_Plists["flash.plist"] = "changed";
    plists->Build();
    ASSERT_TRUE(plists->GetString("a/flash.plist", out));
    EXPECT_EQ(out, "changed");
    EXPECT_EQ(plists->m_Plists.size(), static_cast<std::size_t>(AWResPlist::kDefinitionCount));

    AWResPlist::release();
    // After a release, Instance hands out an object that has not been built.
    EXPECT_FALSE(AWResPlist::Instance()->GetString("a/flash.plist", out));
}

TEST_F(ResPlistTest, TheEngineBuildsAParticleSystemFromEveryDefinition) {
    eng::AutoreleasePool pool;
    AWResPlist& plists = Built();
    for (const AWResPlist::Definition& definition : AWResPlist::kDefinitions) {
        const eng::ValueMap* dict = plists.GetDictionary(definition.fileName);
        ASSERT_NE(dict, nullptr) << definition.fileName;
        eng::ParticleSystemQuad* system = eng::ParticleSystemQuad::create(*dict);
        ASSERT_NE(system, nullptr) << definition.fileName;
        // The engine takes whole particles, so a count below 1 would leave an effect that shows
        // nothing.
        EXPECT_GT(system->getTotalParticles(), 0) << definition.fileName;
    }
}

}  // namespace
