#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fixtures/stages/PackTool.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kGoodBoard = R"(
board
  goal Red 10
  cells
    o o o o o o o o o
    o o o o o o o o o
    o o o o o o o o o
    o o o o o o o o o
    o o o o o o o o o
    o o o o o o o o o
    o o o o o o o o o
    o o o o o o o o o
    o o o o o o o o o
)";

constexpr const char* kHeader = "moves 20 3 3\nstars 1000 2000 3000\nweights 30 30 30 30 30 0\n";

std::string board(const std::string& extra, const std::string& cells, const std::string& fall = "") {
    std::string text = "\nboard\n  goal Red 10\n" + extra + "  cells\n";
    for (std::size_t r = 0; r < 9; ++r)
        text += "    " + cells.substr(r * 9, 9) + "\n";
    if (!fall.empty()) {
        text += "  fall\n";
        for (std::size_t r = 0; r < 9; ++r)
            text += "    " + fall.substr(r * 9, 9) + "\n";
    }
    return text;
}

std::string repeat(const std::string& row, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += row;
    return out;
}

class StageTool : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("vellora-stagetool-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "stages");
        fs::create_directories(m_dir / "Item");
        for (const char* table : {"S_TreeData.json", "MysteryData.json"})
            fs::copy_file(fs::path(VELLORA_SOURCE_ROOT) / "content" / "Item" / table, m_dir / "Item" / table);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    void Write(const fs::path& relative, const std::string& text) {
        std::ofstream(m_dir / relative, std::ios::binary | std::ios::trunc) << text;
    }

    fs::path m_dir;
};

TEST_F(StageTool, LintNamesWhatIsWrongWithAStage) {
    const std::string full = repeat("ooooooooo", 9);
    struct Case {
        const char* file;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"1.stage", std::string(kHeader) + "\nboard\n  cells\n" + repeat("    ooooooooo\n", 9),
         "a board needs a goal"},
        {"1.stage", "moves 0 3 3\nstars 1 2 3\nweights 30 30 30 30 30 0\n" + std::string(kGoodBoard),
         "moves must be above 0"},
        {"1.stage", "moves 20 3 3\nstars 3 2 1\nweights 30 30 30 30 30 0\n" + std::string(kGoodBoard),
         "three rising scores"},
        {"1.stage", std::string(kHeader) + "\nboard\n  goal Red 5\n  cells\n    oooo\n",
         "a grid row holds 9 cells"},
        {"1.stage", std::string(kHeader) + "\nboard\n  goal Red 5\n  cells\n" + repeat("    ooooooooo\n", 8),
         "the grid ends after 8 of 9 rows"},
        {"1.stage", std::string(kHeader) + board("  goal Pink 5\n", full), "'Pink' is not a goal kind"},
        {"1.stage", std::string(kHeader) + board("", "z" + full.substr(1)), "is no cell"},
        {"1.stage", std::string(kHeader) + board("", full, "w" + repeat("v", 80)), "is no direction"},
        {"1.stage", std::string(kHeader) + board("", full, "<>" + repeat("v", 79)), "fall in a ring"},
        {"1.stage", std::string(kHeader) + board("  spawn 0 1 2\n", full), "gets no new pieces"},
        {"1.stage", std::string(kHeader) + board("", "xxxxxxxxx" + full.substr(9)),
         "nothing beside it to fall from"},
        {"1.stage", std::string(kHeader) + board("", full, repeat(">>>>vvvvv", 9)),
         "no fall leads through it"},
        {"1.stage", std::string(kHeader) + board("  goal Orange 5\n", full), "Orange never comes"},
        {"1.stage", "moves 20 3 3\nstars 1 2 3\nweights 30 30 0 0 0 0\n" + std::string(kGoodBoard),
         "at least three colours"},
        {"1.stage", std::string(kHeader) + board("  next up\n", full), "the last board has no next board"},
        {"1.stage", std::string(kHeader) + kGoodBoard + kGoodBoard, "say where the next board lies"},
        {"1.stage", std::string(kHeader) + kGoodBoard + kGoodBoard + kGoodBoard + kGoodBoard + kGoodBoard,
         "at most four boards"},
        {"1.stage", std::string(kHeader) + "colour red\n" + kGoodBoard, "unknown keyword 'colour'"},
        {"1.stage", std::string(kHeader) + "goal Red 5\n" + kGoodBoard, "belongs inside a board"},
        {"first.stage", std::string(kHeader) + kGoodBoard, "named by its stage number"},
        {"800.stage", std::string(kHeader) + kGoodBoard, "no stage set holds stage 800"},
        {"10100.stage", std::string(kHeader) + kGoodBoard, "no stage set holds stage 10100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        fs::remove_all(m_dir / "stages");
        fs::create_directories(m_dir / "stages");
        Write(fs::path("stages") / c.file, c.text);
        const PackRun run = RunPack("lint " + m_dir.string());
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(std::string(c.file) + ":"), std::string::npos) << run.output;
    }
}

TEST_F(StageTool, AGoodStageLintsCleanAndBuildsItsBoards) {
    // A whole content folder whose stage list holds this one stage.
    fs::copy(fs::path(VELLORA_SOURCE_ROOT) / "content" / "data", m_dir / "data");
    Write("data/level_target.csv", "index;mission\nthe one stage of this test\n7;0\n");
    Write("stages/7.stage", std::string(kHeader) + board("  next right\n", repeat("ooooooooo", 9)) +
                                board("  spawn all\n", repeat("..ooooo..", 9), repeat(">>>>>>>>>", 9)));
    Write("stages/8.stage", "stale");
    fs::remove(m_dir / "stages" / "8.stage");
    const fs::path out = m_dir / "out";
    fs::create_directories(out / "stage");
    Write("out/stage/8.stg", "a stage that no longer exists");

    const PackRun build = RunPack("build --content " + m_dir.string() + " --out " + out.string());
    ASSERT_EQ(build.status, 0) << build.output;
    EXPECT_TRUE(fs::exists(out / "stage" / "7.stg"));
    EXPECT_TRUE(fs::exists(out / "stage" / "Item" / "MysteryData.data"));
    EXPECT_FALSE(fs::exists(out / "stage" / "8.stg"));
    const PackRun second = RunPack("stage " + (out / "stage" / "7_1.stg").string());
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_NE(second.output.find("\"dropDirections\": [2,2,2"), std::string::npos);
    EXPECT_NE(second.output.find("\"divide_index\": 1"), std::string::npos);
    EXPECT_NE(second.output.find("\"moves\": [20,3,3]"), std::string::npos);
    EXPECT_NE(second.output.find("{\"listinfo\":[{\"paneltype\":\"Default_Empty\""), std::string::npos);

    Write("data/level_target.csv", "index;mission\nnote\n7;0\n9;0\n");
    const PackRun missing = RunPack("lint " + m_dir.string());
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("stage 9 has no file"), std::string::npos) << missing.output;
    Write("data/level_target.csv", "index;mission\nnote\n9;0\n");
    EXPECT_NE(
        RunPack("lint " + m_dir.string()).output.find("7.stage: the stage is missing from level_target"),
        std::string::npos);
}

TEST_F(StageTool, WeightRowsMustAddUp) {
    struct Case {
        std::string json;
        const char* message;
    };
    const std::string zeros15 = "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]";
    const std::string ones15 = "[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]";
    const Case cases[] = {
        {"{\"List_Prob\": [" + zeros15 + "," + ones15 + "," + ones15 + "," + ones15 + "," + ones15 + "]}",
         "row 0: the weights must add up to more than 0"},
        {"{\"List_Prob\": [[1,2]," + ones15 + "," + ones15 + "," + ones15 + "," + ones15 + "]}",
         "row 0 needs 15 weights"},
        {"{\"List_Prob\": [" + ones15 + "]}", "one per setting type: 5"},
        {"{\"List_Prob\": [[1,1,1,1,1,1,1,1,1,1,1,1,1,1,-1]," + ones15 + "," + ones15 + "," + ones15 + "," +
             ones15 + "]}",
         "0 or more"},
        {"[1]", "not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Write("Item/S_TreeData.json", c.json);
        const PackRun run = RunPack("lint " + m_dir.string());
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

TEST_F(StageTool, StagePrintsTheRecordOrTheReasonItCannot) {
    const fs::path stage = fs::path(VELLORA_TEST_ASSET_ROOT) / "stage" / "1.stg";
    ASSERT_TRUE(fs::exists(stage));
    const PackRun good = RunPack("stage " + stage.string());
    ASSERT_EQ(good.status, 0) << good.output;
    EXPECT_EQ(good.output.rfind("{\n  \"panels\": [", 0), 0u);
    EXPECT_NE(good.output.find("\"limit_Move\": "), std::string::npos);
    EXPECT_NE(good.output.find("\"missionInfo\": [\n    {\"type\":\"OrderN\",\"kind\":\"Red\""),
              std::string::npos);
    EXPECT_LT(good.output.find("\"limit_Move\""), good.output.find("\"moves\""));

    // Printed output is itself a stage file that prints the same.
    Write("printed.json", good.output);
    EXPECT_EQ(RunPack("stage " + (m_dir / "printed.json").string()).output, good.output);

    std::ifstream in(stage, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Write("truncated.stg", bytes.substr(0, bytes.size() / 2));
    Write("text.json", "stage one");
    Write("list.json", "[{}]");
    for (const char* bad : {"truncated.stg", "text.json", "list.json", "missing.stg"}) {
        const PackRun run = RunPack("stage " + (m_dir / bad).string());
        EXPECT_EQ(run.status, 1) << bad;
        EXPECT_NE(run.output.find(std::string(bad) + ": "), std::string::npos) << run.output;
    }
    EXPECT_EQ(RunPack("stage").status, 2);
}

}  // namespace
