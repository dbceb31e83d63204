/*
 * Runs the pack tool on small stage files written to a scratch folder and checks its exit status
 * and what it prints. Stage text is put together from a shared header and board or grid helpers;
 * the fixture writes it beside copies of real tables, and RunPack starts one subcommand on the
 * folder. Failing input goes to lint, while good input goes through build and is then read back
 * with stage, decode or usage. Status 0 means success, 1 that the input has a problem, and 2 that
 * the command had no usable argument or folder. A build reads the stage list, so its tests copy
 * the data folder and replace level_target.csv first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "eng/platform/TempDir.h"
#include "fixtures/stages/PackTool.h"

namespace {

namespace fs = std::filesystem;

// The raw string opens with a newline, so it can follow a header directly, or another copy of
// itself when a case needs several boards. It holds one goal and nine full rows, so a case that
// puts it after a bad header line has no second fault for lint to report.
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

// Builds a board in the packed layout, where one character is one cell and nothing separates them.
// Both cells and fall are a single string of 81 characters in row order, and row r is cut from r *
// 9, so row 2 is characters 18 to 26. Lines in extra come after the fixed Red goal and must bring
// their own indent and newline. An empty fall leaves the whole section out rather than writing
// empty rows.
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

// Serves both for rows without separators and for whole text lines, so a line passed in must carry
// its own newline. A count of 0 gives an empty string.
std::string repeat(const std::string& row, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += row;
    return out;
}

// A board in the token grids: the first row of cells given, the other eight plain; extra lines before.
std::string tokenBoard(const std::string& extra, const std::string& firstRow,
                       const std::string& goal = "  goal Red 10\n") {
    // Tokens are separated by spaces here, which changes what dots mean: "." is a hole, while ".."
    // is a single cell of floor with no piece on it. In the packed layout of board() the same ".."
    // is two holes. The text in extra stands before "cells", so a floor grid can be passed through
    // it, alone or after rule lines. A goal handed in replaces the Red one and needs its newline.
    return "\nboard\n" + goal + extra + "  cells\n    " + firstRow + "\n" +
           repeat("    o o o o o o o o o\n", 8);
}

// A floor grid whose first row is given and whose other rows hold nothing.
std::string floorGrid(const std::string& firstRow) {
    // Writes all nine rows, as a grid with fewer is refused. "--" stands for a cell without a
    // layer, so whatever lint reports about the floor comes from the first row.
    return "  floor\n    " + firstRow + "\n" + repeat("    -- -- -- -- -- -- -- -- --\n", 8);
}

// gtest makes a new fixture object for each test, so no test sees another's files. The cases
// looped over inside one test do share the folder and have to clear or overwrite what the case
// before them left.
class StageTool : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs without its folder. The
    // two weight tables are copied from the real content because lint and build read Item as well
    // as the stages. The data folder is left to the tests that build, since the lint cases run
    // without a stage list.
    void SetUp() override {
        ASSERT_TRUE(m_folder.ok());
        m_dir = m_folder.path();
        fs::create_directories(m_dir / "stages");
        fs::create_directories(m_dir / "Item");
        for (const char* table : {"S_TreeData.json", "MysteryData.json"})
            fs::copy_file(fs::path(VELLORA_SOURCE_ROOT) / "content" / "Item" / table, m_dir / "Item" / table);
    }
    // Binary mode keeps each newline as one byte on every platform, which the byte-for-byte
    // comparison of packed JSON needs. The file is replaced whole. Its parent folder has to exist
    // already, as a stream creates none; that is why one test makes out/stage before writing into
    // it.
    void Write(const fs::path& relative, const std::string& text) {
        std::ofstream(m_dir / relative, std::ios::binary | std::ios::trunc) << text;
    }

    eng::TempDir m_folder{"vellora-stagetool"};
    fs::path m_dir;
};

TEST_F(StageTool, LintNamesWhatIsWrongWithAStage) {
    // Cases change the start of this string and keep its length, as in "z" + full.substr(1), which
    // is still 81 characters. The grid stays nine by nine, so the altered cell is the only thing
    // wrong.
    const std::string full = repeat("ooooooooo", 9);
    // The file name is part of the input: a stage gets its number from it, and some cases are
    // wrong in nothing else, such as first.stage or 800.stage.
    struct Case {
        const char* file;
        std::string text;
        const char* message;
    };
    // Each entry breaks one rule and leaves the rest of the stage sound. The ring case shows how
    // fall arrows are read: a cell takes its piece from the side opposite its arrow. With "<>" at
    // the start of the first row, column 0 draws from column 1 and column 1 draws from column 0,
    // so neither is ever fed from outside.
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
        {"1.stage", "moves 2147483647 3 3\nstars 1 2 3\nweights 30 30 30 30 30 0\n" + std::string(kGoodBoard),
         "limit_Move 2147483647 is outside 0 to 999"},
        {"1.stage", "moves 20 3 1000\nstars 1 2 3\nweights 30 30 30 30 30 0\n" + std::string(kGoodBoard),
         "moves 1000 is outside 0 to 999"},
        {"1.stage", "moves 20 3 3\nstars 1 2 3\nweights 30 30 30 30 30 10001\n" + std::string(kGoodBoard),
         "hardProbability 10001 is outside 0 to 10000"},
        {"1.stage", std::string(kHeader) + board("  goal Red 100000\n", full),
         "a goal count 100000 is outside 0 to 99999"},
        {"1.stage", std::string(kHeader) + board("  next up\n", full), "the last board has no next board"},
        {"1.stage", std::string(kHeader) + kGoodBoard + kGoodBoard, "say where the next board lies"},
        {"1.stage", std::string(kHeader) + kGoodBoard + kGoodBoard + kGoodBoard + kGoodBoard + kGoodBoard,
         "at most four boards"},
        {"1.stage", std::string(kHeader) + "colour red\n" + kGoodBoard, "unknown keyword 'colour'"},
        {"1.stage", std::string(kHeader) + "goal Red 5\n" + kGoodBoard, "belongs inside a board"},
        {"first.stage", std::string(kHeader) + kGoodBoard, "named by its stage number"},
        {"800.stage", std::string(kHeader) + kGoodBoard, "no stage set holds stage 800"},
        {"10100.stage", std::string(kHeader) + kGoodBoard, "no stage set holds stage 10100"},
        // The grids of pieces and floor layers.
        {"1.stage", std::string(kHeader) + tokenBoard("", "Rn Rq o o o o o o o"), "'Rq' is no cell"},
        {"1.stage", std::string(kHeader) + tokenBoard("", "Rd o o o o o o o o"), "written with '-'"},
        {"1.stage", std::string(kHeader) + tokenBoard("", "-n o o o o o o o o"), "needs a colour"},
        {"1.stage",
         std::string(kHeader) + tokenBoard(floorGrid("zz -- -- -- -- -- -- -- --"), "o o o o o o o o o"),
         "'zz' is no floor layer"},
        {"1.stage",
         std::string(kHeader) + tokenBoard(floorGrid("i2 -- -- -- -- -- -- -- --"), ". o o o o o o o o"),
         "a floor layer on a hole"},
        {"1.stage", std::string(kHeader) + tokenBoard("  panel 9 0 Ice_Cage 2\n", "o o o o o o o o o"),
         "column and row are 0 to 8"},
        {"1.stage", std::string(kHeader) + tokenBoard("  panel 0 0 Glass 2\n", "o o o o o o o o o"),
         "'Glass' is not a panel kind"},
        // Warps and creators that could never work.
        {"1.stage",
         std::string(kHeader) + tokenBoard(floorGrid("-- -- >1 -- -- -- -- -- --"), "o o o o o o o o o"),
         "warp entrance 1 has no exit"},
        {"1.stage",
         std::string(kHeader) + tokenBoard(floorGrid("ck -- -- -- -- -- -- -- --"), ".. o o o o o o o o"),
         "its creator can never make keys"},
        {"1.stage",
         std::string(kHeader) +
             tokenBoard("  spiral max 2\n" + floorGrid("c3 -- -- -- -- -- -- -- --"), ".. o o o o o o o o"),
         "its creator can never make spirals"},
        {"1.stage",
         std::string(kHeader) + tokenBoard("  stone 1 1 8 0\n" + floorGrid("-- -- -- -- -- -- -- -- w1"),
                                           "o o o o o o o o o", "  goal Hidden Hidden 1\n"),
         "hidden stone 1 (type 1 at 8, 0) reaches off the board"},
        // Kinds that can never come, and goals that can never be met.
        {"1.stage", std::string(kHeader) + tokenBoard("  spiral often 3\n", "o o o o o o o o o"),
         "spiral takes count, interval, lines, max, min; not 'often'"},
        {"1.stage", std::string(kHeader) + tokenBoard("  spiral lines all max 0\n", "o o o o o o o o o"),
         "with max 0 none ever comes"},
        {"1.stage", std::string(kHeader) + tokenBoard("  donut max 3 count 1\n", "o o o o o o o o o"),
         "donut: none can come"},
        {"1.stage",
         std::string(kHeader) + tokenBoard("  food lines all max 1 count 1\n", "o o o o o o o o o",
                                           "  goal Food StrawberryCake 2\n"),
         "needs a food exit"},
        {"1.stage",
         std::string(kHeader) + tokenBoard(floorGrid("vv -- -- -- -- -- -- -- --"), "o o o o o o o o o",
                                           "  goal Food StrawberryCake 2\n"),
         "the food goal StrawberryCake can never be met"},
        {"1.stage", std::string(kHeader) + tokenBoard("", "o o o o o o o o o", "  goal Donut 4\n"),
         "the goal Donut counts what the board starts with, and it has none"},
        {"1.stage", std::string(kHeader) + tokenBoard("", "-d -d o o o o o o o", "  goal Donut 4\n"),
         "the goal Donut counts 2 on the board; write that count"},
        {"1.stage", std::string(kHeader) + tokenBoard("", "*j o o o o o o o o", "  goal Bear Bear 3\n"),
         "no bear start"},
    };
    // The checks in the loop are EXPECT, so one failing case does not hide those after it, and the
    // trace names the case by its message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Files are named differently from case to case, so overwriting is not enough. A
        // first.stage left behind would still give status 1 while 800.stage is tested, even if
        // lint accepted the new file.
        fs::remove_all(m_dir / "stages");
        fs::create_directories(m_dir / "stages");
        Write(fs::path("stages") / c.file, c.text);
        const PackRun run = RunPack("lint " + m_dir.string());
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        // Lint starts a finding with the file name and a colon, followed by a line number where it
        // has one. Checking for the name shows that the message is tied to the right file.
        EXPECT_NE(run.output.find(std::string(c.file) + ":"), std::string::npos) << run.output;
    }
}

// Goals no play can meet: each is refused at its own goal line, after a good one.
TEST_F(StageTool, AGoalNoPlayCanMeetIsRefusedAtItsLine) {
    // Every cell holds a piece, so the cases using this board fail for how the goal is written or
    // counted, not for a lack of room to make something.
    const std::string full = repeat("ooooooooo", 9);
    // Runs of four along the rows and holes between them: no rainbow, no L or T.
    const std::string combs = repeat("oooo.oooo.........", 4) + "oooo.oooo";
    struct Case {
        std::string goal;
        std::string cells;
        const char* message;
    };
    // The full board goes with goals whose family or count is wrong, and combs with goals that
    // need a shape. In combs a row of two runs of four alternates with a row of holes, so no line
    // is longer than four cells and no vertical line is longer than one. Plain matches of three
    // still fit, but five in a line, an L or a T do not.
    const Case cases[] = {
        {"goal Rainbow 1", full,
         "the goal Rainbow can never count: Rainbow is made, and reports under OrderS; write goal OrderS "
         "Rainbow 1"},
        {"goal Bomb_Bomb 2", full,
         "the goal Bomb_Bomb can never count: Bomb_Bomb is made, and reports under OrderS"},
        {"goal Wafer Red 5", full,
         "the goal Wafer Red can never count: Red reports under OrderN; write goal Red 5"},
        {"goal Rock Line 1", full,
         "the goal Rock Line can never count: Line is made, and reports under OrderS"},
        {"goal Food TimeBomb 2", full,
         "the goal Food TimeBomb can never count: TimeBomb reports under OrderS; write goal OrderS TimeBomb "
         "2"},
        {"goal OrderN 5", full, "the goal OrderN names no target"},
        {"goal OrderS Rainbow 1", combs, "the goal OrderS Rainbow can never be met: no five cells in a line"},
        {"goal OrderS Rainbow_Line 1", combs,
         "the goal OrderS Rainbow_Line can never be met: no five cells in a line make a rainbow"},
        {"goal OrderS Bomb 1", combs, "the goal OrderS Bomb can never be met: no L of cells makes a bomb"},
        {"goal OrderS Cross_Line 1", combs,
         "the goal OrderS Cross_Line can never be met: no T of cells makes a cross piece"},
        {"goal Rock Bread 3", "ooooooooo" + full.substr(9),
         "the goal Rock Bread asks for 3, and the board holds 0 with nothing that makes more"},
        {"goal Rock Bread 0", full, "the goal Rock Bread needs a count above 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goal);
        fs::remove_all(m_dir / "stages");
        fs::create_directories(m_dir / "stages");
        // The header takes lines 1 to 3, "board" line 5, the good goal line 6 and the case line 7.
        std::string text = std::string(kHeader) + "\nboard\n  goal Red 10\n  " + c.goal + "\n  cells\n";
        for (std::size_t r = 0; r < 9; ++r)
            text += "    " + c.cells.substr(r * 9, 9) + "\n";
        // One file name serves every case here, because the expected text starts with
        // "1.stage:7:".
        Write("stages/1.stage", text);
        const PackRun run = RunPack("lint " + m_dir.string());
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.output.find("1.stage:7: " + std::string(c.message)), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("1.stage:6:"), std::string::npos) << run.output;
    }
}

// The title families count what breaks under OrderN, so a game stage file must switch it on.
TEST_F(StageTool, ATitleFamilyGoalCountsOnlyWithOrderNSwitchedOn) {
    std::string cells;
    for (int r = 0; r < 9; ++r)
        cells += "    " + std::string(r == 0 ? "-d -d -d o o o o o o" : "o o o o o o o o o") + "\n";
    // The goal asks for 3 because the first row holds three "-d" tokens. A Donut goal has to match
    // the number on the board, or the stage would be refused before the switch is tested.
    Write("stages/1.stage", std::string(kHeader) + "\nboard\n  goal Cheese Donut 3\n  cells\n" + cells);
    fs::copy(fs::path(VELLORA_SOURCE_ROOT) / "content" / "data", m_dir / "data");
    Write("data/level_target.csv", "index;mission\nthe one stage of this test\n1;8\n");
    const fs::path out = m_dir / "out";
    const PackRun build = RunPack("build --content " + m_dir.string() + " --out " + out.string());
    ASSERT_EQ(build.status, 0) << build.output;
    // Building a text stage switches OrderN on by itself, so a stage with it off has to be made
    // from JSON. The test builds the text, prints the packed result and changes that one value in
    // the printout.
    std::string json = RunPack("stage " + (out / "stage" / "1.stg").string()).output;
    const std::string on = "\"isOrderNMission\": true";
    const auto at = json.find(on);
    // This has to be fatal: passing npos to the replace below would throw instead of reporting the
    // printed stage.
    ASSERT_NE(at, std::string::npos) << json;

    // A stage may have only one source. With 1.stage left beside 1.json, lint would also complain
    // about the pair.
    fs::remove(m_dir / "stages" / "1.stage");
    Write("stages/1.json", json.replace(at, on.size(), "\"isOrderNMission\": false"));
    const PackRun lint = RunPack("lint " + m_dir.string());
    EXPECT_EQ(lint.status, 1);
    EXPECT_NE(
        lint.output.find("1.json: the goal Cheese Donut can never count: the board does not switch OrderN "
                         "goals on"),
        std::string::npos)
        << lint.output;
}

// What the built stages use, each with the stage it first comes on, and what they leave out.
TEST_F(StageTool, UsageListsWhatTheBuiltStagesUseAndWhatNoneDoes) {
    fs::copy(fs::path(VELLORA_SOURCE_ROOT) / "content" / "data", m_dir / "data");
    // The list and the stage files must agree in both directions, so it names exactly the three
    // stages written below. The line after the column names is a note, which the reader passes
    // over.
    Write("data/level_target.csv", "index;mission\nthe stages of this test\n1;1\n4;8\n10001;0\n");
    // Stage 1 has tutorial steps; stage 4 has none and brings the first donut.
    Write("stages/1.stage",
          std::string(kHeader) + tokenBoard("  mystery lines all max 2 count 1 prizes Mystery_Easy\n",
                                            "*m o o o o o o o o", "  goal OrderS Line 2\n"));
    Write("stages/4.stage",
          std::string(kHeader) + tokenBoard("", "-d o o o o o o o o", "  goal Cheese Donut 1\n"));
    Write("stages/10001.stage",
          std::string(kHeader) + tokenBoard(floorGrid("t1 -- -- -- -- -- -- -- --"), ".. o o o o o o o o",
                                            "  goal S_Tree 1\n  tree Hard\n"));
    const fs::path out = m_dir / "out";
    const PackRun build = RunPack("build --content " + m_dir.string() + " --out " + out.string());
    ASSERT_EQ(build.status, 0) << build.output;

    const PackRun usage = RunPack("usage " + out.string());
    // Status 1 does not mean that the listing failed. It is printed in full, and the status tells
    // that some kinds are on no stage or first come on a stage without a tutorial.
    EXPECT_EQ(usage.status, 1);
    // Rows are matched with their column padding and closing newline, so a change of column width
    // in the tool has to be repeated here. Adjacent literals join into one row where a row is too
    // long for a source line.
    const char* lines[] = {
        "goal family      Cheese                   first 4      in 1 stage\n",
        "goal kind        Line                     first 1      in 1 stage, taught as special goal on stage "
        "1\n",
        "piece kind       Mystery                  first 1      in 1 stage, taught as Mystery on stage 1\n",
        "piece kind       Donut                    first 4      in 1 stage, taught as Donut on stage 4 (no "
        "tutorial)\n",
        "mystery setting  Mystery_Easy             first 1      in 1 stage\n",
        "tree setting     Hard                     first 10001  in 1 stage\n",
        "goal kind        Rainbow_Rainbow          -\n",
        "vellora-pack usage: goal kind Rainbow_Rainbow is on no stage\n",
        "vellora-pack usage: the first Donut comes on stage 4, which has no tutorial\n",
        "vellora-pack usage: the first S_Tree comes on stage 10001, which has no tutorial\n",
    };
    for (const char* line : lines)
        EXPECT_NE(usage.output.find(line), std::string::npos) << line << usage.output;
    // The last test row of the weight tables is never asked for.
    EXPECT_EQ(usage.output.find("Mystery_Last_Test is on no stage"), std::string::npos);
    // A folder that does not exist gives 2, which keeps a mistyped path apart from findings about
    // real stages.
    EXPECT_EQ(RunPack("usage " + m_dir.string() + "/nowhere").status, 2);
}

TEST_F(StageTool, AGoodStageLintsCleanAndBuildsItsBoards) {
    // A whole content folder whose stage list holds this one stage.
    fs::copy(fs::path(VELLORA_SOURCE_ROOT) / "content" / "data", m_dir / "data");
    Write("data/level_target.csv", "index;mission\nthe one stage of this test\n7;0\n");
    // Two boards in one stage file become two packed files, 7.stg and 7_1.stg. The first needs
    // "next right" because another board follows it, and the last must not have such a line. The
    // header is written once, yet the second board carries its moves too, as the check for
    // [20,3,3] shows.
    Write("stages/7.stage", std::string(kHeader) + board("  next right\n", repeat("ooooooooo", 9)) +
                                board("  spawn all\n", repeat("..ooooo..", 9), repeat(">>>>>>>>>", 9)));
    Write("stages/8.stage", "stale");
    fs::remove(m_dir / "stages" / "8.stage");
    const fs::path out = m_dir / "out";
    fs::create_directories(out / "stage");
    // Output left from a stage that has no source any more. The build has to delete it, or the
    // game's folder would keep stages that the list no longer names.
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

    // First the list names a stage without a file, then a file exists that the list does not name.
    // Lint has to report both, the first by stage number and the second by file name.
    Write("data/level_target.csv", "index;mission\nnote\n7;0\n9;0\n");
    const PackRun missing = RunPack("lint " + m_dir.string());
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("stage 9 has no file"), std::string::npos) << missing.output;
    Write("data/level_target.csv", "index;mission\nnote\n9;0\n");
    EXPECT_NE(
        RunPack("lint " + m_dir.string()).output.find("7.stage: the stage is missing from level_target"),
        std::string::npos);
}

TEST_F(StageTool, PiecesLayersAndSpawnRulesReachTheStageFile) {
    fs::copy(fs::path(VELLORA_SOURCE_ROOT) / "content" / "data", m_dir / "data");
    Write("data/level_target.csv", "index;mission\nthe one stage of this test\n7;3\n");
    // The parts depend on each other. The Food goal needs the "vv" exits in the last row, and the
    // warp entrance ">2" needs the exit "<2" in the first. The panel lines give column before row,
    // so both belt pieces lie on row 8, in columns 5 and 6, where the floor grid has "--".
    Write("stages/7.stage", std::string(kHeader) + R"(
board
  goal Food StrawberryCake 3
  goal Spiral 1
  food      lines 0 1 2 max 2 interval 1 count 1
  spiral    lines all max 3 interval 2 count 1
  timebomb  lines 4 max 1 count 1 start 12
  mystery   lines 5 6 max 2 count 1 prizes Mystery_Easy
  bear      max 2 interval 3
  monster   eats 9
  stone     2 1 3 4
  jewel     Bomb RED Line_Y Rnd
  cells
    -1 .. *t Gm -s o o o o
    o o o o o o o o o
    o o o o o o o o o
    o o o o o o o o o
    o o o o o o o o o
    o o o o o o o o o
    o o o o o o o o o
    o o o o o o o o o
    o o o o o o o o o
  floor
    -- cs -- -- -- -- -- -- <2
    -- -- -- -- -- -- -- -- --
    -- -- -- -- -- -- -- -- --
    -- -- -- -- -- -- -- -- --
    -- -- -- -- -- -- -- -- --
    -- -- -- -- -- -- -- -- --
    -- -- -- -- -- -- -- -- --
    -- -- -- -- -- -- -- -- --
    vv vv vv i12 q* -- -- >2 --
  panel 5 8 ConveyerBelt 1 4 {"Type": "Start", "Dir_In": "Top", "Dir_Out": "Right"}
  panel 6 8 ConveyerBelt 1 4 {"Type": "End", "Dir_In": "Left", "Dir_Out": "Right"}
)");
    const fs::path out = m_dir / "out";
    const PackRun build = RunPack("build --content " + m_dir.string() + " --out " + out.string());
    ASSERT_EQ(build.status, 0) << build.output;
    const PackRun shown = RunPack("stage " + (out / "stage" / "7.stg").string());
    ASSERT_EQ(shown.status, 0) << shown.output;
    const std::string& json = shown.output;
    struct Case {
        const char* what;
        const char* text;
    };
    const Case cases[] = {
        {"the first pieces",
         "\"items\": [\"Misson_Food1\",\"None\",\"TimeBomb\",\"Mystery\",\"Spiral\",\"Normal\""},
        {"their colours", "\"colors\": [\"None\",\"None\",\"Rnd\",\"GREEN\",\"None\",\"Rnd\""},
        {"a creator over the floor",
         "{\"listinfo\":[{\"paneltype\":\"Default_Full\",\"defence\":1,\"value\":0},"
         "{\"paneltype\":\"Creator_Sprial\""},
        {"a warp's pair number", "{\"paneltype\":\"Warp_In\",\"defence\":1,\"value\":2}"},
        {"the layers of a cage", "{\"paneltype\":\"Ice_Cage\",\"defence\":12,\"value\":0}"},
        {"a colour block's drawn colour", "{\"paneltype\":\"Cracker\",\"defence\":7,\"value\":0}"},
        {"a belt's text as written",
         "\"addData\":\"{\\\"Type\\\": \\\"Start\\\", \\\"Dir_In\\\": \\\"Top\\\", \\\"Dir_Out\\\": "
         "\\\"Right\\\"}\""},
        {"the food line", "\"foodSpawnLine\": [true,true,true,false"},
        {"the spiral line", "\"SpiralSpawnLine\": [true,true,true,true,true,true,true,true,true]"},
        {"the food rule", "\"food_MaxExist\": 2,\n  \"food_Interval\": 1,\n  \"food_SpawnCnt\": 1"},
        {"the spiral rule", "\"Spiral_MaxExist\": 3,\n  \"Spiral_Interval\": 2,\n  \"Spiral_SpawnCnt\": 1"},
        {"the time bomb's start", "\"TimeBomb_FirstCount\": 12"},
        {"the mystery prizes", "\"Mystery_SettingType\": \"Mystery_Easy\""},
        {"the bears", "\"Bear_MaxExist\": 2,\n  \"Bear_Interval\": 3"},
        {"the monster", "\"frogCount\": 9"},
        {"a hidden stone", "{\"type\":2,\"rot\":1,\"x\":3,\"y\":4}"},
        {"the jewel tree's pieces", "\"JewelTreeItem\": [\"Bomb\",\"Line_Y\",\"Line_X\",\"Line_X\"]"},
        {"the food goal switch", "\"isFoodMission\": true"},
    };
    for (const Case& c : cases)
        EXPECT_NE(json.find(c.text), std::string::npos) << c.what << "\n" << json;
}

TEST_F(StageTool, AJsonStageIsPackedAsItStands) {
    fs::copy(fs::path(VELLORA_SOURCE_ROOT) / "content" / "data", m_dir / "data");
    Write("data/level_target.csv", "index;mission\nnote\n7;0\n");
    const std::string first =
        RunPack("stage " + (fs::path(VELLORA_TEST_ASSET_ROOT) / "stage" / "1.stg").string()).output;
    ASSERT_FALSE(first.empty());
    // The game's own layout, key order and spacing: our writer's text with a note of its own.
    const std::string next = "\xEF\xBB\xBF" + first.substr(0, first.rfind('}')) + "}\n";
    // The 15 is the length of the text searched for, quotes and digit included. The replacement
    // works on a copy, so the second board keeps divide_dir 1 while the first gets 3.
    const std::string down =
        std::string(first).replace(first.find("\"divide_dir\": 1"), 15, "\"divide_dir\": 3");
    Write("stages/7.json", down);
    Write("stages/7_1.json", next);
    const fs::path out = m_dir / "out";
    const PackRun build = RunPack("build --content " + m_dir.string() + " --out " + out.string());
    ASSERT_EQ(build.status, 0) << build.output;
    // The decoded text must equal the source byte for byte, including the byte order mark and
    // final newline of the second file. Parsing the JSON and writing it again on the way would
    // lose such details.
    for (const auto& [file, text] : {std::pair{"7.stg", down}, std::pair{"7_1.stg", next}}) {
        const PackRun plain = RunPack("decode --key stage " + (out / "stage" / file).string());
        EXPECT_EQ(plain.output, text) << file;
    }
    // One stage, one source.
    Write("stages/7.stage", std::string(kHeader) + kGoodBoard);
    const PackRun both = RunPack("lint " + m_dir.string());
    EXPECT_EQ(both.status, 1);
    EXPECT_NE(both.output.find("stage 7 is also written as 7.json"), std::string::npos) << both.output;
}

TEST_F(StageTool, WeightRowsMustAddUp) {
    struct Case {
        std::string json;
        const char* message;
    };
    const std::string zeros15 = "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]";
    const std::string ones15 = "[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]";
    // The table needs five rows of 15 weights, each 0 or more, with a sum above 0 in each row. The
    // row ending in -1 still adds up to 13, so only a check of the single weights can refuse it.
    // The other rows are valid wherever a single row is at fault.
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
        // Replaces the good table from SetUp. The stages folder stays empty in this test, so the
        // expected message can only come from the table.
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
    // rfind with position 0 looks only at the start of the text, so this checks that the output
    // begins with the panels, with nothing printed before them.
    EXPECT_EQ(good.output.rfind("{\n  \"panels\": [", 0), 0u);
    EXPECT_NE(good.output.find("\"limit_Move\": "), std::string::npos);
    EXPECT_NE(good.output.find("\"missionInfo\": [\n    {\"type\":\"OrderN\",\"kind\":\"Red\""),
              std::string::npos);
    EXPECT_LT(good.output.find("\"limit_Move\""), good.output.find("\"moves\""));

    // Printed output is itself a stage file that prints the same.
    Write("printed.json", good.output);
    EXPECT_EQ(RunPack("stage " + (m_dir / "printed.json").string()).output, good.output);

    std::ifstream in(stage, std::ios::binary);
    // The extra parentheses around the first iterator keep C++ from reading this line as the
    // declaration of a function.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Write("truncated.stg", bytes.substr(0, bytes.size() / 2));
    Write("text.json", "stage one");
    Write("list.json", "[{}]");
    // Four ways to fail: a packed file cut in half, text that is not JSON, valid JSON whose top
    // level is a list, and no file at all. Each has to end with status 1 and a reason after the
    // file's name.
    for (const char* bad : {"truncated.stg", "text.json", "list.json", "missing.stg"}) {
        const PackRun run = RunPack("stage " + (m_dir / bad).string());
        EXPECT_EQ(run.status, 1) << bad;
        EXPECT_NE(run.output.find(std::string(bad) + ": "), std::string::npos) << run.output;
    }
    // Without a file to print, the command itself is wrong, so the status is 2 and not the 1 of an
    // unreadable stage.
    EXPECT_EQ(RunPack("stage").status, 2);
}

}  // namespace
