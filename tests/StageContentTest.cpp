/*
 * Loads the shipped stages and weight tables and checks that they agree with each other and with
 * the code's enumerations. The stage list comes from the LevelTarget rows of AWCSVSystem, and each
 * listed stage is then loaded board by board through the StageTables fixture. The weight tables
 * are checked for row count, row width and positive totals.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/stages/StageTables.h"
#include "tables/AWCSVSystem.h"
#include "tables/AWStageCounts.h"
#include "tables/AWTableStage.h"

// Our shipped stages and weight tables, loaded the way the game loads them
// from the asset tree that the build wrote.
namespace {

class StageContent : public StageTables {
protected:
    void SetUp() override { UseAssets(VELLORA_TEST_ASSET_ROOT); }
    // The base fixture is torn down before the CSV singleton is released, so the rows built by one
    // test do not stay for the next.
    void TearDown() override {
        StageTables::TearDown();
        AWCSVSystem::release();
    }
};

TEST_F(StageContent, EveryListedStageLoadsWithItsBoards) {
    // Build has to come before RowIndex, which lists the rows it read.
    AWCSVSystem::Instance()->Build();
    const auto& listed = AWCSVSystem::Instance()->RowIndex(eCSV_DataType::LevelTarget);
    ASSERT_EQ(listed.size(), 130u + 5u * 15u);
    int multiBoard = 0;
    for (const auto& [stage, row] : listed) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        AWTableStage* first = tables().LoadStage(stage, 0);
        ASSERT_NE(first, nullptr);
        EXPECT_GT(first->limit_Move, 0);
        EXPECT_EQ(first->moves[0], first->limit_Move);
        EXPECT_GT(first->scoreStar1, 0);
        int boards = 1;
        // A divide_dir of 2 or more says that another board follows, up to four. If the first
        // board has 2 and the second has 1, the loop ends with boards at 2, and index 2 must then
        // give null.
        for (AWTableStage* board = first; board->divide_dir >= 2 && boards < 4; ++boards) {
            board = tables().LoadStage_Sub(stage, boards, 0);
            ASSERT_NE(board, nullptr) << "board " << boards;
        }
        multiBoard += boards > 1;
        EXPECT_EQ(tables().LoadStage_Sub(stage, boards, 0), nullptr) << "no file beyond the last board";
        for (int b = 0; b < boards; ++b) {
            AWTableStage* board = b == 0 ? first : tables().LoadStage_Sub(stage, b, 0);
            EXPECT_FALSE(board->missionInfo.empty()) << "board " << b;
            // Every goal's family is switched on, so that it counts.
            for (const MissionInfo* goal : board->missionInfo) {
                EXPECT_GT(goal->count, 0);
                // A null switch means that the goal's family has none to check, which passes.
                const bool* on = stagecounts::FamilySwitch(*board, static_cast<MissionType>(goal->type));
                EXPECT_TRUE(!on || *on) << "goal family " << goal->type;
            }
            for (int cell = 0; cell < AWTableStage::kCells; ++cell) {
                EXPECT_FALSE(board->panels[cell].empty()) << "cell " << cell;
                EXPECT_GE(board->dropDirections[cell], 0);
                EXPECT_LE(board->dropDirections[cell], 3);
            }
        }
    }
    // Without this, a divide_dir that was never read would leave each stage with one board and the
    // loop above would still pass.
    EXPECT_GE(multiBoard, 10);
}

TEST_F(StageContent, EverySettingTypeHasAPositiveWeightRow) {
    const S_TreeData* tree = tables().LoadSTreeData();
    const MysteryData* mystery = tables().LoadMysteryData();
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(mystery, nullptr);
    // One row for each setting name, so a name added without its row fails here.
    EXPECT_EQ(tree->RowCount(), static_cast<int>(S_TreeSettingTypeNames().size()));
    EXPECT_EQ(mystery->RowCount(), static_cast<int>(MysterySettingTypeNames().size()));
    for (int32_t total : tree->m_Totals)
        EXPECT_GT(total, 0);
    for (int32_t total : mystery->m_Totals)
        EXPECT_GT(total, 0);
    for (int32_t total : mystery->m_BeltTotals)
        EXPECT_GT(total, 0);
    // A row shorter or longer than the column count would not line up with the columns.
    for (int32_t size : tree->m_RowSizes)
        EXPECT_EQ(size, S_TreeData::kColumns);
    for (int32_t size : mystery->m_RowSizes)
        EXPECT_EQ(size, MysteryData::kColumns);
}

}  // namespace
