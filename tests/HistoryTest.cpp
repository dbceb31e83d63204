/*
 * Checks the log of cleared and failed stages, which is kept in memory by stage number, written to
 * two comma-separated files and read back from them. The history is one shared instance, so the
 * fixture releases it around each test, and some tests release it midway to begin again with empty
 * records. Tests look at the records through the instance and at the files through their raw
 * lines. Ids come from the clock, so tests that depend on their order move the clock, and the
 * others leave the id out of what they compare.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "eng/platform/Bridge.h"
#include "eng/platform/Device.h"
#include "eng/testkit/Harness.h"
#include "services/AWHistory.h"

namespace {

class HistoryTest : public ::testing::Test {
protected:
    eng::testkit::Harness harness;

    // Released before and after, so no records, switch or goal source pass from one test to
    // another. The harness is a member, so it exists during both calls.
    HistoryTest() { AWHistory::release(); }
    ~HistoryTest() override { AWHistory::release(); }

    // Fetches the instance anew on each call. After a release() the test has to call this again,
    // as a reference from before it no longer counts.
    static AWHistory& History(bool on) {
        AWHistory* history = AWHistory::Instance();
        history->SetEnable(on);
        return *history;
    }

    static std::string Folder() { return AWHistory::getExternStoragePath(); }

    // A file that does not exist gives an empty list, the same as an empty file.
    static std::vector<std::string> Lines(const std::string& file) {
        std::ifstream in(Folder() + file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // Ids are seconds of the clock squeezed through a float, so steps must be large.
    static void Later(double seconds) { eng::Device::instance().advanceWallClock(seconds); }
};

TEST_F(HistoryTest, SwitchedOffItRecordsAndWritesNothing) {
    std::filesystem::create_directories(Folder());
    // The stream is a temporary, so the file is closed and complete at the end of this statement,
    // before Load reads it.
    std::ofstream(Folder() + AWHistory::kClearFile) << "title\n5,1,100,3,2,easy, , , , \n";

    AWHistory& history = History(false);
    history.Load();
    history.Add_ClearData(1, 100, 3, 2, 1);
    history.Add_FailData(1, 50, 0, 1);
    history.Save();
    // Neither Load nor the two Add calls left anything in memory: the switch covers reading as
    // well as recording.
    EXPECT_TRUE(history.ClearData().empty());
    EXPECT_TRUE(history.FailData().empty());
    EXPECT_FALSE(std::filesystem::exists(Folder() + AWHistory::kFailFile));
    EXPECT_EQ(Lines(AWHistory::kClearFile).size(), 2u) << "the file on disk stays as it was";
}

TEST_F(HistoryTest, ClearsAreWrittenByStageThenById) {
    AWHistory& history = History(true);
    history.Add_ClearData(12, 900, 4, 3, 0);
    // Turning the clock back gives the second clear of stage 12 a smaller id than the first. The
    // order in the file then shows sorting by id and not by the time of adding.
    Later(-1000);
    history.Add_ClearData(12, 800, 2, 2, 1);
    Later(3000);
    history.Add_ClearData(3, 700, 1, 1, 2);
    history.Save();

    const std::vector<std::string> lines = Lines(AWHistory::kClearFile);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), ','), 9) << "ten titles";
    EXPECT_NE(lines[0].find(",ID,"), std::string::npos);
    EXPECT_NE(lines[0].find("Dummy_0,Dummy_1,Dummy_2,Dummy_3"), std::string::npos);
    // Difficulty 2 as text, then the four dummy columns, which are written as one space each.
    const std::string tail = ",easy, , , , ";
    EXPECT_EQ(lines[1].substr(0, 2), "3,");
    EXPECT_EQ(lines[1].substr(lines[1].size() - tail.size()), tail);
    EXPECT_NE(lines[2].find(",800,2,2,normal,"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find(",900,4,3,hard,"), std::string::npos) << lines[3];
}

TEST_F(HistoryTest, FailuresRecordTheGoalsStillNeeded) {
    AWHistory& history = History(true);
    // One entry for each board, holding the count still needed under the number of the goal.
    AWHistory::GoalsLeft boards(2);
    boards[0][1] = 5;   // red
    boards[0][41] = 3;  // cake
    boards[1][1] = 2;
    // Captured by value, so the source does not depend on the local variable.
    history.SetGoalsLeftSource([boards] { return boards; });
    history.Add_FailData(7, 1234, 5, 2);
    history.Save();

    const std::vector<std::string> lines = Lines(AWHistory::kFailFile);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), ','), 9) << "a title over every column";
    // The goals are ordered by number first and by board second, so both reds come before the cake
    // of the first board. The id before this part depends on the clock and is not compared.
    const std::string expect = ",1234,timebomb,red 5 ; red 2 ; cake 3,easy, , , , ";
    EXPECT_EQ(lines[1].substr(0, 2), "7,");
    EXPECT_EQ(lines[1].substr(lines[1].size() - expect.size()), expect) << lines[1];

    // Without the board manager's source a failure records no goals.
    AWHistory::release();
    AWHistory& bare = History(true);
    bare.Add_FailData(7, 1, 0, 0);
    ASSERT_EQ(bare.FailData().at(7).size(), 1u);
    EXPECT_EQ(bare.FailData().at(7)[0].missionLeft, "");
}

TEST_F(HistoryTest, SavedRecordsLoadBack) {
    AWHistory& history = History(true);
    history.Add_ClearData(2, 500, 6, 3, 1);
    history.Add_FailData(4, 40, 3, 0);
    history.Save();
    // A copy and not a reference, because the instance it comes from is released before the
    // comparison.
    const sHTClearData clear = history.ClearData().at(2)[0];

    AWHistory::release();
    AWHistory& loaded = History(true);
    loaded.Add_ClearData(99, 1, 1, 1, 1);  // replaced by what the file holds
    loaded.Load();
    ASSERT_EQ(loaded.ClearData().size(), 1u);
    const sHTClearData& c = loaded.ClearData().at(2).at(0);
    EXPECT_EQ(c.id, clear.id);
    EXPECT_EQ(c.score, 500);
    EXPECT_EQ(c.moveLeft, 6);
    EXPECT_EQ(c.stars, 3);
    // Saved as text and read back as text: the 1 given to Add_ClearData returns as "normal".
    EXPECT_EQ(c.difficulty, "normal");
    const sHTFailData& f = loaded.FailData().at(4).at(0);
    EXPECT_EQ(f.score, 40);
    EXPECT_EQ(f.failReason, "jumpmon");
    EXPECT_EQ(f.difficulty, "hard");
}

TEST_F(HistoryTest, ShortAndBrokenLinesAreSkipped) {
    std::filesystem::create_directories(Folder());
    // The first line is taken as titles whatever it says. "lonely" and the empty line give no
    // record. The line of stage 8 stops after the score but is still kept, with an empty
    // difficulty and no harm from its carriage return, and the surplus columns of stage 9 are
    // ignored.
    std::ofstream(Folder() + AWHistory::kClearFile)
        << "titles\nlonely\n\n8,1,2\r\n9,1,2,3,4,easy, , , , ,extra,more\n";
    AWHistory& history = History(true);
    history.Load();
    ASSERT_EQ(history.ClearData().size(), 2u);
    EXPECT_EQ(history.ClearData().at(8)[0].score, 2);
    EXPECT_EQ(history.ClearData().at(8)[0].difficulty, "");
    EXPECT_EQ(history.ClearData().at(9)[0].difficulty, "easy");

    std::ofstream(Folder() + AWHistory::kFailFile) << "only a title line";
    history.Load_FailData();
    EXPECT_TRUE(history.FailData().empty());
}

TEST_F(HistoryTest, WithoutTheStorageFolderNothingIsWritten) {
    // The folder is asked of the activity through this method, so without it the path comes back
    // empty.
    eng::FakeActivity::instance().removeMethod(eng::Bridge::kActivityClass, "getExternStorageDir",
                                               "()Ljava/lang/String;");
    EXPECT_EQ(AWHistory::getExternStoragePath(), "");
    AWHistory& history = History(true);
    history.Add_ClearData(1, 1, 1, 1, 1);
    history.Save();
    history.Load();
    // The record added above is still there: without a folder, Load leaves the memory as it was
    // instead of emptying it.
    EXPECT_EQ(history.ClearData().size(), 1u);
    // An empty folder would turn the path into a bare file name, so a stray file would appear in
    // the working directory.
    EXPECT_FALSE(std::filesystem::exists(AWHistory::kClearFile));
}

TEST_F(HistoryTest, Texts) {
    // Each row puts the same number through three unrelated tables of different length.
    // Difficulties end at 2, reasons at 6 and goals at 41; a number outside a table gives an empty
    // text.
    const struct {
        int n;
        const char* difficulty;
        const char* reason;
        const char* mission;
    } cases[] = {
        {-1, "", "", ""},
        {0, "hard", "move 0 - continue 1", ""},
        {1, "normal", "move 0 - continue 2", "red"},
        {2, "easy", "move 0 - continue 3", "yellow"},
        {3, "", "jumpmon", "green"},
        {4, "", "jumpmon - move 0", "blue"},
        {5, "", "timebomb", "purple"},
        {6, "", "timebomb - move 0", "white"},
        {7, "", "", "cheese"},
        {11, "", "", "ice cage"},
        {28, "", "", "rainbow_rainbow"},
        {37, "", "", "jump_mon"},
        {41, "", "", "cake"},
        {42, "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AWHistory::GetString_Difficulty(c.n), c.difficulty) << c.n;
        EXPECT_EQ(AWHistory::GetString_FailReason(c.n), c.reason) << c.n;
        EXPECT_EQ(AWHistory::GetString_Mission(c.n), c.mission) << c.n;
    }
    EXPECT_EQ(AWHistory::GetString_MissionLeft({}), "");
}

}  // namespace
