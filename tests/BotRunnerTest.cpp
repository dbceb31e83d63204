#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drive/AWBotReport.h"
#include "fixtures/GameProcess.h"

namespace {

TEST(BotReport, AttemptLinesReadBackAsWritten) {
    struct Case {
        BotAttempt attempt;
        const char* line;
    };
    const Case cases[] = {
        {{1, 1, BotAttempt::Result::Clear, 0, 12, 34560, 3, 2041},
         "stage 1 seed 1 result clear reason 0 moves 12 score 34560 stars 3 frames 2041"},
        {{10203, 3, BotAttempt::Result::Fail, 2, 25, 900, 1, 77},
         "stage 10203 seed 3 result fail reason 2 moves 25 score 900 stars 1 frames 77"},
        {{30, 4294967295u, BotAttempt::Result::Hang, 0, 0, 0, 0, 54000},
         "stage 30 seed 4294967295 result hang reason 0 moves 0 score 0 stars 0 frames 54000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatBotAttempt(c.attempt), c.line);
        const std::optional<BotAttempt> back = ParseBotAttempt(c.line);
        ASSERT_TRUE(back) << c.line;
        EXPECT_EQ(FormatBotAttempt(*back), c.line);
    }
}

TEST(BotReport, OtherLinesAreNotAttempts) {
    for (const char* line : {
             "",
             "bot: 1 attempts 1 cleared 0 failed 0 hung 3 moves 0.50 s 6.0 moves/s 100.0 frames/s",
             "board 0 step Wait state 5 moves 0 score 0",
             "stage 1 seed 1 result won reason 0 moves 1 score 1 stars 1 frames 1",
             "stage 1 seed 1 result clear reason 0 moves 1 score 1 stars 1",
             "stage 1 seed 1 result clear reason 0 moves 1 score 1 stars 1 frames 1 more",
             "stage  1 seed 1 result clear reason 0 moves 1 score 1 stars 1 frames 1",
         })
        EXPECT_FALSE(ParseBotAttempt(line)) << line;
}

TEST(BotReport, SummaryAddsEveryAttempt) {
    BotTotals totals;
    totals.Add({1, 1, BotAttempt::Result::Clear, 0, 10, 5000, 2, 600});
    totals.Add({1, 2, BotAttempt::Result::Fail, 1, 20, 100, 1, 900});
    totals.Add({2, 1, BotAttempt::Result::Hang, 0, 30, 0, 0, 3000});
    EXPECT_EQ(FormatBotSummary(totals, 2.0),
              "bot: 3 attempts 1 cleared 1 failed 1 hung 60 moves 2.00 s 30.0 moves/s 2250.0 frames/s");
    // No wall time: rates of 0 rather than a division by zero.
    EXPECT_EQ(FormatBotSummary(BotTotals{}, 0.0),
              "bot: 0 attempts 0 cleared 0 failed 0 hung 0 moves 0.00 s 0.0 moves/s 0.0 frames/s");
}

// The attempt lines and the dumps, without the summary's wall-clock figures.
std::string Lines(const GameRun& run) {
    const size_t summary = run.out.rfind("bot: ");
    return run.out.substr(0, summary == std::string::npos ? run.out.size() : summary);
}

std::string Summary(const GameRun& run) {
    const size_t summary = run.out.rfind("bot: ");
    return summary == std::string::npos ? std::string() : run.out.substr(summary);
}

std::vector<std::string> AttemptLines(const GameRun& run) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t eol; (eol = run.out.find('\n', start)) != std::string::npos; start = eol + 1) {
        const std::string line = run.out.substr(start, eol - start);
        if (ParseBotAttempt(line)) lines.push_back(line);
    }
    return lines;
}

TEST(BotRun, SameStagesAndSeedsGiveTheSameLines) {
    // Stage 1 ends in well under a minute of game time.
    const std::vector<std::string> args = {"--bot", "--stages", "1", "--seeds", "2", "--max-seconds", "60"};
    const GameRun first = RunGame(args);
    const GameRun second = RunGame(args);
    ASSERT_EQ(AttemptLines(first).size(), 2u) << first.out << first.err;
    EXPECT_EQ(Lines(first), Lines(second));
    EXPECT_EQ(first.status, second.status);
    EXPECT_TRUE(Summary(first).starts_with("bot: 2 attempts ")) << first.out;
}

TEST(BotRun, WorkersGiveTheLinesOfOneProcess) {
    const std::vector<std::string> args = {"--bot", "--stages", "2,1", "--max-seconds", "60"};
    std::vector<std::string> one = args, two = args;
    one.insert(one.end(), {"--jobs", "1"});
    two.insert(two.end(), {"--jobs", "2"});
    const GameRun single = RunGame(one);
    const GameRun pooled = RunGame(two);
    const std::vector<std::string> lines = AttemptLines(single);
    ASSERT_EQ(lines.size(), 2u) << single.out << single.err;
    EXPECT_TRUE(lines[0].starts_with("stage 2 seed 1 ")) << lines[0];
    EXPECT_EQ(Lines(single), Lines(pooled)) << pooled.err;
    EXPECT_EQ(single.status, pooled.status);
    // The summary is the parent's, over both workers' attempts.
    const std::string summary = Summary(pooled);
    EXPECT_TRUE(summary.starts_with("bot: 2 attempts ")) << pooled.out;
    EXPECT_EQ(summary.find('\n'), summary.size() - 1) << pooled.out;
}

// An attempt starts where a new player's first try of its stage does, whatever the process played before:
// fourteen clears used to open the in-game offers, whose draw changed which pieces fell in stage 22.
TEST(BotRun, AnAttemptPlaysAsInAProcessOfItsOwn) {
    // What each history left behind: the game data (clears open the in-game offers), the
    // effects' draws of the attempt before's result popup, a pooled ray's refresh clock.
    struct Case {
        const char* stages;  // played last: the stage whose lines must be as alone
        const char* seeds;
        size_t lastLines;
    };
    const Case cases[] = {{"1-14,22", "1", 1}, {"115,108", "1", 1}, {"120,108", "2", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stages);
        const std::string stages(c.stages);
        const std::string last = stages.substr(stages.rfind(',') + 1);
        const GameRun alone =
            RunGame({"--bot", "--stages", last, "--seeds", c.seeds, "--max-seconds", "120"});
        const GameRun after =
            RunGame({"--bot", "--stages", stages, "--seeds", c.seeds, "--max-seconds", "120"});
        const std::vector<std::string> lines = AttemptLines(after);
        ASSERT_GT(lines.size(), c.lastLines) << after.out << after.err;
        EXPECT_EQ(AttemptLines(alone),
                  std::vector<std::string>(lines.end() - static_cast<long>(c.lastLines), lines.end()))
            << alone.err;
    }
}

// A stage stuck in frames that take long, or in frames whose game time stands still, hangs by the wall clock.
TEST(BotRun, AnAttemptPastItsGameOrWallTimeIsAHangFollowedByItsBoards) {
    struct Case {
        const char* limit;
        const char* seconds;
        const char* jobs;
        const char* shows;  // in the output, or with the limit of wall time on stderr
    };
    const Case cases[] = {
        {"--max-seconds", "1", "1", " frames 60\n"},
        {"--max-seconds", "1", "2", " frames 60\n"},
        {"--max-wall-seconds", "0.000001", "1", "1e-06 s of wall time and still playing"},
        {"--max-wall-seconds", "0.000001", "2", "1e-06 s of wall time and still playing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.limit) + " with jobs " + c.jobs);
        const GameRun run = RunGame({"--bot", "--stages", "1,2", c.limit, c.seconds, "--jobs", c.jobs});
        EXPECT_EQ(run.status, 1) << run.err;
        for (const char* stage : {"stage 1 seed 1 result hang ", "stage 2 seed 1 result hang "}) {
            const size_t line = run.out.find(stage);
            ASSERT_NE(line, std::string::npos) << run.out;
            const size_t next = run.out.find('\n', line) + 1;
            EXPECT_EQ(run.out.compare(next, 8, "board 0 "), 0) << run.out.substr(line, 200);
        }
        EXPECT_NE((run.out + run.err).find(c.shows), std::string::npos) << run.out << run.err;
        EXPECT_TRUE(Summary(run).starts_with("bot: 2 attempts 0 cleared 0 failed 2 hung ")) << run.out;
    }
}

// A stage the stage table does not hold was played as a failed attempt and the run passed.
TEST(BotRun, AStageTheTableDoesNotHoldStopsTheRunBeforeAnyAttempt) {
    for (const char* jobs : {"1", "2"}) {
        SCOPED_TRACE(std::string("jobs ") + jobs);
        const GameRun run = RunGame({"--bot", "--stages", "1,9999,9998", "--seeds", "2", "--jobs", jobs});
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_TRUE(AttemptLines(run).empty()) << run.out;
        EXPECT_NE(run.err.find("vellora: --bot: stage 9999 does not exist: the stage table holds stages 1-"),
                  std::string::npos)
            << run.err;
    }
}

TEST(BotRun, BadFlagsExitWithStatusTwo) {
    const GameRun run = RunGame({"--bot", "--stages", "3-1"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("bad value for --stages"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
}

}  // namespace
