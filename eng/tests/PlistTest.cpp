/*
 * Checks the plist parser against documents held in memory and one loaded from disk. The tests
 * move from a complete particle definition, through the kinds of element a dictionary can hold, to
 * broken input, and end with a lookup through the shared file utilities. The parsing tests call
 * the parser directly and touch no shared state; the file test changes the search paths of the one
 * FileUtils instance and so resets it on both sides. Bad or missing input is expected to show as
 * an empty or smaller map.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "eng/platform/FileUtils.h"
#include "eng/platform/Plist.h"
#include "eng/platform/TempDir.h"

namespace {

// The gold-box burst as the game carries it: "duration" is a fraction written
// inside <integer>, which must survive as 1.5.
constexpr const char* kGoldBox = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>angle</key><integer>90</integer>
    <key>angleVariance</key><integer>20</integer>
    <key>blendFuncDestination</key><integer>771</integer>
    <key>blendFuncSource</key><integer>770</integer>
    <key>duration</key><integer>1.5</integer>
    <key>emitterType</key><integer>0</integer>
    <key>emissionRate</key><integer>2000</integer>
    <key>finishColorAlpha</key><integer>0</integer>
    <key>finishColorBlue</key><integer>1</integer>
    <key>finishColorGreen</key><integer>1</integer>
    <key>finishColorRed</key><integer>1</integer>
    <key>finishColorVarianceAlpha</key><integer>0</integer>
    <key>finishColorVarianceBlue</key><integer>0</integer>
    <key>finishColorVarianceGreen</key><integer>0</integer>
    <key>finishColorVarianceRed</key><integer>0</integer>
    <key>finishParticleSize</key><integer>50</integer>
    <key>finishParticleSizeVariance</key><integer>0</integer>
    <key>gravityx</key><integer>0</integer>
    <key>gravityy</key><integer>-450</integer>
    <key>maxParticles</key><integer>30</integer>
    <key>maxRadius</key><integer>0</integer>
    <key>maxRadiusVariance</key><integer>0</integer>
    <key>minRadius</key><integer>0</integer>
    <key>minRadiusVariance</key><integer>0</integer>
    <key>particleLifespan</key><integer>2</integer>
    <key>particleLifespanVariance</key><integer>0</integer>
    <key>radialAccelVariance</key><integer>0</integer>
    <key>radialAcceleration</key><integer>0</integer>
    <key>rotatePerSecond</key><integer>0</integer>
    <key>rotatePerSecondVariance</key><integer>0</integer>
    <key>rotationEnd</key><integer>0</integer>
    <key>rotationEndVariance</key><integer>0</integer>
    <key>rotationStart</key><integer>0</integer>
    <key>rotationStartVariance</key><integer>0</integer>
    <key>sourcePositionVariancex</key><integer>0</integer>
    <key>sourcePositionVariancey</key><integer>0</integer>
    <key>sourcePositionx</key><integer>0</integer>
    <key>sourcePositiony</key><integer>0</integer>
    <key>speed</key><integer>400</integer>
    <key>speedVariance</key><integer>50</integer>
    <key>startColorAlpha</key><integer>1</integer>
    <key>startColorBlue</key><integer>1</integer>
    <key>startColorGreen</key><integer>1</integer>
    <key>startColorRed</key><integer>1</integer>
    <key>startColorVarianceAlpha</key><integer>1</integer>
    <key>startColorVarianceBlue</key><integer>0</integer>
    <key>startColorVarianceGreen</key><integer>0</integer>
    <key>startColorVarianceRed</key><integer>0</integer>
    <key>startParticleSize</key><integer>50</integer>
    <key>startParticleSizeVariance</key><integer>0</integer>
    <key>tangentialAccelVariance</key><integer>30</integer>
    <key>tangentialAcceleration</key><integer>30</integer>
    <key>textureUuid</key><string>6f0c3b52-1d8e-4b8e-9d1a-3c2e5f7a9b10</string>
</dict>
</plist>
)";

// Checks a sample of keys instead of all of them; the exact count of 53 covers the rest, since a
// dropped or doubled entry would change the size even when the sampled values are right.
TEST(Plist, ReadsAParticleDefinition) {
    const eng::ValueMap d = eng::plist::parseDictionary(kGoldBox);
    ASSERT_EQ(d.size(), 53u);
    struct Expect {
        const char* key;
        double value;
    };
    for (const Expect& e : std::vector<Expect>{{"duration", 1.5},
                                               {"maxParticles", 30},
                                               {"gravityy", -450},
                                               {"emissionRate", 2000},
                                               {"blendFuncSource", 770},
                                               {"blendFuncDestination", 771},
                                               {"startColorVarianceAlpha", 1},
                                               {"finishColorAlpha", 0},
                                               {"tangentialAcceleration", 30}}) {
        // The loop uses one assertion for many keys, so the trace puts the key into a failure
        // message. The count is asserted before at() so that a missing key ends the test there.
        SCOPED_TRACE(e.key);
        ASSERT_EQ(d.count(e.key), 1u);
        EXPECT_DOUBLE_EQ(d.at(e.key).asDouble(), e.value);
    }
    // Number types follow the text inside the tag: 30 is stored as Int although "duration", under
    // the same tag, keeps its fraction.
    EXPECT_EQ(d.at("maxParticles").getType(), eng::Value::Type::Int);
    // Reading a fraction as an int drops the part after the point: 1.5 gives 1, where rounding
    // would give 2.
    EXPECT_EQ(d.at("duration").asInt(), 1);
    EXPECT_EQ(d.at("textureUuid").asString(), "6f0c3b52-1d8e-4b8e-9d1a-3c2e5f7a9b10");
}

// Puts one sample of each kind into a single dictionary, without XML declaration or doctype, so
// the parser must manage without either. The samples are edge cases on purpose: padding spaces, a
// whole number as real, an integer beyond 32 bits, an entity and a self-closing string.
TEST(Plist, ReadsEveryElementKind) {
    const eng::ValueMap d = eng::plist::parseDictionary(R"(<plist><dict>
        <key>real</key><real> 4.9 </real>
        <key>wholeReal</key><real>2.0</real>
        <key>intFraction</key><integer>2.0</integer>
        <key>big</key><integer>4294967296</integer>
        <key>neg</key><integer>-12</integer>
        <key>yes</key><true/>
        <key>no</key><false/>
        <key>text</key><string>a &amp; b</string>
        <key>empty</key><string/>
        <key>list</key><array><integer>1</integer><string>two</string><dict><key>k</key><true/></dict></array>
        <key>nested</key><dict><key>inner</key><dict><key>x</key><real>-0.5</real></dict></dict>
    </dict></plist>)");
    // The text is " 4.9 " with spaces on both sides, which must not spoil the number.
    EXPECT_FLOAT_EQ(d.at("real").asFloat(), 4.9f);
    // A real stays Double even when its value is whole, so here the tag decides the type and not
    // the digits.
    EXPECT_EQ(d.at("wholeReal").getType(), eng::Value::Type::Double);
    EXPECT_DOUBLE_EQ(d.at("intFraction").asDouble(), 2.0);
    // 4294967296 is 2 to the power of 32, one more than an unsigned 32-bit integer can hold. Cut
    // to 32 bits it would become 0, so the value has to survive in a wider form.
    EXPECT_DOUBLE_EQ(d.at("big").asDouble(), 4294967296.0);
    EXPECT_EQ(d.at("neg").asInt(), -12);
    EXPECT_TRUE(d.at("yes").asBool());
    // The type is checked along with the value because false alone could also come from an empty
    // or defaulted value.
    EXPECT_EQ(d.at("no").getType(), eng::Value::Type::Bool);
    EXPECT_FALSE(d.at("no").asBool());
    EXPECT_EQ(d.at("text").asString(), "a & b");
    EXPECT_EQ(d.at("empty").asString(), "");
    // The list mixes a number, a string and a dictionary, so elements keep their own types and
    // their document order. The size is asserted first because indexing past the end of a vector
    // is undefined.
    const auto& list = d.at("list").asValueVector();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].asInt(), 1);
    EXPECT_EQ(list[1].asString(), "two");
    EXPECT_TRUE(list[2].asValueMap().at("k").asBool());
    EXPECT_DOUBLE_EQ(d.at("nested").asValueMap().at("inner").asValueMap().at("x").asDouble(), -0.5);
}

TEST(Plist, MalformedInputGivesAnEmptyOrPartialMap) {
    struct Case {
        const char* what;
        std::string text;
    };
    // Each text must give a wholly empty map. In the truncated case the pair a = 1 is complete
    // before the text breaks off, and still it is not returned: a document that does not close
    // yields nothing. The last three are well-formed XML whose structure is wrong, with no
    // dictionary where one is expected.
    const std::vector<Case> emptyCases = {
        {"empty", ""},
        {"not xml", "duration=1.5"},
        {"truncated", "<plist><dict><key>a</key><integer>1</integer>"},
        {"root is an array", "<plist><array><integer>1</integer></array></plist>"},
        {"plist without dict", "<plist version=\"1.0\"/>"},
        {"other root", "<html><dict/></html>"},
    };
    for (const auto& c : emptyCases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(eng::plist::parseDictionary(c.text).empty());
    }

    // Builds a balanced document with 500 arrays inside each other, so only its depth sets it
    // apart from normal input. "a" is the sole key, so an empty map means its value was not
    // accepted at that depth.
    std::string deep = "<dict><key>a</key>";
    for (int i = 0; i < 500; ++i)
        deep += "<array>";
    for (int i = 0; i < 500; ++i)
        deep += "</array>";
    deep += "</dict>";
    EXPECT_TRUE(eng::plist::parseDictionary(deep).empty());

    // A key that lost its value is skipped; its neighbours survive.
    const eng::ValueMap d =
        eng::plist::parseDictionary("<dict><key>lost</key><key>kept</key><integer>3</integer></dict>");
    // A size of 1 shows that "lost" is absent, not stored with a null value, and that "kept" was
    // not taken for its value. It also shows that a bare dict is accepted as root without a plist
    // element around it.
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d.at("kept").asInt(), 3);
}

TEST(Plist, LoadsAnAssetThroughTheSearchPaths) {
    namespace fs = std::filesystem;
    // The folder object is held for the whole test because the files are read through its path
    // further down.
    const eng::TempDir folder("vellora-plist");
    const fs::path dir = folder.path();
    fs::create_directories(dir / "particles");
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before the loader opens it.
    std::ofstream(dir / "particles/goldbox.plist") << kGoldBox;
    auto& files = eng::FileUtils::instance();
    // FileUtils is one instance shared by the process, so paths left by an earlier test could
    // answer the lookup. The reset comes before setSearchPaths, as it would otherwise undo it.
    files.resetForTests();
    files.setSearchPaths({dir.string()});

    EXPECT_DOUBLE_EQ(eng::plist::loadDictionary("particles/goldbox.plist").at("duration").asDouble(), 1.5);
    // A file that is not found gives an empty map, the same result as a malformed one, so callers
    // cannot tell the two apart from the map alone.
    EXPECT_TRUE(eng::plist::loadDictionary("particles/missing.plist").empty());

    // Drops the path into the temporary folder so later tests do not search there.
    files.resetForTests();
}

}  // namespace
