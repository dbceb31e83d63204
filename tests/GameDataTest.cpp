/*
 * Checks the player's saved record: defaults, stage records, counters, gold, boosters and the
 * replacement of a whole record from an image. Every GameData is loaded before use. To see what
 * was saved, tests load a second object from the same folder; to see that nothing was written,
 * they compare the file's contents before and after.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "base/Trace.h"
#include "fixtures/save/SaveFolder.h"
#include "tables/GameData.h"
#include "tables/SaveLayout.h"

namespace {

using GameDataTest = SaveFolder;

TEST_F(GameDataTest, ANewSaveHoldsTheDefaults) {
    GameData data;
    data.LoadData_PlayerPrefs();
    EXPECT_EQ(data.m_nGold, 1000);
    EXPECT_EQ(data.m_nFirstRun, 1);
    for (int32_t stock : data.m_nItemStock)
        EXPECT_EQ(stock, 4);
    EXPECT_EQ(data.m_nBgmOn, 1);
    EXPECT_EQ(data.m_nSoundOn, 1);
    EXPECT_EQ(data.m_nPushOn, 1);
    EXPECT_EQ(data.m_nVersion, 103);
    // Group 0 starts at stage 1 and each later group k at 10001 + 100 * (k - 1), so group 5 starts
    // at 10401.
    const int32_t progress[] = {1, 10001, 10101, 10201, 10301, 10401};
    for (int group = 0; group < GameData::kGroups; ++group) {
        EXPECT_EQ(data.m_nProgress[group], progress[group]);
        EXPECT_EQ(data.m_nSavedProgress[group], progress[group]);
    }
    for (const auto& [id, record] : data.m_mapSSD) {
        const SSD zero{};
        // Comparing bytes covers the whole record, including a field added to SSD later.
        EXPECT_EQ(std::memcmp(record.get(), &zero, sizeof zero), 0) << id;
    }
}

// The ids sit on both sides of the range edges: 700 has a record and 701 has none, 10015 has one
// and 10016 has none. Outside the ranges the lookup returns null, so callers must check it.
TEST_F(GameDataTest, StageRecordsExistOnlyInsideTheSixRanges) {
    GameData data;
    data.LoadData_PlayerPrefs();
    for (int id : {1, 700, 10001, 10015, 10101, 10415})
        EXPECT_NE(data.SSD_GetData(id), nullptr) << id;
    for (int id : {0, -1, 701, 10000, 10016, 10100, 10416, 20000})
        EXPECT_EQ(data.SSD_GetData(id), nullptr) << id;
}

TEST_F(GameDataTest, CountersAddOneAndAreOnDiskAtOnce) {
    GameData data;
    data.LoadData_PlayerPrefs();
    data.SSD_GetData(5)->m_nTotalClearCnt = 2;
    EXPECT_EQ(data.SSD_TotalClearCnt_Plus(5), 3);
    EXPECT_EQ(data.SSD_TotalPlayCnt_Plus(10203), 1);
    EXPECT_EQ(data.SSD_TotalFailCnt_Plus(10203), 1);
    {
        GameData disk;
        disk.LoadData_PlayerPrefs();
        EXPECT_EQ(disk.SSD_GetData(5)->m_nTotalClearCnt, 3);
        EXPECT_EQ(disk.SSD_GetData(10203)->m_nTotalPlayCnt, 1);
        EXPECT_EQ(disk.SSD_GetData(10203)->m_nTotalFailCnt, 1);
    }

    // An id without a record gives 0, creates no record and leaves the file alone.
    const std::string before = ReadFile();
    EXPECT_EQ(data.SSD_TotalClearCnt_Plus(999), 0);
    EXPECT_EQ(data.SSD_GetData(999), nullptr);
    EXPECT_EQ(ReadFile(), before);

    // At the largest int the counter stays put, since adding one would overflow.
    data.SSD_GetData(6)->m_nTotalPlayCnt = INT_MAX;
    EXPECT_EQ(data.SSD_TotalPlayCnt_Plus(6), INT_MAX);
}

TEST_F(GameDataTest, GoldNeverGoesBelowZero) {
    struct Case {
        int32_t gold;
        int n;
        bool taken;
        int32_t after;
    };
    // A deduction is taken whole or refused: 299 gold does not pay 300. A negative amount is
    // refused too, so it cannot add gold, while 0 succeeds.
    const Case cases[] = {
        {1000, 300, true, 700}, {300, 300, true, 0},  {299, 300, false, 299},
        {0, 1, false, 0},       {50, -10, false, 50}, {50, 0, true, 50},
    };
    GameData data;
    data.LoadData_PlayerPrefs();
    for (const Case& c : cases) {
        data.m_nGold = c.gold;
        // Puts this row's gold on disk first, so that the file comparison below is about the
        // deduction alone.
        ASSERT_TRUE(data.Save());
        const std::string before = ReadFile();
        EXPECT_EQ(data.SubGoid(c.n), c.taken) << c.gold << " - " << c.n;
        EXPECT_EQ(data.m_nGold, c.after) << c.gold << " - " << c.n;
        if (!c.taken) {
            EXPECT_EQ(ReadFile(), before) << "a refused deduction writes nothing";
        }
    }

    // Adding clamps at both ends and still reports success: the largest int less 5, plus 100,
    // stops at the largest int, and 10 - 20 stops at 0.
    data.m_nGold = INT_MAX - 5;
    EXPECT_TRUE(data.AddGoid(100));
    EXPECT_EQ(data.m_nGold, INT_MAX);
    data.m_nGold = 10;
    EXPECT_TRUE(data.AddGoid(-20));
    EXPECT_EQ(data.m_nGold, 0);
}

TEST_F(GameDataTest, EveryChangeOfTheGoldTracesOnce) {
    struct Case {
        bool add;
        int n;
        const char* line;  // "" for none
    };
    // The rows share one record and depend on their order: 1000 + 300 = 1300, then 1300 - 1300 =
    // 0. Adding -5 to 0 is clamped back to 0, so nothing changes and nothing is traced.
    const Case cases[] = {
        {true, 300, "gold 1000 -> 1300"},
        {false, 1300, "gold 1300 -> 0"},
        {false, 1, ""},
        {true, 0, ""},
        {true, -5, ""},
        {true, 25, "gold 0 -> 25"},
    };
    GameData data;
    data.LoadData_PlayerPrefs();
    std::vector<std::string> trace;
    vellora::setTraceSink([&](const std::string& line) {
        // Keeps only the gold lines, so that traces about other things cannot upset the count.
        if (line.rfind("gold ", 0) == 0) trace.push_back(line);
    });
    vellora::setTraceEnabled(true);
    for (const Case& c : cases) {
        trace.clear();
        if (c.add)
            data.AddGoid(c.n);
        else
            data.SubGoid(c.n);
        EXPECT_EQ(trace, *c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{})
            << (c.add ? "add " : "sub ") << c.n;
    }
    vellora::setTraceEnabled(false);
    // The sink holds a reference to the local vector, so it must be removed before the test
    // returns.
    vellora::setTraceSink(nullptr);
}

TEST_F(GameDataTest, BoostersMoveFromTheWorkingCopyToTheStock) {
    GameData data;
    data.LoadData_PlayerPrefs();
    data.m_vecItem = {9, 8, 7, 6, 5, 4};
    // Copies the working list into the stock in memory only; the file keeps the default of 4 until
    // something saves.
    data.ApplyItem_ex();
    EXPECT_EQ(data.m_nItemStock[0], 9);
    {
        GameData disk;
        disk.LoadData_PlayerPrefs();
        EXPECT_EQ(disk.m_nItemStock[0], 4) << "ApplyItem_ex writes nothing";
    }
    // Adding 0 leaves the gold as it is but still saves the whole record, and that carries the new
    // stock to disk.
    ASSERT_TRUE(data.AddGoid(0));
    {
        GameData disk;
        disk.LoadData_PlayerPrefs();
        EXPECT_EQ(disk.m_nItemStock[0], 9);
        // Loading fills the working copy from the saved stock, so both start out equal.
        EXPECT_EQ(disk.m_vecItem, (std::vector<int>{9, 8, 7, 6, 5, 4}));
    }

    // A short working copy changes only the boosters it holds.
    data.m_vecItem = {1};
    ASSERT_TRUE(data.ApplyItem());
    EXPECT_EQ(data.m_nItemStock[0], 1);
    EXPECT_EQ(data.m_nItemStock[1], 8);
}

TEST_F(GameDataTest, NegativeAmountsAreSavedAsZeroSoTheFileStaysLoadable) {
    GameData data;
    data.LoadData_PlayerPrefs();
    data.m_nGold = -40;
    data.m_nItemStock[2] = -1;
    ASSERT_TRUE(data.Save());
    // Save corrects the live record as well, not just what it writes.
    EXPECT_EQ(data.m_nGold, 0);
    GameData disk;
    disk.LoadData_PlayerPrefs();
    EXPECT_EQ(disk.m_nGold, 0);
    EXPECT_EQ(disk.m_nItemStock[2], 0);
    // No copy with this suffix means that the load did not reject the file.
    EXPECT_FALSE(Exists(std::string(GameData::kFileName) + ".corrupt"));
}

TEST_F(GameDataTest, ClearFileStartsOver) {
    GameData data;
    data.LoadData_PlayerPrefs();
    data.m_nGold = 5;
    data.SSD_GetData(3)->m_nScore = 30;
    ASSERT_TRUE(data.Save());
    ASSERT_TRUE(data.Clear_File());
    GameData disk;
    disk.LoadData_PlayerPrefs();
    EXPECT_EQ(disk.m_nGold, 1000);
    EXPECT_EQ(disk.SSD_GetData(3)->m_nScore, 0);
}

// The bot starts every attempt from a new player's image read into the live record.
TEST_F(GameDataTest, AnImageReadIntoARecordReplacesAllItsStageRecords) {
    GameData source;
    source.LoadData_PlayerPrefs();
    source.m_nGold = 42;
    source.SSD_GetData(5)->m_nTotalClearCnt = 7;
    std::string image;
    ASSERT_TRUE(savelayout::Write(source, false, image));

    GameData data;
    data.LoadData_PlayerPrefs();
    // Three kinds of old state must go: a value the image also sets, a score on a stage that is
    // zero in the image, and a record at an id the image does not have. Merging the image into the
    // map would leave the last one behind.
    data.SSD_GetData(5)->m_nTotalClearCnt = 2;
    data.SSD_GetData(9)->m_nScore = 3;
    data.m_mapSSD[20000] = std::make_unique<SSD>();
    int32_t version = 0;
    std::string why;
    ASSERT_TRUE(data.ReadImage(image, version, why)) << why;
    EXPECT_EQ(data.m_nGold, 42);
    EXPECT_EQ(data.SSD_GetData(5)->m_nTotalClearCnt, 7);
    EXPECT_EQ(data.SSD_GetData(9)->m_nScore, 0);
    EXPECT_EQ(data.SSD_GetData(20000), nullptr);
    EXPECT_EQ(data.m_mapSSD.size(), source.m_mapSSD.size());
}

}  // namespace
