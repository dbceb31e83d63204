/*
 * Checks how the rows of a semicolon-separated setting table reach the fields of the shared
 * AWGameDefine record, and which fields keep their built-in values. The fixture tests parse text
 * straight into the Setting slot of AWCSVSystem, call ReadSettings and compare the fields. Both
 * objects are singletons, so the fixture fetches them before a test and releases them after it,
 * and a value set by one test does not leak into the next.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/AWGameDefine.h"
#include "tables/AWCSVSystem.h"
#include "tests/fixtures/data/AssetDir.h"

namespace {

class GameDefineTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_csv = AWCSVSystem::Instance();
        m_define = AWGameDefine::Instance();
    }
    void TearDown() override {
        AWCSVSystem::release();
        AWGameDefine::release();
    }
    // Fills the row list and the index map of the Setting slot together, because rows are looked
    // up by their Index cell. It writes through m_csv, which must therefore be the current
    // instance.
    void LoadSetting(const std::string& text) {
        const int t = static_cast<int>(eCSV_DataType::Setting);
        AWCSVSystem::ParseText(text, m_csv->m_vecRows[t], m_csv->m_mapIndex[t]);
    }
    // Reads the whole file byte for byte; binary mode keeps line ends as they are on disk. A file
    // that does not open gives an empty string, which shows up later as wrong field values rather
    // than as an error here.
    std::string Fixture() {
        std::ifstream in(AssetDir::Fixture("config") / "setting.csv", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    AWCSVSystem* m_csv = nullptr;
    AWGameDefine* m_define = nullptr;
};

// Copies a plain array into a vector so that one EXPECT_EQ compares all its values and prints them
// on failure. The caller must keep n within the array's length.
std::vector<float> Of(const float* values, int n) { return std::vector<float>(values, values + n); }

TEST_F(GameDefineTest, ReadsEachRowIntoItsField) {
    LoadSetting(Fixture());
    m_define->ReadSettings(*m_csv);
    EXPECT_EQ(Of(m_define->m_fClearShake, 5), (std::vector<float>{1.5f, 2.5f, 3.5f, 4.5f, 5.5f}));
    // Rows 2 and 3 read param1, param2 and param5 only.
    EXPECT_EQ(Of(m_define->m_fEffectShake, 3), (std::vector<float>{0.1f, 0.2f, 6.9f}));
    EXPECT_EQ(Of(m_define->m_fHammerShake, 3), (std::vector<float>{0.3f, 0.4f, 7.0f}));
    EXPECT_EQ(Of(m_define->m_fDropParam, 7), (std::vector<float>{11, 12, 13, 14, 15, 16, 17}));
    EXPECT_FLOAT_EQ(m_define->m_fCellParam, 0.25f);
    // 7.9 gives 7 and -2.5 gives -2; " 1.5e1" is 15; a cell that is no number keeps its default.
    EXPECT_EQ(Of(m_define->m_nBalloonParam, 8), (std::vector<float>{7, -2, 15, 41, 42, 51, 80, 53}));
}

TEST_F(GameDefineTest, FieldsNoRowFeedsStayAsBuilt) {
    LoadSetting(Fixture());
    m_define->ReadSettings(*m_csv);
    EXPECT_EQ(m_define->m_nDesignWidth, 640);
    EXPECT_EQ(m_define->m_nHalfHeight, 568);
    EXPECT_FLOAT_EQ(m_define->m_fBoardOffset, 70.0f);
    EXPECT_FLOAT_EQ(m_define->m_fTouchMoveLimit, 10.0f);
    // Built from std::begin and std::end rather than a count, so the comparison also fixes the
    // array's length at six.
    EXPECT_EQ(std::vector<int>(std::begin(m_define->m_nStageCount), std::end(m_define->m_nStageCount)),
              (std::vector<int>{700, 15, 15, 15, 15, 15}));
    EXPECT_EQ(m_define->m_nSaveVersion, 103);
    EXPECT_TRUE(m_define->m_bStageLock);
    EXPECT_FALSE(m_define->m_bAutoPlay);
    EXPECT_FALSE(m_define->m_bExternalStage);
    EXPECT_TRUE(m_define->m_bLanguageButton);
    EXPECT_EQ(m_define->m_nAdStartStage, 15);
    EXPECT_EQ(m_define->m_nInterstitialStage, 5);
    EXPECT_EQ(m_define->m_nBannerStage, 30);
}

TEST_F(GameDefineTest, MissingTableOrRowsKeepTheDefaults) {
    // A copy by value, taken before anything is read, serves as the record of defaults for the
    // rest of the test.
    const AWGameDefine before = *m_define;
    m_define->ReadSettings(*m_csv);  // no setting table at all
    EXPECT_EQ(Of(m_define->m_fDropParam, 7), Of(before.m_fDropParam, 7));
    EXPECT_EQ(Of(m_define->m_nBalloonParam, 8), Of(before.m_nBalloonParam, 8));

    // Row 4 has param1 alone, so 33 goes into m_fDropParam[0] and the six values after it stay.
    // Row 13 is present, but its "x" is no number, so m_nBalloonParam[0] stays too. No other rows
    // exist, which leaves m_fClearShake alone.
    LoadSetting("Index;param1;param2;param3;param4;param5\nnote\n4;33\n13;x\n");
    m_define->ReadSettings(*m_csv);
    EXPECT_FLOAT_EQ(m_define->m_fDropParam[0], 33.0f);
    EXPECT_EQ(Of(m_define->m_fDropParam + 1, 6), Of(before.m_fDropParam + 1, 6));
    EXPECT_EQ(Of(m_define->m_fClearShake, 5), Of(before.m_fClearShake, 5));
    EXPECT_FLOAT_EQ(m_define->m_nBalloonParam[0], before.m_nBalloonParam[0]);
}

TEST_F(GameDefineTest, DecimalCells) {
    struct Case {
        const char* cell;
        float expect;  // the default 10 when the cell holds no number
    };
    // A leading number is taken and the rest of the cell ignored: "7px" gives 7, and "0x10" gives
    // 0 because reading stops at the x. Words such as "inf" and "nan" do not count as numbers and
    // leave the 10.
    const Case cases[] = {
        {"2.5", 2.5f},  {"  -4", -4.0f}, {"+3", 3.0f},   {".5", 0.5f},   {"7px", 7.0f},  {"1e2", 100.0f},
        {"abc", 10.0f}, {"-", 10.0f},    {"inf", 10.0f}, {"nan", 10.0f}, {"0x10", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        // A new table for each cell keeps the previous case's row 4 out of the lookup. m_csv has
        // to be fetched again, since LoadSetting writes through it.
        AWCSVSystem::release();
        m_csv = AWCSVSystem::Instance();
        // The define record lives through the whole loop, so the default is put back by hand;
        // otherwise "abc" would be compared with the value left by "1e2".
        m_define->m_fDropParam[0] = 10.0f;
        LoadSetting(std::string("Index;param1\nnote\n4;") + c.cell + "\n");
        m_define->ReadSettings(*m_csv);
        EXPECT_FLOAT_EQ(m_define->m_fDropParam[0], c.expect);
    }
}

// Runs without the fixture and so has to release the record itself at the end.
TEST(GameDefineInstanceTest, ReleaseGivesAFreshRecord) {
    AWGameDefine* first = AWGameDefine::Instance();
    EXPECT_EQ(first, AWGameDefine::Instance());
    first->m_nStageCount[0] = 30;
    first->m_bStageLock = false;
    // setConfig puts the stage lock back on but leaves the stage count at 30, so it is no full
    // reset. Going back to 700 takes a release and a new instance.
    first->setConfig();
    EXPECT_TRUE(first->m_bStageLock);
    EXPECT_EQ(first->m_nStageCount[0], 30);
    AWGameDefine::release();
    EXPECT_EQ(AWGameDefine::Instance()->m_nStageCount[0], 700);
    AWGameDefine::release();
}

}  // namespace

// Rows 17 and 18 give their param1 text to the mail and store fields. A lone "-" counts as an
// empty cell, so row 19 leaves its field at the default.
TEST_F(GameDefineTest, TheAddressesComeFromTheirRowsAndAnEmptyOneKeepsTheDefault) {
    const AWGameDefine before = *m_define;
    LoadSetting(
        "Index;param1;param2;param3;param4;param5\nnote\n"
        "17;help@example.org;-;-;-;-\n18;https://example.org/app;-;-;-;-\n19;-;-;-;-;-\n");
    m_define->ReadSettings(*m_csv);
    EXPECT_EQ(m_define->m_strSupportMail, "help@example.org");
    EXPECT_EQ(m_define->m_strStorePage, "https://example.org/app");
    EXPECT_EQ(m_define->m_strMoreGamePage, before.m_strMoreGamePage);
}
