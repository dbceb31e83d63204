/*
 * Runs the game as a separate process and checks what a script or a user sees of it: exit status,
 * stdout and stderr. Each test goes through a set of command lines, adds what they share, such as
 * a temporary save folder, and hands them to RunGame. The captured text is then split into lines
 * and checked for content and number. Runs that do their work must end with status 0, and those
 * stopped by a bad folder or argument with 2.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "drive/AWBotReport.h"
#include "eng/platform/TempDir.h"
#include "fixtures/GameProcess.h"

namespace {

// A newline at the end adds no empty line: "a\nb\n" gives two lines and an empty text gives none.
// Blank lines in between are kept and count, which matters where a test limits the number of
// lines.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Scripts read stdout: it carries what a flag asked for and nothing else.
TEST(ProcessOutput, StdoutHoldsOnlyWhatAFlagAskedFor) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        // Every stdout line must pass; an empty stdout passes when allowEmpty.
        bool (*lineOk)(const std::string&);
        // With an empty stdout the loop over the lines checks nothing, so a run that should print
        // but stays silent is caught only by this flag being false.
        bool allowEmpty;
    } cases[] = {
        {"a plain headless run",
         {"--headless", "--frames", "30"},
         [](const std::string&) { return false; },
         true},
        {"--dump-board",
         {"--headless", "--stage", "1", "--frames", "30", "--dump-board"},
         [](const std::string& line) {
             // The lines of 26 characters are accepted by their length alone, so a change to the
             // width of a dumped row has to be made here too.
             return line.starts_with("board ") || line.starts_with("goals") || line == "panels" ||
                    line.size() == 26;
         },
         false},
        {"the bot, clearing a stage",
         {"--bot", "--stages", "1", "--max-seconds", "60"},
         [](const std::string& line) { return ParseBotAttempt(line) || line.starts_with("bot: "); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so no run starts from progress that an earlier one saved.
        const eng::TempDir save("vellora-output");
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--save-dir", save.path()});
        const GameRun run = RunGame(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(c.allowEmpty || !run.out.empty()) << run.err;
        EXPECT_EQ(run.err.find("missing asset"), std::string::npos) << run.err;
        for (const std::string& line : LinesOf(run.out))
            EXPECT_TRUE(c.lineOk(line)) << "on stdout: " << line;
    }
}

// A folder without the built assets stops at once with one line that names it, in every mode.
TEST(ProcessOutput, AnAssetFolderWithoutBuiltAssetsStopsWithOneLine) {
    const eng::TempDir empty("vellora-noassets");
    const eng::TempDir save("vellora-output");
    for (const std::vector<std::string>& mode :
         std::vector<std::vector<std::string>>{{"--headless", "--frames", "30"},
                                               {"--bot", "--stages", "1"},
                                               {"--offscreen", "--frames", "5"}}) {
        SCOPED_TRACE(mode.front());
        std::vector<std::string> args = mode;
        args.insert(args.end(), {"--assets", empty.path(), "--save-dir", save.path()});
        const GameRun run = RunGame(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty()) << run.out;
        const std::vector<std::string> lines = LinesOf(run.err);
        // An ASSERT, because the checks below read lines[0], which does not exist when nothing was
        // printed.
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_NE(lines[0].find(empty.path()), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("make"), std::string::npos) << lines[0];
    }
}

// What a user gets wrong on the command line ends in one line that says what, and exit status 2.
TEST(ProcessOutput, AFolderOrFileOfTheWrongKindStopsWithOneLine) {
    const eng::TempDir dir("vellora-wrongkind");
    const std::string file = dir / "save";
    // Opening for writing creates the file, and it is closed again while empty: the cases need
    // only something that is a file where a folder is expected.
    FILE* made = std::fopen(file.c_str(), "w");
    ASSERT_NE(made, nullptr);
    std::fclose(made);
    const struct {
        const char* what;
        std::vector<std::string> args;
        // Only the start of the expected line, so a case may leave out the end of a message, as
        // the bot's does. In the control-byte case the argument holds a real escape byte, while
        // the message must spell it as the four characters \x1b.
        std::string line;
    } cases[] = {
        {"--input of a folder",
         {"--input", dir.path(), "--save-dir", dir / "s1"},
         "vellora: --input " + dir.path() + ": is a folder, not a script"},
        {"a save folder that is a file",
         {"--save-dir", file},
         "vellora: the save folder " + file + " is a file, not a folder; name another with --save-dir"},
        {"a save folder under a file",
         {"--save-dir", file + "/deeper"},
         "vellora: the save folder " + file + "/deeper cannot be made"},
        {"the bot's save folder that is a file",
         {"--bot", "--stages", "1", "--save-dir", file},
         "vellora: the save folder " + file + " is a file"},
        {"control bytes on the command line",
         {"--frames", "1\x1b[2J"},
         "vellora: bad value for --frames: \"1\\x1b[2J\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"--headless", "--frames", "10"};
        // The case's arguments come after the common ones, so the last case gives --frames twice,
        // a good value and then the bad one, and the bad one must still be reported.
        args.insert(args.end(), c.args.begin(), c.args.end());
        const GameRun run = RunGame(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty()) << run.out;
        const std::vector<std::string> lines = LinesOf(run.err);
        ASSERT_FALSE(lines.empty());
        // Cuts the printed line to the expected length before comparing. A shorter line is taken
        // whole and simply fails to match.
        EXPECT_EQ(lines[0].substr(0, c.line.size()), c.line) << run.err;
        // Only the usage line may follow a line about the command line.
        EXPECT_LE(lines.size(), 2u) << run.err;
    }
}

// --lang names the device's language: one the game does not start in is said, and the run goes on.
TEST(ProcessOutput, ADeviceLanguageTheGameDoesNotStartInIsSaid) {
    const eng::TempDir save("vellora-lang");
    for (const char* code : {"de", "ru", "ar", "pt_BR", "xx"}) {
        SCOPED_TRACE(code);
        const GameRun run =
            RunGame({"--headless", "--frames", "10", "--lang", code, "--save-dir", save.path()});
        EXPECT_EQ(run.status, 0) << run.err;
        const bool said = run.err.find("vellora: --lang " + std::string(code) + ": ") != std::string::npos;
        // Comparing the two bools checks both directions: the message must appear for "xx" and
        // must be absent for the other four codes.
        EXPECT_EQ(said, std::string(code) == "xx") << run.err;
    }
}

}  // namespace
