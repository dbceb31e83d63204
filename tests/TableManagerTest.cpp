/*
 * Writes small stage and weight files into a temporary folder and checks what the table manager
 * reads, keeps and drops. Put and PutStage create the files, a load call returns a record pointer,
 * and its numbers tell which version of a file was read. Comparing that pointer with an earlier
 * one shows whether the cache answered, as does removing or rewriting the file between two loads.
 * Stage records live until another stage is loaded, while weight tables live until Clear.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "VelloraKeys.h"
#include "eng/platform/TempDir.h"
#include "fixtures/stages/StageTables.h"

namespace {

namespace fs = std::filesystem;

// A private asset tree in front of the search paths; files are written
// scrambled with the stage key unless asked for plain.
class TableManager : public StageTables {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.ok());
        m_root = m_folder.path();
        // Called before a test loads anything, so that lookups find the temporary folder first.
        UseAssets(m_root);
    }

    // The name is appended to m_root as it is, so the root has to end with a separator. Missing
    // folders are created, and an existing file is replaced whole, which lets a test change a
    // table between two loads.
    void Put(const std::string& name, const std::string& plain, bool scrambled = true) {
        fs::create_directories(fs::path(m_root + name).parent_path());
        std::ofstream out(m_root + name, std::ios::binary | std::ios::trunc);
        if (!scrambled) {
            out << plain;
            return;
        }
        const auto bytes = AWDecode::Scramble(vellora::kStageKey, plain);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // The name carries the board too: "12" is board 0 of stage 12 and "12_1" is its board 1. The
    // limit serves as a mark that tells the files apart after loading.
    void PutStage(const std::string& name, int limit) {
        Put("stage/" + name + ".stg", "{\"limit_Move\": " + std::to_string(limit) + "}");
    }

    void Remove(const std::string& name) { fs::remove(m_root + name); }

    eng::TempDir m_folder{"vellora-stages"};
    std::string m_root;
};

TEST_F(TableManager, ARetryReusesTheRecordsAndAnotherStageDropsThem) {
    PutStage("12", 20);
    PutStage("13", 30);
    AWTableStage* first = tables().LoadStage(12, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->limit_Move, 20);

    // With the file gone, a second load can succeed only from the cache, and the equal pointer
    // shows that no new record was made.
    Remove("stage/12.stg");
    EXPECT_EQ(tables().LoadStage(12, 0), first) << "the file is not read again";

    ASSERT_NE(tables().LoadStage(13, 0), nullptr);
    // Loading stage 13 has dropped the records of stage 12, so first must not be read from here
    // on.
    EXPECT_EQ(tables().m_Cache.count(12), 0u);
    EXPECT_EQ(tables().LoadStage(12, 0), nullptr) << "stage 12 is read anew, and its file is gone";

    PutStage("12", 21);
    AWTableStage* again = tables().LoadStage(12, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->limit_Move, 21);
}

TEST_F(TableManager, FurtherBoardsAreCachedUnderTheirOwnKeys) {
    PutStage("12", 20);
    PutStage("12_1", 21);
    PutStage("12_2", 22);
    AWTableStage* board0 = tables().LoadStage(12, 0);
    AWTableStage* board1 = tables().LoadStage_Sub(12, 1, 0);
    AWTableStage* board2 = tables().LoadStage_Sub(12, 2, 0);
    ASSERT_TRUE(board0 && board1 && board2);
    EXPECT_EQ(board1->limit_Move, 21);
    EXPECT_EQ(board2->limit_Move, 22);
    EXPECT_EQ(tables().m_Cache.size(), 3u);
    EXPECT_EQ(tables().m_Cache.at(12).get(), board0);
    // The key of a further board is stage + board + 100000, here 100013, while board 0 uses the
    // plain stage number. The sum is not unique: 12 + 2 and 13 + 1 both give 100014.
    EXPECT_EQ(tables().m_Cache.at(12 + 1 + 100000).get(), board1);
    EXPECT_EQ(tables().m_Cache.at(12 + 2 + 100000).get(), board2);
    EXPECT_EQ(tables().LoadStage_Sub(12, 2, 0), board2);

    // Board 1 of stage 13 shares a key with board 2 of stage 12; it must not
    // be answered with the wrong board.
    PutStage("13_1", 31);
    AWTableStage* other = tables().LoadStage_Sub(13, 1, 0);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->limit_Move, 31);
    // The record for stage 13 was returned without taking over the shared slot, so pointers to
    // board 2 of stage 12 stay good.
    EXPECT_EQ(tables().m_Cache.at(12 + 2 + 100000).get(), board2);
}

TEST_F(TableManager, AFailedLoadCachesNothingAndIsTriedAgain) {
    EXPECT_EQ(tables().LoadStage(12, 0), nullptr);
    EXPECT_TRUE(tables().m_Cache.empty());
    Put("stage/12.stg", "not json");
    EXPECT_EQ(tables().LoadStage(12, 0), nullptr);
    // This is valid JSON, but its top level is an array and not an object, which counts as a
    // failed load just like text that does not parse.
    Put("stage/12.stg", "[1, 2]");
    EXPECT_EQ(tables().LoadStage(12, 0), nullptr);
    PutStage("12", 20);
    EXPECT_NE(tables().LoadStage(12, 0), nullptr);
    EXPECT_EQ(tables().LoadStage_Sub(12, 3, 0), nullptr);
    // The missing board 3 adds no entry and does not disturb stage 12, which is the one record
    // left.
    EXPECT_EQ(tables().m_Cache.size(), 1u);
}

TEST_F(TableManager, AStageFileIsReadScrambledOnly) {
    Put("stage/12.stg", "{\"limit_Move\": 20}", false);
    EXPECT_EQ(tables().LoadStage(12, 0), nullptr);
}

TEST_F(TableManager, TheEditorLinkBypassesTheCache) {
    PutStage("12", 20);
    PutStage("12_1", 21);
    AWEditor::m_bEditorProcess = true;
    AWTableStage* a = tables().LoadStage(12, 0);
    AWTableStage* sub = tables().LoadStage_Sub(12, 1, 0);
    ASSERT_TRUE(a && sub);
    // Both loads returned records, yet neither went into the cache, so editing a stage file takes
    // effect at the next load.
    EXPECT_TRUE(tables().m_Cache.empty());
    EXPECT_EQ(sub->limit_Move, 21);
    // Each load reads again; the records it does not cache are freed with the
    // next stage (the sanitizer build sees a leak otherwise).
    AWTableStage* b = tables().LoadStage(12, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->limit_Move, 20);
    EXPECT_TRUE(tables().m_Cache.empty());
}

TEST_F(TableManager, ExternalStagesArePlainTextFromTheEditorFolder) {
    // The activity names a folder under the writable one.
    const std::string writable = eng::FileUtils::instance().getWritablePath();
    // The external path is built from the writable one. With the root set here, stage 12 is looked
    // up at external/ + amberwind_data/stage/ + 12.txt below it.
    eng::FileUtils::instance().setWritablePath(m_root);
    Put("external/amberwind_data/stage/12.txt", "{\"limit_Move\": 40}", false);
    Put("external/amberwind_data/stage/Item/MysteryData.txt", "{\"List_Prob\": [[1, 2]]}", false);
    AWGameDefine::Instance()->m_bExternalStage = true;
    EXPECT_EQ(AWTableManager::getExternStoragePath(), m_root + "external/");
    AWTableStage* stage = tables().LoadStage(12, 0);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->limit_Move, 40);
    EXPECT_FALSE(tables().m_bScrambled);
    EXPECT_EQ(AWTableManager::Path_Stage, "amberwind_data/stage/");
    ASSERT_NE(tables().LoadMysteryData(), nullptr);
    // A total is the sum of one row's weights, 1 + 2 = 3 here. The second call gives the same
    // table as the first.
    EXPECT_EQ(tables().LoadMysteryData()->m_Totals, std::vector<int32_t>{3});
    EXPECT_EQ(tables().LoadStage_Sub(12, 1, 0), nullptr) << "a missing plain file";
    // The file utilities are shared by the whole process, so the old path goes back for the tests
    // that follow.
    eng::FileUtils::instance().setWritablePath(writable);
}

TEST_F(TableManager, WeightTablesAreMadeOnceUntilClear) {
    Put("stage/Item/MysteryData.data", "{\"List_Prob\": [[10, 0, 0, 0, 5], [1]]}");
    Put("stage/Item/S_TreeData.data", "{\"List_Prob\": [[2, 2]]}");
    MysteryData* mystery = tables().LoadMysteryData();
    ASSERT_NE(mystery, nullptr);
    // One total is kept per row, whatever the row's length: 10 + 0 + 0 + 0 + 5 = 15 for the first
    // and 1 for the second.
    EXPECT_EQ(mystery->m_Totals, (std::vector<int32_t>{15, 1}));
    EXPECT_EQ(mystery->m_BeltTotals, (std::vector<int32_t>{15, 1}));
    ASSERT_NE(tables().LoadSTreeData(), nullptr);
    EXPECT_EQ(tables().LoadSTreeData()->m_Totals, std::vector<int32_t>{4});

    Put("stage/Item/MysteryData.data", "{\"List_Prob\": [[7]]}");
    // The rewritten file is not looked at while the table exists. After Clear the old pointer is
    // no longer used, and the next load reads the row with 7.
    EXPECT_EQ(tables().LoadMysteryData(), mystery);
    tables().Clear();
    EXPECT_EQ(tables().m_Mystery, nullptr);
    EXPECT_EQ(tables().m_STree, nullptr);
    ASSERT_NE(tables().LoadMysteryData(), nullptr);
    EXPECT_EQ(tables().LoadMysteryData()->m_Totals, std::vector<int32_t>{7});
}

TEST_F(TableManager, AMissingWeightFileIsTriedAgainLater) {
    EXPECT_EQ(tables().LoadSTreeData(), nullptr);
    Put("stage/Item/S_TreeData.data", "{\"other\": 1}");
    S_TreeData* tree = tables().LoadSTreeData();
    ASSERT_NE(tree, nullptr);
    // A file that parses but has no List_Prob gives an empty table and not null, so a caller has
    // to check the row count as well as the pointer.
    EXPECT_EQ(tree->RowCount(), 0);
    EXPECT_TRUE(tree->m_Totals.empty());
}

}  // namespace
