/*
 * Checks the tables that give stage-file words their enum values, and the dictionaries that
 * AWCommon fills from them. The fixture starts the singleton before each test and releases it
 * afterwards, so a test that clears it leaves nothing behind for the next. The tables are first
 * checked on their own for size and uniqueness, then names are looked up through the Get methods,
 * where an unknown name reads as zero.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tables/AWCommon.h"

namespace {

class CommonTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_common = AWCommon::Instance();
        // Start fills the dictionaries; without it each lookup would read zero, as the test that
        // calls Clear shows.
        m_common->Start();
    }
    void TearDown() override { AWCommon::release(); }
    AWCommon* m_common = nullptr;
};

// A set drops duplicates, so a table of 8 entries with one name repeated would give only 7 names
// and fail. Unique names make the lookup by name clear, and unique values let VocabName go back
// from a value to one name.
template <typename E>
void ExpectTableIsAFunctionBothWays(std::span<const VocabEntry<E>> table, std::size_t entries) {
    EXPECT_EQ(table.size(), entries);
    std::set<std::string> names;
    std::set<int> values;
    for (const auto& entry : table) {
        names.insert(entry.name);
        values.insert(static_cast<int>(entry.value));
    }
    EXPECT_EQ(names.size(), entries) << "a name twice";
    EXPECT_EQ(values.size(), entries) << "a value twice";
}

TEST_F(CommonTest, VocabularySizes) {
    ExpectTableIsAFunctionBothWays(PanelTypeNames(), 43);
    ExpectTableIsAFunctionBothWays(BlockTypeNames(), 25);
    ExpectTableIsAFunctionBothWays(ColorTypeNames(), 8);
    ExpectTableIsAFunctionBothWays(MissionTypeNames(), 14);
    ExpectTableIsAFunctionBothWays(MissionKindNames(), 42);
    ExpectTableIsAFunctionBothWays(MysterySettingTypeNames(), 10);
    ExpectTableIsAFunctionBothWays(S_TreeSettingTypeNames(), 5);
    // The sizes above add up to this total: 43 + 25 + 8 + 14 + 42 + 10 + 5 = 147. An entry lost
    // between a table and its dictionary would lower the sum.
    EXPECT_EQ(m_common->m_dicPanelType.size() + m_common->m_dicBlockType.size() +
                  m_common->m_dicColorType.size() + m_common->m_dicMissionType.size() +
                  m_common->m_dicMissionKind.size() + m_common->m_dicMysterySettingType.size() +
                  m_common->m_dicS_TreeSettingType.size(),
              147u);
    // No panel name maps to 0, so 0 always means unknown.
    for (const auto& entry : PanelTypeNames())
        EXPECT_NE(static_cast<int>(entry.value), 0) << entry.name;
}

TEST_F(CommonTest, NamesAsTheStageFilesSpellThem) {
    // Each dictionary reads the same word in its own way: "Red" is no colour and reads 0, yet it
    // is mission kind 1. Case and spaces count, so "RED" is colour 1 while "red" and "RED " read
    // 0. The mark for an unchecked column has to be -999 because 0, -1, -21 and -121 are all
    // expected results.
    struct Case {
        const char* name;
        int panel, block, color, missionType, missionKind;
    };
    // -999: not checked for that dictionary.
    const Case cases[] = {
        {"Default_Full", 100, -999, -999, -999, -999},
        {"Creator_Sprial", -21, -999, -999, -999, -999},
        {"Creator_Spiral", 0, -999, -999, -999, -999},
        {"JellyBearStart", -121, -999, -999, -999, -999},
        {"Stone_03", 84, -999, -999, -999, -999},
        {"Spiral", 0, 21, -999, -999, 8},
        {"Misson_Food6", -999, 105, -999, -999, -999},
        {"BonusBom", -999, 91, -999, -999, -999},
        {"None", -999, -1, 0, -999, -999},
        {"RED", -999, -999, 1, -999, 0},
        {"red", -999, -999, 0, -999, 0},
        {"Red", -999, -999, 0, -999, 1},
        {"RED ", -999, -999, 0, -999, -999},
        {"Rnd", -999, -999, 7, -999, -999},
        {"Cake", -999, -999, -999, 12, 41},
        {"Cross_Cros", -999, -999, -999, -999, 19},
        {"Hidden", -999, -999, -999, 13, 40},
        {"OrderS", -999, -999, -999, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.panel != -999) {
            EXPECT_EQ(static_cast<int>(m_common->GetPanelType(c.name)), c.panel);
        }
        if (c.block != -999) {
            EXPECT_EQ(static_cast<int>(m_common->GetBlockType(c.name)), c.block);
        }
        if (c.color != -999) {
            EXPECT_EQ(static_cast<int>(m_common->GetColorType(c.name)), c.color);
        }
        if (c.missionType != -999) {
            EXPECT_EQ(static_cast<int>(m_common->GetMissionType(c.name)), c.missionType);
        }
        if (c.missionKind != -999) {
            EXPECT_EQ(static_cast<int>(m_common->GetMissionKind(c.name)), c.missionKind);
        }
    }
    EXPECT_EQ(m_common->GetMysterySettingType("Mystery_IceCreamCreator"),
              MysterySettingType::Mystery_IceCreamCreator);
    EXPECT_EQ(m_common->GetS_TreeSettingType("Last_Test"), S_TreeSettingType::Last_Test);
    // The word in the stage file need not equal the enumerator: "Mystery_Basic" stands for Basic
    // here.
    EXPECT_EQ(m_common->GetS_TreeSettingType("Mystery_Basic"), S_TreeSettingType::Basic);
}

TEST_F(CommonTest, UnknownNamesReadZeroAndAreNotStored) {
    // The name is looked up twice, so that an entry stored by the first lookup could not go
    // unnoticed in the second. An unknown block name gives the same result as Normal, and callers
    // cannot tell the two apart.
    const std::size_t before = m_common->m_dicBlockType.size();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(m_common->GetBlockType("Nope"), BlockType::Normal);
    EXPECT_EQ(m_common->m_dicBlockType.size(), before);
}

TEST_F(CommonTest, ClearEmptiesAndStartRefills) {
    m_common->Clear();
    EXPECT_EQ(m_common->GetPanelType("Default_Full"), PanelType{});
    m_common->Start();
    EXPECT_EQ(m_common->GetPanelType("Default_Full"), PanelType::Default_Full);
    EXPECT_STREQ(VocabName(PanelTypeNames(), PanelType::Warp_In), "Warp_In");
    // Going from value to name, a value outside the table gives null rather than an empty text, so
    // a caller must test it before printing.
    EXPECT_EQ(VocabName(PanelTypeNames(), PanelType{0}), nullptr);
}

}  // namespace
