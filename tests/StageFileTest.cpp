/*
 * Pins down how AWTableStage reads a stage from JSON text: what each key sets, what stays when a
 * key is absent or of the wrong type, how values are held to their bounds, and which texts are
 * refused. Most tests run a table of cases, each loading its text into a new record and passing
 * that record to the case's own check. LoadFromText returns false only where the document itself
 * is refused; an unusable value inside a good document still loads. Two optional strings receive
 * the note on adjusted values and the reason for a refusal.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "eng/base/Json.h"
#include "tables/AWCommon.h"
#include "tables/AWTableStage.h"

namespace {

class StageFile : public ::testing::Test {
protected:
    // The instance is shared by the whole process, so it is cleared before it is started again for
    // each test.
    void SetUp() override {
        AWCommon::Instance()->Clear();
        AWCommon::Instance()->Start();
    }
};

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
// which LoadFromText refuses, so the test stops at its load assertion.
std::string fixture(const char* name) {
    std::ifstream in(std::string(VELLORA_SOURCE_ROOT) + "/tests/fixtures/stages/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies a plain array into a vector, so that EXPECT_EQ compares and prints the elements instead
// of comparing addresses. The size is deduced, so a bare pointer does not compile.
template <typename T, std::size_t N>
std::vector<T> all(const T (&array)[N]) {
    return std::vector<T>(std::begin(array), std::end(array));
}

// Shared by the record never loaded and the one loaded from an empty object, which must look
// alike. Several defaults are not zero, such as 30 for each colour weight and 7 for each jewel
// tree colour, so a loader that wrote zero for absent keys would fail here.
void expectConstructionValues(const AWTableStage& s) {
    for (int i = 0; i < AWTableStage::kCells; ++i) {
        EXPECT_TRUE(s.panels[i].empty());
        EXPECT_EQ(s.items[i], 0);
        EXPECT_EQ(s.colors[i], 0);
        EXPECT_EQ(s.dropDirections[i], 0);
    }
    EXPECT_EQ(s.divide_index, 0);
    EXPECT_EQ(s.divide_dir, 1);
    EXPECT_EQ(all(s.defaultSpawnLine), std::vector<bool>(9, false));
    EXPECT_EQ(all(s.KeySpawnLine), std::vector<bool>(9, false));
    EXPECT_EQ(s.scoreStar3, 0);
    EXPECT_EQ(s.limit_Move, 0);
    // An absent moves array takes limit_Move, which is itself 0 here.
    EXPECT_EQ(all(s.moves), std::vector<int32_t>(3, 0));
    EXPECT_EQ(all(s.hardProbability), std::vector<int32_t>(6, 30));
    EXPECT_EQ(all(s.normalProbability), std::vector<int32_t>(6, 30));
    EXPECT_EQ(all(s.easyProbability), std::vector<int32_t>(6, 30));
    EXPECT_FALSE(s.isStoneMission);
    EXPECT_TRUE(s.missionInfo.empty());
    EXPECT_TRUE(s.hiddenInfo.empty());
    EXPECT_EQ(s.TimeBomb_FirstCount, 15);
    // The rule that reads a bear maximum of 0 as 1 applies to a key that is present; with the key
    // absent the value stays 0.
    EXPECT_EQ(s.Bear_MaxExist, 0);
    EXPECT_EQ(s.IceCream_Interval, 1);
    EXPECT_EQ(s.IceCreamCreator_Interval, 1);
    EXPECT_EQ(s.frogCount, 11);
    EXPECT_EQ(all(s.JewelTreeItem), std::vector<int32_t>(4, 1));
    EXPECT_EQ(all(s.JewelTreeItemColor), std::vector<int32_t>(4, 7));
}

TEST_F(StageFile, ARecordNeverLoadedHoldsTheConstructionValues) {
    AWTableStage stage;
    expectConstructionValues(stage);
}

TEST_F(StageFile, AnEmptyObjectLoadsAsTheConstructionValues) {
    AWTableStage stage;
    ASSERT_TRUE(stage.LoadFromText("{}"));
    expectConstructionValues(stage);
}

// Every key of the format with a value unlike its default: a misspelt key
// in the loader shows up here as a default.
TEST_F(StageFile, EveryKeyReachesItsField) {
    AWTableStage s;
    ASSERT_TRUE(s.LoadFromText(fixture("every_key.json")));
    // Layers keep their order in the file, with the first listed at index 0.
    ASSERT_EQ(s.panels[0].size(), 2u);
    EXPECT_EQ(s.panels[0][1]->type, static_cast<int>(PanelType::Ice_Cage));
    EXPECT_EQ(s.panels[0][1]->defence, 2);
    EXPECT_EQ(s.panels[0][1]->value, 3);
    EXPECT_EQ(s.panels[0][1]->addData, "belt");
    EXPECT_EQ(s.panels[0][0]->addData, "");
    // Cell 80 is the last of the 81, so this shows that the arrays are filled to their end.
    EXPECT_EQ(s.panels[80][0]->type, static_cast<int>(PanelType::Default_Empty));
    EXPECT_EQ(s.items[1], static_cast<int>(BlockType::Bomb));
    EXPECT_EQ(s.items[80], static_cast<int>(BlockType::None));
    EXPECT_EQ(s.colors[1], static_cast<int>(ColorType::PURPLE));
    EXPECT_EQ(s.colors[0], static_cast<int>(ColorType::Rnd));
    EXPECT_EQ(all(s.defaultSpawnLine), std::vector<bool>(9, true));
    const bool* lines[] = {s.foodSpawnLine,    s.SpiralSpawnLine,    s.DonutSpawnLine, s.TimeBombSpawnLine,
                           s.MysterySpawnLine, s.ChameleonSpawnLine, s.KeySpawnLine};
    // Each kind has a single true column of its own: kind 0 has column 1 and kind 6 has column 7.
    // Two keys swapped in the loader would therefore show up.
    for (int kind = 0; kind < 7; ++kind)
        for (int col = 0; col < 9; ++col)
            EXPECT_EQ(lines[kind][col], col == kind + 1) << kind << "," << col;
    EXPECT_EQ(all(s.appearColor), (std::vector<bool>{true, true, true, true, false, false}));
    EXPECT_EQ(s.dropDirections[2], 1);
    EXPECT_EQ(s.dropDirections[3], 2);
    EXPECT_EQ(s.dropDirections[80], 3);
    EXPECT_EQ(s.divide_index, 2);
    EXPECT_EQ(s.divide_dir, 3);
    EXPECT_EQ(s.scoreStar1, 1000);
    EXPECT_EQ(s.scoreStar2, 2000);
    // A negative threshold is kept as it is, unlike the move limit, which has a lower bound of 0.
    EXPECT_EQ(s.scoreStar3, -3000);
    EXPECT_EQ(s.limit_Move, 25);
    EXPECT_EQ(all(s.moves), (std::vector<int32_t>{25, 4, 6}));
    EXPECT_EQ(all(s.hardProbability), (std::vector<int32_t>{30, 30, 30, 30, 0, 0}));
    EXPECT_EQ(all(s.normalProbability), (std::vector<int32_t>{40, 40, 40, 40, 10, 0}));
    EXPECT_EQ(all(s.easyProbability), (std::vector<int32_t>{50, 50, 50, 50, 0, 1}));
    EXPECT_EQ(s.missionType, static_cast<int>(MissionType::Food));
    for (bool flag :
         {s.isOrderNMission, s.isOrderSMission, s.isWaferMission, s.isFoodMission, s.isBearMission,
          s.isIceCreamMission, s.isJamMission, s.isStoneMission, s.isGodFaceMission})
        EXPECT_TRUE(flag);
    ASSERT_EQ(s.missionInfo.size(), 2u);
    EXPECT_EQ(s.missionInfo[0]->kind, static_cast<int>(MissionKind::Red));
    EXPECT_EQ(s.missionInfo[0]->count, 20);
    EXPECT_EQ(s.missionInfo[0]->startCount, 0);
    EXPECT_EQ(s.missionInfo[1]->type, static_cast<int>(MissionType::Hidden));
    ASSERT_EQ(s.hiddenInfo.size(), 1u);
    // The four values differ, so a mix-up of type, rot, x and y cannot pass.
    EXPECT_EQ(s.hiddenInfo[0]->type, 2);
    EXPECT_EQ(s.hiddenInfo[0]->rot, 1);
    EXPECT_EQ(s.hiddenInfo[0]->x, 3);
    EXPECT_EQ(s.hiddenInfo[0]->y, 4);
    // Each number occurs once, so a value in the wrong place points at the key that was mixed up.
    // The food fields hold 101 to 103, the Spiral fields 111 to 114, and each later family starts
    // ten higher.
    const int32_t spawnNumbers[] = {
        s.food_MaxExist,      s.food_Interval,      s.food_SpawnCnt,      s.Spiral_MinExist,
        s.Spiral_MaxExist,    s.Spiral_Interval,    s.Spiral_SpawnCnt,    s.Donut_MinExist,
        s.Donut_MaxExist,     s.Donut_Interval,     s.Donut_SpawnCnt,     s.TimeBomb_MinExist,
        s.TimeBomb_MaxExist,  s.TimeBomb_Interval,  s.TimeBomb_SpawnCnt,  s.Mystery_MinExist,
        s.Mystery_MaxExist,   s.Mystery_Interval,   s.Mystery_SpawnCnt,   s.Chameleon_MinExist,
        s.Chameleon_MaxExist, s.Chameleon_Interval, s.Chameleon_SpawnCnt, s.Key_MinExist,
        s.Key_MaxExist,       s.Key_Interval,       s.Key_SpawnCnt};
    EXPECT_EQ(all(spawnNumbers),
              (std::vector<int32_t>{101, 102, 103, 111, 112, 113, 114, 121, 122, 123, 124, 131, 132, 133,
                                    134, 141, 142, 143, 144, 151, 152, 153, 154, 161, 162, 163, 164}));
    EXPECT_EQ(s.TimeBomb_FirstCount, 9);
    EXPECT_EQ(s.Bear_MaxExist, 2);
    EXPECT_EQ(s.Bear_Interval, 5);
    EXPECT_EQ(s.IceCream_Interval, 3);
    EXPECT_EQ(s.IceCreamCreator_Interval, 4);
    EXPECT_EQ(s.Mystery_SettingType, static_cast<int>(MysterySettingType::Mystery_Bear));
    EXPECT_EQ(s.frogCount, 8);
    EXPECT_EQ(s.S_Tree_SettingType, static_cast<int>(S_TreeSettingType::Hard));
    EXPECT_EQ(all(s.JewelTreeItem), (std::vector<int32_t>{4, 5, 2, 40}));
    EXPECT_EQ(all(s.JewelTreeItemColor), (std::vector<int32_t>{1, 0, 4, 7}));
}

// Builds a JSON array of n copies of an element that is already valid JSON: "7" three times gives
// [7,7,7], and n of 0 gives [].
std::string repeated(const std::string& element, int n) {
    std::string out = "[";
    for (int i = 0; i < n; ++i)
        out += (i ? "," : "") + element;
    return out + "]";
}

// The text is a std::string because some cases are put together at run time, and the check is a
// std::function so that each case can hold its own lambda.
struct KeyCase {
    const char* name;
    std::string json;
    std::function<void(const AWTableStage&)> expect;
};

TEST_F(StageFile, KeysAndTheirDefaults) {
    // Each of these documents must load; a case only differs in what its values leave in the
    // record.
    const KeyCase cases[] = {
        {"moves absent take limit_Move", R"({"limit_Move": 20})",
         [](auto& s) { EXPECT_EQ(all(s.moves), std::vector<int32_t>(3, 20)); }},
        {"moves of the wrong type count as absent", R"({"limit_Move": 20, "moves": "many"})",
         [](auto& s) { EXPECT_EQ(all(s.moves), std::vector<int32_t>(3, 20)); }},
        {"a short moves array leaves the rest", R"({"limit_Move": 20, "moves": [12]})",
         [](auto& s) {
             // An array that is present switches off the fallback to limit_Move, even when it is
             // short: the other two entries are 0, not 20.
             EXPECT_EQ(all(s.moves), (std::vector<int32_t>{12, 0, 0}));
         }},
        {"moves longer than three", R"({"moves": [1, 2, 3, 4, 5]})",
         [](auto& s) {
             // Entries after the third are dropped.
             EXPECT_EQ(all(s.moves), (std::vector<int32_t>{1, 2, 3}));
         }},
        {"the first of two members counts", R"({"limit_Move": 7, "limit_Move": 9})",
         [](auto& s) { EXPECT_EQ(s.limit_Move, 7); }},
        {"a string is not an integer", R"({"limit_Move": "20"})",
         [](auto& s) { EXPECT_EQ(s.limit_Move, 0); }},
        {"a fraction is not an integer", R"({"limit_Move": 20.5})",
         [](auto& s) { EXPECT_EQ(s.limit_Move, 0); }},
        {"beyond 32 bits is not an integer", R"({"limit_Move": 3000000000})",
         [](auto& s) { EXPECT_EQ(s.limit_Move, 0); }},
        {"wrong types keep listed defaults",
         R"({"divide_dir": true, "TimeBomb_FirstCount": null, "frogCount": []})",
         [](auto& s) {
             // A boolean, a null and an array all count as no integer, and each field keeps its
             // own default instead of turning to 0.
             EXPECT_EQ(s.divide_dir, 1);
             EXPECT_EQ(s.TimeBomb_FirstCount, 15);
             EXPECT_EQ(s.frogCount, 11);
         }},
        {"a name must be text", R"({"missionType": 3, "S_Tree_SettingType": ["Hard"]})",
         [](auto& s) {
             // Neither a number nor an array holding the right name is taken as a name; the field
             // stays at 0.
             EXPECT_EQ(s.missionType, 0);
             EXPECT_EQ(s.S_Tree_SettingType, 0);
         }},
        {"an array key given an object", R"({"items": {"0": "Bomb"}, "dropDirections": 2})",
         [](auto& s) {
             // Values are not picked out of an object by index, and a single number is not spread
             // over the cells.
             EXPECT_EQ(s.items[0], 0);
             EXPECT_EQ(s.dropDirections[0], 0);
         }},
        {"bear maximum 0 reads as 1", R"({"Bear_MaxExist": 0})",
         [](auto& s) { EXPECT_EQ(s.Bear_MaxExist, 1); }},
        {"a negative bear maximum stays", R"({"Bear_MaxExist": -3})",
         [](auto& s) { EXPECT_EQ(s.Bear_MaxExist, -3); }},
        {"score thresholds keep their sign", R"({"scoreStar2": -2147483648})",
         [](auto& s) { EXPECT_EQ(s.scoreStar2, -2147483648LL); }},
        {"only the literal true is true", R"({"defaultSpawnLine": [true, 1, "true", false, null, true]})",
         [](auto& s) {
             // An entry that is not true still uses up its place, so the sixth one lands at index
             // 5. The three columns after the end of the array stay false.
             EXPECT_EQ(all(s.defaultSpawnLine),
                       (std::vector<bool>{true, false, false, false, false, true, false, false, false}));
         }},
        {"a flag given a number", R"({"isStoneMission": 1, "isJamMission": true})",
         [](auto& s) {
             // The number 1 does not stand for true.
             EXPECT_FALSE(s.isStoneMission);
             EXPECT_TRUE(s.isJamMission);
         }},
        {"100 items fill 81 cells", R"({"items": )" + repeated(R"("Bomb")", 100) + "}",
         [](auto& s) {
             // Bomb reads as 4. Cells stop at index 80 and the other 19 entries are dropped;
             // storing them would run past the array.
             EXPECT_EQ(s.items[0], 4);
             EXPECT_EQ(s.items[80], 4);
         }},
        {"10 items fill cells 0 to 9", R"({"items": )" + repeated(R"("Bomb")", 10) + "}",
         [](auto& s) {
             // The array is ten long, so cell 10 is the first to keep its default.
             EXPECT_EQ(s.items[9], 4);
             EXPECT_EQ(s.items[10], 0);
         }},
        {"names are exact", R"({"colors": ["RED", "red", "RED ", 5, "ORANGE"]})",
         [](auto& s) {
             // Lower case, a trailing space and a number all miss and give 0, but they still take
             // their cell, so ORANGE lands in cell 4 as 6.
             EXPECT_EQ(std::vector<int32_t>(s.colors, s.colors + 5), (std::vector<int32_t>{1, 0, 0, 0, 6}));
         }},
        {"probabilities fill from the front", R"({"easyProbability": [10, 20], "hardProbability": "x"})",
         [](auto& s) {
             // Unlike a short moves array, a short weight array leaves the remaining entries at
             // their default of 30.
             EXPECT_EQ(all(s.easyProbability), (std::vector<int32_t>{10, 20, 30, 30, 30, 30}));
             EXPECT_EQ(all(s.hardProbability), std::vector<int32_t>(6, 30));
         }},
        {"jewel tree pieces", R"({"JewelTreeItem": ["Bomb"], "JewelTreeItemColor": ["GREEN", 1]})",
         [](auto& s) {
             // The 1 is no name, so that piece keeps the default 7, as do the pieces past the end
             // of the array.
             EXPECT_EQ(all(s.JewelTreeItem), (std::vector<int32_t>{4, 1, 1, 1}));
             EXPECT_EQ(all(s.JewelTreeItemColor), (std::vector<int32_t>{3, 7, 7, 7}));
         }},
        {"goals", R"({"missionInfo": [{"type": "OrderN", "kind": "Nothing", "count": 5},
                                       {"type": "OrderN"}, 7, {"kind": "Red", "type": "Rock"}]})",
         [](auto& s) {
             // Four entries give two goals. The one without a kind and the bare 7 are dropped,
             // while an unknown kind keeps its goal with kind 0. The order of the keys inside a
             // goal makes no difference.
             ASSERT_EQ(s.missionInfo.size(), 2u);
             EXPECT_EQ(s.missionInfo[0]->kind, 0);
             EXPECT_EQ(s.missionInfo[0]->count, 5);
             EXPECT_EQ(s.missionInfo[1]->type, static_cast<int>(MissionType::Rock));
             EXPECT_EQ(s.missionInfo[1]->count, 0);
         }},
        {"hidden stones", R"({"hiddenInfo": [{"type": 3, "x": "1"}, "stone", {}]})",
         [](auto& s) {
             // Only the entry that is no object is dropped. An empty object still makes a stone
             // with zeros, since no key is required here as kind is for goals.
             ASSERT_EQ(s.hiddenInfo.size(), 2u);
             EXPECT_EQ(s.hiddenInfo[0]->type, 3);
             EXPECT_EQ(s.hiddenInfo[0]->x, 0);
             EXPECT_EQ(s.hiddenInfo[1]->type, 0);
         }},
        {"floor layers", R"({"panels": [
             {"listinfo": [{"paneltype": "Default_Full"}, {"defence": 2}, {"paneltype": "Jam", "addData": 5}]},
             "cell", {"listinfo": {}}, {},
             {"listinfo": [{"paneltype": "Creator_Spiral", "defence": 3, "value": -4, "addData": "{\"a\":1}"}]}]})",
         [](auto& s) {
             // The middle layer names no panel type and is dropped, so Jam moves up to index 1.
             ASSERT_EQ(s.panels[0].size(), 2u);
             EXPECT_EQ(s.panels[0][0]->type, 100);
             EXPECT_EQ(s.panels[0][1]->type, 81);
             // addData must be text, so the number 5 reads as an empty string.
             EXPECT_EQ(s.panels[0][1]->addData, "");
             // An unusable cell entry stays empty but keeps its place, which is why the fifth
             // entry lands in cell 4 below.
             EXPECT_TRUE(s.panels[1].empty());
             EXPECT_TRUE(s.panels[2].empty());
             ASSERT_EQ(s.panels[4].size(), 1u);
             EXPECT_EQ(s.panels[4][0]->type, 0) << "the panel name is spelt Creator_Sprial";
             // A name that is not known gives type 0, yet the layer stays and keeps its other
             // values, the negative one included.
             EXPECT_EQ(s.panels[4][0]->defence, 3);
             EXPECT_EQ(s.panels[4][0]->value, -4);
             // The inner JSON is unescaped like any other string but is stored as text, not
             // parsed.
             EXPECT_EQ(s.panels[4][0]->addData, R"({"a":1})");
         }},
        {"panels for more than 81 cells",
         R"({"panels": )" + repeated(R"({"listinfo": [{"paneltype": "Fixed_Block"}]})", 90) + "}",
         [](auto& s) {
             // The array has 90 entries; the ones after cell 80 are dropped.
             EXPECT_EQ(s.panels[80].size(), 1u);
             EXPECT_EQ(s.panels[80][0]->type, 19);
         }},
        {"text after the root is ignored", R"({"limit_Move": 5} and then {"limit_Move": 6)",
         [](auto& s) { EXPECT_EQ(s.limit_Move, 5); }},
        {"a byte-order mark is skipped", "\xEF\xBB\xBF{\"limit_Move\": 4}",
         [](auto& s) { EXPECT_EQ(s.limit_Move, 4); }},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new record for each case, so that no value carries over from the one before.
        AWTableStage stage;
        ASSERT_TRUE(stage.LoadFromText(c.json));
        c.expect(stage);
    }
}

// A number that fits in 32 bits but lies outside its field's range does not fail the load; it is
// moved to the nearer bound and reported.
TEST_F(StageFile, ValuesOutsideTheirBoundsAreReadAsTheNearestBoundAndNamed) {
    struct Case {
        const char* name;
        std::string json;
        std::function<void(const AWTableStage&)> expect;
        // The expected text names the first adjusted value and counts the further ones; it is
        // empty when nothing was adjusted.
        const char* note;
    };
    const Case cases[] = {
        {"the largest move limit", R"({"limit_Move": 2147483647})",
         [](auto& s) {
             EXPECT_EQ(s.limit_Move, 999);
             // The absent moves take limit_Move after it was brought down to 999. They are not
             // counted as further adjustments, so the note has no "and more" part.
             EXPECT_EQ(all(s.moves), std::vector<int32_t>(3, 999));
         },
         "limit_Move 2147483647 is outside 0 to 999; read as 999"},
        {"moves by difficulty", R"({"moves": [1000000, -5, 4]})",
         [](auto& s) {
             // Both ends are at work: 1000000 comes down to 999 and is named, -5 comes up to 0 and
             // is only counted, and 4 is left alone.
             EXPECT_EQ(all(s.moves), (std::vector<int32_t>{999, 0, 4}));
         },
         "moves 1000000 is outside 0 to 999; read as 999 (and 1 more)"},
        {"colour weights", R"({"normalProbability": [2147483647, -1, 7]})",
         [](auto& s) {
             // The weights have a wider range than the moves, with 10000 at the top, and entries
             // not given stay at 30.
             EXPECT_EQ(all(s.normalProbability), (std::vector<int32_t>{10000, 0, 7, 30, 30, 30}));
         },
         "normalProbability 2147483647 is outside 0 to 10000; read as 10000 (and 1 more)"},
        {"a goal count", R"({"missionInfo": [{"type": "OrderN", "kind": "Red", "count": 2147483647}]})",
         [](auto& s) {
             ASSERT_EQ(s.missionInfo.size(), 1u);
             EXPECT_EQ(s.missionInfo[0]->count, 99999);
         },
         "count 2147483647 is outside 0 to 99999; read as 99999"},
        {"floor strengths", R"({"panels": [{"listinfo": [{"paneltype": "Jam", "defence": -7},
                                                          {"paneltype": "Jam", "defence": 5000}]}]})",
         [](auto& s) {
             ASSERT_EQ(s.panels[0].size(), 2u);
             // Both layers stay, each with its strength moved to a bound. The note names -7
             // because it is read first.
             EXPECT_EQ(s.panels[0][0]->defence, 0);
             EXPECT_EQ(s.panels[0][1]->defence, 999);
         },
         "defence -7 is outside 0 to 999; read as 0 (and 1 more)"},
        {"the bounds themselves", R"({"moves": [999, 0, 999], "easyProbability": [10000, 0]})",
         [](auto& s) {
             // The bounds are part of the range, so values equal to them raise no note.
             EXPECT_EQ(all(s.moves), (std::vector<int32_t>{999, 0, 999}));
             EXPECT_EQ(s.easyProbability[0], 10000);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AWTableStage stage;
        std::string note;
        ASSERT_TRUE(stage.LoadFromText(c.json, &note));
        c.expect(stage);
        EXPECT_EQ(note, c.note);
    }
}

TEST_F(StageFile, TextThatIsNoObjectFails) {
    // Covers text with nothing in it, roots of other types, broken or unclosed objects and a
    // UTF-16 byte-order mark. The text with a zero byte is given its length of 7, because a plain
    // literal would be cut off at that byte.
    const std::string cases[] = {
        "",
        "\xEF\xBB\xBF",
        "   ",
        "[]",
        "\"limit_Move\"",
        "20",
        "{\"limit_Move\": 20",
        "{\"limit_Move\": }",
        "{limit_Move: 20}",
        std::string("{\"a\":\0}", 7),
        "\xFF\xFE{}",
    };
    for (const std::string& text : cases) {
        AWTableStage stage;
        EXPECT_FALSE(stage.LoadFromText(text)) << text;
    }
}

// A document nested past the reader's depth is refused whole with its reason, wherever the
// nesting is: where the loader looks or in a key it never reads.
TEST_F(StageFile, NestingPastTheLimitIsRefusedWithItsReason) {
    // A depth of 2 gives [[]].
    const auto nest = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const int limit = eng::json::kMaxDepth;
    // The enclosing object takes one level itself, so limit - 1 arrays inside it just reach the
    // limit and limit arrays go one past it.
    const struct {
        const char* what;
        std::string text;
        bool loads;
    } cases[] = {
        {"an unread key at the limit", "{\"x\": " + nest(limit - 1) + ", \"limit_Move\": 3}", true},
        {"an unread key past it", "{\"x\": " + nest(limit) + ", \"limit_Move\": 3}", false},
        {"200,000 deep where goals are read", "{\"missionInfo\": " + nest(200000) + "}", false},
        {"the panels' layers nested on", "{\"panels\": [{\"listinfo\": " + nest(200000) + "}]}", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AWTableStage stage;
        std::string why;
        // The null pointer leaves out the note on adjusted values; the reason for a refusal comes
        // through the third argument.
        ASSERT_EQ(stage.LoadFromText(c.text, nullptr, &why), c.loads) << why;
        // limit_Move follows the nested key in the text, so reading 3 shows that the reader got
        // past that key and went on.
        if (c.loads)
            EXPECT_EQ(stage.limit_Move, 3);
        else
            EXPECT_NE(why.find("nested deeper than"), std::string::npos) << why;
    }
}

}  // namespace
