#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "eng/base/AutoreleasePool.h"
#include "eng/particles/ParticleSystemQuad.h"
#include "eng/platform/Plist.h"
#include "services/AWResPlist.h"

namespace {

// The definitions as the design tables give them, cell for cell: "a ± b" is a
// value and its variance, "-" an absent key (a gravity-mode column of a
// radius-mode emitter holds 0 unless the other settings give it).
struct Row {
    const char* file;
    const char* texture;
    const char* emitter;
    const char* duration;
    const char* maxParticles;
    const char* emissionRate;
    const char* life;
    const char* angle;
    const char* speed;
    const char* gravity;
    const char* size;
    const char* blend;
    const char* startColour;
    const char* finishColour;
    const char* others;
    bool uuid;
};

const Row kRows[] = {
    {"flash.plist", "flash", "gravity", "0.6", "5", "100", "0.48", "360 ± -360", "150 ± 60", "0, 0",
     "60 → 60", "770, 1", "(1, 1, 1, 1) ± (1, 1, 1, 1)", "(1, 1, 1, 0.45098039215686275) ± (1, 1, 1, 1)",
     "sourcePositionVariancex 1; sourcePositionVariancey 1; rotationStart -37; rotationStartVariance 57; "
     "rotationEnd 60; maxRadius 13.2; maxRadiusVariance 5; minRadius 6.6",
     true},
    {"timebomb.plist", "-", "gravity", "0.06", "1301", "3000", "0.6 ± 0.5", "37 ± 178", "328 ± 15", "0, 0",
     "50 ± 10 → -1", "770, 1", "(1, 1, 1, 0.8862745098039215)", "(1, 1, 1, 1)",
     "tangentialAcceleration -800; configName timebomb", true},
    {"switch.plist", "-", "gravity", "1", "5", "5", "0.5", "46.83967971801758 ± 359.9999694824219", "0",
     "0, 0", "49 ± 14 → 0", "770, 1", "(1, 1, 1, 1)", "(1, 1, 1, 1)",
     "sourcePositionVariancex 35; sourcePositionVariancey 35", true},
    {"star_result.plist", "-", "gravity", "0.55", "50", "-", "0.6", "0.0 ± 360", "160 ± 50.0", "0.0, 0.0",
     "10 ± 25.2 → 13.18", "770, 771", "(0.99, 0.99, 1, 1) ± (0.0, 0.0, 0.0, 1)",
     "(1, 1, 1, 1) ± (0.0, 1, 0.0, 0.5)",
     "rotationStart 210.6; rotationStartVariance 126.; maxRadius 100; configName reward_star", false},
    {"smoke.plist", "-", "radius", "1", "30", "6000", "1", "0 ± 360", "-", "-", "200 → 200", "770, 1",
     "(1, 1, 1, 1) ± (0, 0, 0, 1)", "(1, 1, 1, 0)",
     "sourcePositionx 373.7277526855469; sourcePositiony 478.40472412109375; maxRadius 100; minRadius 200; "
     "speed 80",
     true},
    {"shine_rainbow.plist", "-", "gravity", "-1", "10", "1000", "0.6 ± 1.2", "360 ± -360", "30", "0, 0",
     "12 → 12", "770, 1", "(1, 1, 0, 1) ± (1, 1, 1, 1)", "(1, 1, 0, 1) ± (1, 1, 1, 1)",
     "sourcePositionx 568.4810119339182; sourcePositiony 696.4557019970085; sourcePositionVariancex 1; "
     "sourcePositionVariancey 1; rotationStart -37; rotationStartVariance 57; rotationEnd 60; "
     "rotatePerSecond 9.4; "
     "rotatePerSecondVariance 5; maxRadius 13.2; maxRadiusVariance 5; minRadius 6.6",
     true},
    {"score_in.plist", "score_particle", "radius", "1", "10", "2000", "0.3", "0 ± 360", "-", "-", "40 → 40",
     "770, 771", "(1, 1, 1, 1) ± (0, 0, 0, 1)", "(1, 1, 1, 0)",
     "sourcePositionx 373.7277526855469; sourcePositiony 478.40472412109375; tangentialAcceleration 80; "
     "minRadius 60; speed 180; speedVariance 50",
     true},
    {"ring_rainbow.plist", "-", "radius", "-1", "2", "4", "0.8", "0", "-", "-", "30 → 150", "770, 1",
     "(1, 1, 1, 1) ± (0, 0, 0, 1)", "(1, 1, 1, 0)",
     "sourcePositionx 373.7277526855469; sourcePositiony 478.40472412109375; speed 180; speedVariance 50",
     true},
    {"ring.plist", "ring", "gravity", "1", "1", "2", "0.4", "90", "0", "0, 0", "70 → 120", "770, 1",
     "(1, 1, 1, 1)", "(1, 0.9921568627450981, 0.9921568627450981, 0)",
     "sourcePositionx 373.7277526855469; sourcePositiony 478.40472412109375; sourcePositionVariancex 1; "
     "sourcePositionVariancey 1; maxRadius 10",
     true},
    {"rainbow_point.plist", "-", "gravity", "2.0", "1", "60", "2.0", "0", "0", "0, 0", "57 → 57", "770, 1",
     "(1, 1, 1, 1)", "(1, 1, 1, 1)", "sourcePositionx 373.7277526855469; sourcePositiony 478.40472412109375",
     true},
    {"powder.plist", "eft_touch", "gravity", "0.3", "20", "-", "0.5 ± 0.5", "22 ± 50", "0 ± 1", "-40, 7",
     "30 ± 54 → 60 ± 86", "770, 771", "(0.2, 0.8, 0.8, 1) ± (0.1, 0.1, 0.1, 0.5)", "(0.2, 0.4, 1, 1)",
     "sourcePositionx 532.4050625668297; sourcePositiony 732.5316513640972; sourcePositionVariancex 72; "
     "sourcePositionVariancey 72; rotationStart -1440; rotationEnd -1440",
     false},
    {"magic_color.plist", "-", "radius", "1", "20", "6000", "1", "-180 ± 180", "-", "-", "30 → 30",
     "770, 771", "(1, 1, 1, 1)", "(1, 1, 1, 1)",
     "sourcePositionx 373.7277526855469; sourcePositiony 478.40472412109375; tangentialAcceleration 80; "
     "rotatePerSecond 500; minRadius 36; speed 180; speedVariance 50",
     true},
    {"fire_cracker.plist", "fire_cracker", "gravity", "0.5", "60", "2000", "0.5 ± 0.27370503544807434",
     "0 ± 360", "164.38356018066406 ± 31.709999084472656", "0, -528.8741455",
     "21.041095733642578 ± 10.520547866821289 → 10", "772, 771", "(1, 1, 1, 1)",
     "(0.996078431372549, 1, 1, 0) ± (1, 1, 1, 1)",
     "rotationStart 30; rotationStartVariance 13; rotationEnd 140; maxRadius 100; configName chococrack",
     true},
    {"bonus.plist", "-", "gravity", "0.01", "1200", "-", "0.6 ± 0.165", "0", "0", "0, 0", "100 ± 50 → 0",
     "1, 1", "(0.98, 0.53, 0.31, 1) ± (0, 0, 0, 1)", "(1, 1, 1, 0) ± (0, 0, 0, 1)",
     "rotationStartVariance 67", false},
    {"BombFire.plist", "-", "gravity", "-1", "20", "10", "0.2", "0 ± 360", "30 ± 60", "0, 0", "12 → 64",
     "770, 1", "(1, 0, 0, 1) ± (0, 0, 0, 1)",
     "(0.4235294117647059, 0.3137254901960784, 0.3137254901960784, 0)",
     "sourcePositionx 373.7277526855469; sourcePositiony 478.40472412109375; sourcePositionVariancex 5; "
     "sourcePositionVariancey 5",
     true},
    {"BombBig_Light1.plist", "-", "gravity", "1", "1", "60", "1", "0", "0", "0, 0", "50 → 600", "770, 1",
     "(1, 1, 1, 1) ± (0, 0, 0, 1)", "(1, 1, 1, 0)",
     "sourcePositionx 373.7277526855469; sourcePositiony 478.40472412109375", true},
    {"BeltEffect.plist", "-", "gravity", "-1", "20", "4000", "0.5 ± 1", "90 ± 20", "5", "0, 0", "12 → 0",
     "770, 1", "(1, 1, 1, 1) ± (0, 0, 0, 1)", "(1, 1, 1, 0)",
     "sourcePositionx 373.7277526855469; sourcePositiony 478.40472412109375; sourcePositionVariancex 5; "
     "sourcePositionVariancey 30",
     true},
    {"pieceParticle.plist", "-", "gravity", "2.5", "4.9", "2000", "2.5", "90 ± 24", "940 ± 10", "0, -2800",
     "37 → 38", "770, 771", "(1, 1, 1, 1)", "(1, 1, 1, 1)",
     "sourcePositionx 373.7277526855469; sourcePositiony 478.40472412109375; radialAcceleration 50; "
     "radialAccelVariance 100; rotationStart 50; rotationStartVariance 100; rotationEnd 100; "
     "rotationEndVariance 200",
     true},
    {"goldbox.plist", "-", "gravity", "1.5", "30", "2000", "2", "90 ± 20", "400 ± 50", "0, -450", "50 → 50",
     "770, 771", "(1, 1, 1, 1) ± (0, 0, 0, 1)", "(1, 1, 1, 0)",
     "tangentialAcceleration 30; tangentialAccelVariance 30", true},
    {"fly_gold_sine.plist", "fly_gold_sine", "gravity", "1", "50", "6000", "1", "90 ± 20", "600 ± 100",
     "0, -1200", "50 ± 40 → 50", "770, 1", "(1, 1, 1, 1) ± (0, 0, 0, 1)", "(1, 1, 1, 0)",
     "sourcePositionx 373.7277526855469; sourcePositiony 478.40472412109375; sourcePositionVariancex 30; "
     "sourcePositionVariancey 10; radialAcceleration 50; radialAccelVariance 100; rotationStart 50; "
     "rotationStartVariance 100; rotationEnd 100; rotationEndVariance 200",
     true},
    {"rain_particle_fast.plist", "rain_particle", "gravity", "-1", "10", "14", "1.9", "-120 ± 4", "280 ± 30",
     "0, 40", "80 → 80", "770, 771", "(1, 1, 1, 1) ± (0, 0, 0, 1)", "(1, 1, 1, 1)",
     "sourcePositionx 332; sourcePositiony 568; sourcePositionVariancex -500", true},
    {"rain_particle_normal.plist", "rain_particle", "gravity", "-1", "10", "14", "2.5", "-120 ± 4",
     "175 ± 20", "0, 0", "80 → 80", "770, 771", "(1, 1, 1, 1) ± (0, 0, 0, 1)", "(1, 1, 1, 1)",
     "sourcePositionx 332; sourcePositiony 568; sourcePositionVariancex -500", true},
    {"rain_particle_slow.plist", "rain_particle", "gravity", "-1", "10", "14", "4.6", "-120 ± 4", "130 ± 10",
     "0, 0", "80 → 80", "770, 771", "(1, 1, 1, 1) ± (0, 0, 0, 1)", "(1, 1, 1, 1)",
     "sourcePositionx 332; sourcePositiony 568; sourcePositionVariancex -500", true},
    {"bonfire.plist", "-", "gravity", "-1", "12", "-", "0.6 ± 0.2", "90 ± 31", "90 ± 18", "40, 57", "60 → 60",
     "770, 1", "(1, 1, 1, 1)", "(0.5, 0.5, 0.5, 0)",
     "sourcePositionx 322; sourcePositiony 314; sourcePositionVariancex 5; sourcePositionVariancey 4", false},
};

// Every definition carries these; the ones its tables leave out are zero.
const char* const kZeroKeys[] = {
    "angle",
    "angleVariance",
    "blendFuncSource",
    "blendFuncDestination",
    "duration",
    "emitterType",
    "emissionRate",
    "maxParticles",
    "particleLifespan",
    "particleLifespanVariance",
    "speed",
    "speedVariance",
    "gravityx",
    "gravityy",
    "radialAcceleration",
    "radialAccelVariance",
    "tangentialAcceleration",
    "tangentialAccelVariance",
    "maxRadius",
    "maxRadiusVariance",
    "minRadius",
    "minRadiusVariance",
    "rotatePerSecond",
    "rotatePerSecondVariance",
    "rotationStart",
    "rotationStartVariance",
    "rotationEnd",
    "rotationEndVariance",
    "startParticleSize",
    "startParticleSizeVariance",
    "finishParticleSize",
    "finishParticleSizeVariance",
    "sourcePositionx",
    "sourcePositiony",
    "sourcePositionVariancex",
    "sourcePositionVariancey",
    "startColorRed",
    "startColorGreen",
    "startColorBlue",
    "startColorAlpha",
    "startColorVarianceRed",
    "startColorVarianceGreen",
    "startColorVarianceBlue",
    "startColorVarianceAlpha",
    "finishColorRed",
    "finishColorGreen",
    "finishColorBlue",
    "finishColorAlpha",
    "finishColorVarianceRed",
    "finishColorVarianceGreen",
    "finishColorVarianceBlue",
    "finishColorVarianceAlpha",
};

// An expected value: a number, a text, or (for the uuid) any non-empty text.
struct Expect {
    std::optional<double> number;
    std::string text;
    bool anyText = false;
};
using Expected = std::map<std::string, Expect>;

std::string Trim(const std::string& s) {
    const std::size_t b = s.find_first_not_of(' ');
    const std::size_t e = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos;
         start = at + separator.size())
        parts.push_back(Trim(text.substr(start, at - start)));
    parts.push_back(Trim(text.substr(start)));
    return parts;
}

double Number(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

// "a ± b" (or "a") into key and keyVariance.
void ValueAndVariance(Expected& e, const std::string& cell, const std::string& key,
                      const std::string& variance) {
    const std::vector<std::string> parts = Split(cell, "±");
    e[key].number = Number(parts[0]);
    if (parts.size() > 1) e[variance].number = Number(parts[1]);
}

void Colour(Expected& e, const std::string& cell, const std::string& prefix) {
    static const char* const channels[] = {"Red", "Green", "Blue", "Alpha"};
    const std::vector<std::string> parts = Split(cell, "±");
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const std::vector<std::string> values = Split(parts[p].substr(1, parts[p].size() - 2), ",");
        for (std::size_t i = 0; i < 4; ++i)
            e[prefix + (p ? "Variance" : "") + channels[i]].number = Number(values.at(i));
    }
}

Expected ExpectedOf(const Row& row) {
    Expected e;
    for (const char* key : kZeroKeys)
        e[key].number = 0.0;
    const auto absentOr = [&e](const std::string& cell, const std::string& key) {
        if (cell == "-")
            e.erase(key);
        else
            e[key].number = Number(cell);
    };
    if (std::string(row.texture) != "-") e["textureFileName"].text = row.texture;
    if (row.uuid) e["textureUuid"].anyText = true;
    e["emitterType"].number = std::string(row.emitter) == "radius" ? 1 : 0;
    e["duration"].number = Number(row.duration);
    e["maxParticles"].number = Number(row.maxParticles);
    absentOr(row.emissionRate, "emissionRate");
    ValueAndVariance(e, row.life, "particleLifespan", "particleLifespanVariance");
    ValueAndVariance(e, row.angle, "angle", "angleVariance");
    if (std::string(row.speed) != "-") ValueAndVariance(e, row.speed, "speed", "speedVariance");
    if (std::string(row.gravity) != "-") {
        const std::vector<std::string> g = Split(row.gravity, ",");
        e["gravityx"].number = Number(g.at(0));
        e["gravityy"].number = Number(g.at(1));
    }
    const std::vector<std::string> size = Split(row.size, "→");
    ValueAndVariance(e, size.at(0), "startParticleSize", "startParticleSizeVariance");
    ValueAndVariance(e, size.at(1), "finishParticleSize", "finishParticleSizeVariance");
    const std::vector<std::string> blend = Split(row.blend, ",");
    e["blendFuncSource"].number = Number(blend.at(0));
    e["blendFuncDestination"].number = Number(blend.at(1));
    Colour(e, row.startColour, "startColor");
    Colour(e, row.finishColour, "finishColor");
    for (const std::string& setting : Split(row.others, ";")) {
        const std::vector<std::string> kv = Split(setting, " ");
        if (kv.at(0) == "configName")
            e[kv[0]] = Expect{std::nullopt, kv.at(1)};
        else
            e[kv[0]].number = Number(kv.at(1));
    }
    return e;
}

// The element name right after a key in the text.
std::string ElementOf(const std::string& text, const std::string& key) {
    const std::size_t at = text.find("<key>" + key + "</key>");
    if (at == std::string::npos) return std::string();
    const std::size_t open = text.find('<', at + key.size() + 11);
    return text.substr(open + 1, text.find('>', open) - open - 1);
}

class ResPlistTest : public ::testing::Test {
protected:
    void SetUp() override { AWResPlist::release(); }
    void TearDown() override { AWResPlist::release(); }

    static AWResPlist& Built() {
        AWResPlist* plists = AWResPlist::Instance();
        plists->Build();
        return *plists;
    }
};

TEST_F(ResPlistTest, EveryDefinitionParsesToItsTable) {
    AWResPlist& plists = Built();
    ASSERT_EQ(std::size(kRows), static_cast<std::size_t>(AWResPlist::kDefinitionCount));
    std::set<std::string> seen;
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.file);
        seen.insert(row.file);
        std::string text;
        ASSERT_TRUE(plists.GetString(std::string("particles/") + row.file, text));
        EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
        EXPECT_NE(text.find("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\""), std::string::npos);
        EXPECT_EQ(text.substr(text.size() - 8), "</plist>");

        const eng::ValueMap dict = eng::plist::parseDictionary(text);
        const Expected expected = ExpectedOf(row);
        for (const auto& [key, value] : expected) {
            SCOPED_TRACE(key);
            const auto it = dict.find(key);
            ASSERT_NE(it, dict.end());
            if (value.number) {
                EXPECT_TRUE(it->second.isNumber());
                EXPECT_DOUBLE_EQ(it->second.asDouble(), *value.number);
            } else if (value.anyText) {
                EXPECT_EQ(it->second.getType(), eng::Value::Type::String);
                EXPECT_FALSE(it->second.asString().empty());
            } else {
                EXPECT_EQ(it->second.getType(), eng::Value::Type::String);
                EXPECT_EQ(it->second.asString(), value.text);
            }
        }
        for (const auto& [key, value] : dict)
            EXPECT_TRUE(expected.count(key)) << "unexpected key " << key;

        // The parsed dictionary handed out is the same definition.
        const eng::ValueMap* served = plists.GetDictionary(row.file);
        ASSERT_NE(served, nullptr);
        EXPECT_TRUE(*served == dict);
    }
    EXPECT_EQ(seen.size(), std::size(kRows));
}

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
    std::string goldbox;
    ASSERT_TRUE(plists.GetString("a/goldbox.plist", goldbox));
    EXPECT_DOUBLE_EQ(eng::plist::parseDictionary(goldbox).at("duration").asDouble(), 1.5);
}

TEST_F(ResPlistTest, LookupByFileName) {
    AWResPlist& plists = Built();
    std::string ring;
    ASSERT_TRUE(plists.GetString("x/ring.plist", ring));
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
        std::string out = "untouched";
        EXPECT_EQ(plists.GetString(c.path, out), c.found);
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
    plists->m_Plists["flash.plist"] = "changed";
    plists->Build();
    ASSERT_TRUE(plists->GetString("a/flash.plist", out));
    EXPECT_EQ(out, "changed");
    EXPECT_EQ(plists->m_Plists.size(), static_cast<std::size_t>(AWResPlist::kDefinitionCount));

    AWResPlist::release();
    EXPECT_FALSE(AWResPlist::Instance()->GetString("a/flash.plist", out));
}

TEST_F(ResPlistTest, TheEngineBuildsAParticleSystemFromEveryDefinition) {
    eng::AutoreleasePool pool;
    AWResPlist& plists = Built();
    for (const Row& row : kRows) {
        const eng::ValueMap* dict = plists.GetDictionary(row.file);
        ASSERT_NE(dict, nullptr) << row.file;
        eng::ParticleSystemQuad* system = eng::ParticleSystemQuad::create(*dict);
        ASSERT_NE(system, nullptr) << row.file;
        EXPECT_GT(system->getTotalParticles(), 0) << row.file;
    }
}

}  // namespace
