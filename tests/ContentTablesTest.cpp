/*
 * Loads the shipped tables from the built asset tree and checks that the rows, columns and keys
 * the game depends on are there. The fixture builds the table system anew for each test, and the
 * tests read it through Csv(). Some tests walk lists of cells or columns, others look into the
 * typed maps made from the rows. The last two compare the tables with things outside them: the
 * stage files on disk, and a small simulation of a falling piece.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/AWGameDefine.h"
#include "eng/platform/FileUtils.h"
#include "tables/AWCSVSystem.h"

// Our shipped tables, loaded the way the game loads them, from the asset tree
// that the build wrote.
namespace {

namespace fs = std::filesystem;

class ContentTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The search path must be set before Build, which finds the table files through it.
        eng::FileUtils::instance().setSearchPaths({VELLORA_TEST_ASSET_ROOT});
        AWCSVSystem::Instance()->Build();
    }
    static const AWCSVSystem& Csv() { return *AWCSVSystem::Instance(); }
};

// A further table with text in every language has to be added here to have its language columns
// checked.
constexpr eCSV_DataType kTextTables[] = {eCSV_DataType::BasicText, eCSV_DataType::SmallText,
                                         eCSV_DataType::TutorialLevel, eCSV_DataType::Fortune,
                                         eCSV_DataType::Site};

TEST_F(ContentTablesTest, EveryTableHasRows) {
    for (int t = 0; t < AWCSVSystem::kTableCount; ++t) {
        const auto table = static_cast<eCSV_DataType>(t);
        EXPECT_FALSE(Csv().Rows(table).empty()) << AWCSVSystem::FilePath(table);
    }
}

// Cells the code reads by row id. Later code adds its rows here.
TEST_F(ContentTablesTest, CellsTheCodeReadsExist) {
    // One cell that the code reads by table, row id and column name. The list is filled first and
    // checked in one loop at the end.
    struct Cell {
        eCSV_DataType table;
        int row;
        const char* column;
    };
    std::vector<Cell> cells = {
        {eCSV_DataType::Setting, 12, "param1"},
        {eCSV_DataType::SmallText, 130, "name_en"},
    };
    for (const char* column : {"param1", "param2", "param3", "param4", "param5"})
        cells.push_back({eCSV_DataType::Setting, 1, column});
    // These rows need param1, param2 and param5 only, so param3 and param4 are left out of the
    // check.
    for (int row : {2, 3})
        for (const char* column : {"param1", "param2", "param5"})
            cells.push_back({eCSV_DataType::Setting, row, column});
    for (int row = 4; row <= 11; ++row)
        cells.push_back({eCSV_DataType::Setting, row, "param1"});
    for (int row : {13, 14})
        cells.push_back({eCSV_DataType::Setting, row, "param1"});
    for (int row : {15, 16})
        for (const char* column : {"param1", "param2", "param3"})
            cells.push_back({eCSV_DataType::Setting, row, column});

    for (int row : {17, 18, 19})
        cells.push_back({eCSV_DataType::Setting, row, "param1"});
    // The lobby popups' texts, in every language.
    for (const char* column : AWCSVSystem::kTextColumns) {
        // SmallText 130 in name_en is already in the list above; a cell listed twice just costs a
        // second lookup.
        for (int row : {27, 32, 33, 34, 35, 37, 43, 44, 45, 46, 47, 49, 50, 51, 52, 130})
            cells.push_back({eCSV_DataType::SmallText, row, column});
        for (int row : {34, 46, 47, 101, 102, 103, 104, 105, 106, 107, 108})
            cells.push_back({eCSV_DataType::BasicText, row, column});
        for (int row : {1, 2})
            cells.push_back({eCSV_DataType::Site, row, column});
        // Play Games and the cloud panels.
        for (int row : {4, 5, 6, 7, 39, 48, 54, 59, 69, 70, 71, 72, 73, 74})
            cells.push_back({eCSV_DataType::SmallText, row, column});
        for (int row : {41, 42, 43, 44, 48, 49, 50, 51})
            cells.push_back({eCSV_DataType::BasicText, row, column});
        // The result popup's Next button, going on and finishing the map.
        for (int row : {23, 75})
            cells.push_back({eCSV_DataType::SmallText, row, column});
    }

    // A null result covers both a missing row and a missing column. EXPECT lets the loop go on, so
    // one run reports all missing cells together.
    for (const Cell& c : cells) {
        EXPECT_NE(Csv().FindCell(c.table, c.row, c.column), nullptr)
            << AWCSVSystem::FilePath(c.table) << " row " << c.row << " column " << c.column;
    }
}

// Columns the record builders read from every row of their tables.
TEST_F(ContentTablesTest, RecordColumnsExistInEveryRow) {
    // The key column is spelled "index" in LevelTarget and "Index" in the other tables listed
    // here; the stage target test reads it by that lower-case spelling.
    struct Table {
        eCSV_DataType table;
        std::vector<const char*> columns;
    };
    const Table tables[] = {
        {eCSV_DataType::RewardGold, {"Index", "gold"}},
        {eCSV_DataType::ScoreData, {"Index", "score"}},
        {eCSV_DataType::Howto, {"Index", "type", "no", "text_height", "text_color", "gap"}},
        {eCSV_DataType::TutorialLevel, {"Index", "level", "next", "act", "target", "mask", "pivot", "spine"}},
        {eCSV_DataType::AchieveData, {"Index", "ios_name", "id", "name_en", "type", "clear_value", "point"}},
        {eCSV_DataType::LeaderData, {"Index", "ios_name", "id", "name_en", "type"}},
        {eCSV_DataType::LevelTarget, {"index", "mission"}},
    };
    for (const Table& t : tables) {
        // Only the presence of a column is checked, so an empty cell passes. A table without rows
        // would pass too, which is why EveryTableHasRows is a separate test.
        for (const AWCSVSystem::Row& row : Csv().Rows(t.table))
            for (const char* column : t.columns)
                EXPECT_TRUE(row.contains(column)) << AWCSVSystem::FilePath(t.table) << " lacks " << column;
    }
}

TEST_F(ContentTablesTest, TextTablesHaveEveryLanguage) {
    for (eCSV_DataType table : kTextTables)
        for (const AWCSVSystem::Row& row : Csv().Rows(table))
            for (const char* column : AWCSVSystem::kTextColumns)
                EXPECT_TRUE(row.contains(column)) << AWCSVSystem::FilePath(table) << " lacks " << column;
    // One setting holds the language names separated by commas. It must have as many names as
    // there are languages, so adding a language means changing this cell along with the text
    // columns.
    const List<std::string> names =
        AWCSVSystem::split_n(Csv().getValue(eCSV_DataType::Setting, 12, "param1"), ",");
    EXPECT_EQ(names.size(), static_cast<std::size_t>(AWCSVSystem::kLanguageCount));
}

// The typed records the game reads by fixed keys.
TEST_F(ContentTablesTest, RecordsTheGameLooksUp) {
    // The help keys are checked from 1 up to the size of their map. With keys 1, 2 and 4 the size
    // is 3, and key 3 is found missing.
    const AWCSVSystem& csv = Csv();
    for (int board : {1, 2, 3})
        EXPECT_TRUE(csv.m_mapLeaderboard.contains(board)) << board;
    // Achievement families 1 to 4 hold keys 1-8, 9-18, 19-23 and 24-31.
    for (int key = 1; key <= 31; ++key) {
        // This has to be an ASSERT, because at() below throws for a key that is not there.
        ASSERT_TRUE(csv.m_mapAchivement.contains(key)) << key;
        // The bounds are inclusive: keys 8 and 9 give families 1 and 2, and keys 23 and 24 give 3
        // and 4.
        const int family = key <= 8 ? 1 : key <= 18 ? 2 : key <= 23 ? 3 : 4;
        EXPECT_EQ(csv.m_mapAchivement.at(key)->type, family) << key;
    }
    // The help page shows Index 1 to N without gaps.
    for (int i = 1; i <= static_cast<int>(csv.m_mapHelp.size()); ++i)
        EXPECT_TRUE(csv.m_mapHelp.contains(i)) << i;
}

TEST_F(ContentTablesTest, StageTargetsMatchTheStageFiles) {
    // The six counts must be changed here whenever stages are added to or taken from a group.
    EXPECT_EQ(std::vector<int>(std::begin(Csv().m_nStageCount), std::end(Csv().m_nStageCount)),
              (std::vector<int>{130, 15, 15, 15, 15, 15}));

    std::set<int> listed;
    for (const AWCSVSystem::Row& row : Csv().Rows(eCSV_DataType::LevelTarget))
        listed.insert(AWCSVSystem::ToInt(row.at("index")));
    std::set<int> files;
    const fs::path stages = fs::path(VELLORA_TEST_ASSET_ROOT) / "stage";
    // With an error code, a folder that cannot be opened gives an empty range instead of an
    // exception, and the comparison of the sets then fails.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(stages, ec)) {
        const std::string stem = entry.path().stem().string();
        // Names with an underscore are left out: 12.stg would count as stage 12, while 12_2.stg
        // would be skipped.
        if (entry.path().extension() == ".stg" && stem.find('_') == std::string::npos)
            files.insert(AWCSVSystem::ToInt(stem));
    }
    // Comparing whole sets finds both a target without a stage file and a stage file without a
    // target.
    EXPECT_EQ(listed, files);
}

// A normal fall (rows 4, 6, 9, 10) crosses its first 70-point cell in about
// 0.1 s at 60 frames a second, and the next one faster.
TEST_F(ContentTablesTest, DropMotionFeelsRight) {
    // Works on a copy, so that reading the settings leaves the shared instance as it was for other
    // tests.
    AWGameDefine define = *AWGameDefine::Instance();
    define.ReadSettings(Csv());
    const float* p = define.m_fDropParam;
    // The first parameter is a unit that scales the speeds and the acceleration below.
    const float unit = p[0];
    float speed = unit * p[2];
    float accel = 0;
    float pos = 0;
    int frames[2] = {0, 0};
    for (int cell = 0; cell < 2; ++cell) {
        // The limit of 600 frames ends the loop when the settings give too little speed to cross a
        // cell.
        while (pos < 70.0f * static_cast<float>(cell + 1) && frames[cell] < 600) {
            // In the first cell the acceleration itself grows every frame: after three frames the
            // speed has gained 1 + 2 + 3 = 6 steps of unit * p[5]. In the second cell it gains one
            // such step a frame.
            if (cell == 0) {
                accel += unit * p[5];
                speed += accel;
            } else {
                speed += unit * p[5];
            }
            // The cap comes after the gain and before the move, so no frame moves further than the
            // top speed allows.
            speed = std::min(speed, unit * p[6]);
            pos += speed / 60.0f;
            ++frames[cell];
        }
        // Sets the position to the exact cell edge and drops the overshoot, so the second cell is
        // measured over a full 70 points. The speed is carried over.
        pos = 70.0f * static_cast<float>(cell + 1);
    }
    // Five to seven frames at 60 a second are about 0.083 to 0.117 s.
    EXPECT_GE(frames[0], 5);
    EXPECT_LE(frames[0], 7);
    EXPECT_LT(frames[1], frames[0]);
    // The top speed must be above all three values. For p[2], the starting speed used here, a
    // lower cap would cut the fall on its first frame.
    EXPECT_GT(unit * p[6], unit * std::max({p[1], p[2], p[3]}));
}

}  // namespace
