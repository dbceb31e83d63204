/*
 * Checks the records that the table system builds from CSV rows: maps by index, lists in file
 * order, and the number of stages in each set. The fixture tests add small tables to an asset
 * folder, build the singleton from them and release it afterwards. The stage-count test uses no
 * files: it writes its own table text, parses it into the singleton and has the counts worked out
 * from that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AWGameDefine.h"
#include "tables/AWCSVSystem.h"
#include "tests/fixtures/data/AssetDir.h"

namespace {

class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tables must be in place before Build reads them.
        m_assets.AddTables(AssetDir::Fixture("records"));
        m_csv = AWCSVSystem::Instance();
        m_csv->Build();
    }
    void TearDown() override {
        // Both singletons outlive a test, so without the release the next one would start with
        // these records.
        AWCSVSystem::release();
        AWGameDefine::release();
    }

    AssetDir m_assets;
    AWCSVSystem* m_csv = nullptr;
};

TEST_F(RecordsTest, HelpKeepsTheFirstRowOfAnIndex) {
    ASSERT_EQ(m_csv->m_mapHelp.size(), 2u);
    const AWCSVSystem::stHelp* help = m_csv->m_mapHelp.at(2);
    EXPECT_EQ(help->type, 2);
    EXPECT_EQ(help->no, 150);
    EXPECT_EQ(help->text_height, 10);
    EXPECT_EQ(help->text_color, 1);
    EXPECT_EQ(help->gap, 20);
    EXPECT_EQ(help->posY, 0);
    EXPECT_EQ(m_csv->m_mapHelp.at(1)->no, 7);
}

TEST_F(RecordsTest, TutorialStepsInFileOrderWithMasks) {
    List<AWCSVSystem::stTutorial*> steps;
    m_csv->GetTutorial(steps, 5);
    ASSERT_EQ(steps.size(), 3u);
    // The steps come 3, 1, 2, as they stand in the file; sorting them by Index would break this.
    EXPECT_EQ(steps[0]->Index, 3);
    EXPECT_EQ(steps[1]->Index, 1);
    EXPECT_EQ(steps[2]->Index, 2);

    const AWCSVSystem::stTutorial* swap = steps[0];
    EXPECT_EQ(swap->level2, 5);
    EXPECT_EQ(swap->act, 1);
    EXPECT_EQ(swap->target, 1);
    EXPECT_EQ(swap->pivot, 40);
    EXPECT_EQ(std::vector<int>(swap->mask.begin(), swap->mask.end()), (std::vector<int>{12, 13, 21}));
    EXPECT_EQ(std::vector<int>(steps[1]->mask.begin(), steps[1]->mask.end()), (std::vector<int>{7, 8}));
    EXPECT_EQ(std::vector<int>(steps[2]->mask.begin(), steps[2]->mask.end()), (std::vector<int>{9}));

    EXPECT_TRUE(m_csv->IsTutorial(5));
    EXPECT_TRUE(m_csv->IsTutorial(6));
    EXPECT_FALSE(m_csv->IsTutorial(7));
    // Puts a stale entry in the list, so that the check below proves GetTutorial empties it even
    // for a level without steps.
    steps.Add(nullptr);
    m_csv->GetTutorial(steps, 7);
    EXPECT_TRUE(steps.empty());
    // The step's text is read through the table like any other text.
    EXPECT_EQ(m_csv->getValue(eCSV_DataType::TutorialLevel, 3, "name_en"), "third");
}

TEST_F(RecordsTest, AchievementsListEveryRowMapTheFirst) {
    // Three rows but only two keys in the map: one index is repeated, and the map keeps the first
    // row that has it.
    ASSERT_EQ(m_csv->m_ListAchivement.size(), 3u);
    EXPECT_EQ(m_csv->m_ListAchivement[1]->id, "ach_b");
    const AWCSVSystem::stAchivement* first = m_csv->m_mapAchivement.at(3);
    EXPECT_EQ(first->id, "ach_a");
    EXPECT_EQ(first->ios_name, "ios.a");
    EXPECT_EQ(first->name_en, "First");
    EXPECT_EQ(first->type, 1);
    EXPECT_EQ(first->clear_value, 5);
    EXPECT_EQ(first->point, 10);
    EXPECT_EQ(m_csv->m_mapAchivement.size(), 2u);
}

TEST_F(RecordsTest, LeaderboardsGoldAndScores) {
    ASSERT_EQ(m_csv->m_mapLeaderboard.size(), 1u);
    EXPECT_EQ(m_csv->m_mapLeaderboard.at(1)->id, "lb_score");
    EXPECT_EQ(m_csv->m_mapRewardGold.at(5), 50);
    EXPECT_EQ(m_csv->m_mapRewardGold.at(10), 80);
    EXPECT_FALSE(m_csv->m_mapRewardGold.contains(6));
    EXPECT_EQ(m_csv->get_score(26), 20);
    EXPECT_EQ(m_csv->get_score(2), 80);
    EXPECT_EQ(m_csv->get_score(1000), 0);
}

TEST_F(RecordsTest, ClearFreesRecordsAndKeepsTables) {
    m_csv->Clear();
    EXPECT_TRUE(m_csv->m_mapHelp.empty());
    EXPECT_TRUE(m_csv->m_ListTutorial.empty());
    EXPECT_TRUE(m_csv->m_mapAchivement.empty());
    EXPECT_TRUE(m_csv->m_ListAchivement.empty());
    EXPECT_TRUE(m_csv->m_mapLeaderboard.empty());
    // The gold amounts and the parsed rows are not part of what Clear empties, so both can still
    // be read.
    EXPECT_EQ(m_csv->m_mapRewardGold.at(5), 50);
    EXPECT_EQ(m_csv->getValue(eCSV_DataType::Howto, 1, "no"), "7");
}

// Stage counts from the stage-target table, one case per list of stage numbers.
TEST(RecordsLevelTargetTest, StageCounts) {
    struct Case {
        const char* name;
        std::vector<int> stages;
        std::vector<int> expect;
    };
    std::vector<int> full;
    for (int n = 1; n <= 700; ++n)
        full.push_back(n);
    for (int base : {10000, 10100, 10200, 10300, 10400})
        for (int n = 1; n <= 15; ++n)
            full.push_back(base + n);
    full.push_back(701);
    full.push_back(10100);
    // The count is the highest stage number in a set, not the number of rows: 1 and 30 give 30,
    // and 10415 gives 15 for the set at 10400. A side set takes offsets 1 to 99, so 10199 counts
    // as 99 while 10200 belongs to no set.
    const Case cases[] = {
        {"every set full, 701 and 10100 ignored", full, {700, 15, 15, 15, 15, 15}},
        {"a side set without rows counts 0", {1, 2, 3, 10001, 10002}, {3, 2, 0, 0, 0, 0}},
        {"gaps are not noticed", {1, 30, 10415}, {30, 0, 0, 0, 0, 15}},
        {"beyond a set's 99 belongs to none", {10199, 10200, 10500}, {0, 0, 99, 0, 0, 0}},
        {"no rows at all", {}, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AWCSVSystem* csv = AWCSVSystem::Instance();
        // The column names and a second line come before the stages, which follow as rows such as
        // "30;0".
        std::string text = "index;mission\nnote\n";
        for (int n : c.stages)
            text += std::to_string(n) + ";0\n";
        const int t = static_cast<int>(eCSV_DataType::LevelTarget);
        AWCSVSystem::ParseText(text, csv->m_vecRows[t], csv->m_mapIndex[t]);
        // Works from the rows that ParseText has just filled, so it has to come second.
        csv->Update_leveltarget();
        EXPECT_EQ(std::vector<int>(std::begin(csv->m_nStageCount), std::end(csv->m_nStageCount)), c.expect);
        // Gives the next case a new instance, so no rows or counts carry over.
        AWCSVSystem::release();
    }
    AWGameDefine::release();
}

}  // namespace
