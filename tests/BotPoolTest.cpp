/*
 * Runs the bot's worker pool against shell scripts that stand in for the game, and compares the
 * lines, exit status and messages it gives with a table of cases. WorkerScript turns a case's arm
 * into a whole script; RunPool writes it to a temporary folder, starts the pool on it and hands
 * back what came out as a PoolRun. The printed lines are compared as one string, so their order
 * and number count as much as their text. A separate test takes the work lines sent to workers
 * through the parser and formatter and back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "drive/AWBotPool.h"
#include "drive/AWBotStages.h"
#include "drive/LaunchOptions.h"
#include "eng/platform/TempDir.h"

namespace {

// The fixed figures must stay the same as those the script's own attempt function echoes, since
// the pool's whole output is compared with these lines.
std::string Attempt(int stage, int seed) {
    return "stage " + std::to_string(stage) + " seed " + std::to_string(seed) +
           " result clear reason 0 moves 1 score 1 stars 1 frames 10\n";
}

// A stand-in worker in sh: it asks, reads "STAGE seed SEED" and gives that attempt, unless
// the case's own arm of the `case` on "STAGE:SEED" says otherwise.
std::string WorkerScript(const std::string& arm) {
    // "start:COMMANDS" runs commands first; an arm may follow on the next line.
    std::string start;
    std::string own = arm;
    // The prefix is 6 characters long, so in "start:trap '' TERM\n1:1) ..." the newline is at 18,
    // start gets the 12 characters from 6 on, and own gets the text from "1:1)" on. Without a
    // newline the whole rest is commands and no arm is left.
    if (own.starts_with("start:")) {
        const size_t eol = own.find('\n');
        start = own.substr(6, eol == std::string::npos ? std::string::npos : eol - 6);
        own = eol == std::string::npos ? std::string() : own.substr(eol + 1);
    }
    // The case's arm stands before the `*)` arm because sh takes the first pattern that matches.
    // The variable word swallows the literal "seed" of the input line. A request goes out once
    // before the first read and again after every attempt, even when the arm printed nothing.
    return "#!/bin/sh\n"
           "attempt() { echo \"stage $1 seed $2 result clear reason 0 moves 1 score 1 stars 1 frames 10\"; "
           "}\n" +
           start +
           "\necho 'bot: next'\n"
           "while read stage word seed; do\n"
           "  case \"$stage:$seed\" in\n" +
           own +
           "\n  *) attempt $stage $seed;;\n"
           "  esac\n"
           "  echo 'bot: next'\n"
           "done\n";
}

// The stream still stands where the writing ended, so it has to be rewound before reading. A read
// of 0 bytes ends the loop, which makes an empty file an empty string.
std::string ReadBack(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    return text;
}

struct PoolRun {
    // Stays -1 unless the pool returns, which matches none of the statuses the cases expect.
    int status = -1;
    std::string out;
    std::string err;
};

// stop, when given, is asked with the script's path whether to stop.
PoolRun RunPool(const std::string& arm, const char* stages, int jobs,
                const std::function<bool(const std::string&)>& stop = {}) {
    const eng::TempDir folder("vellora-pool");
    const std::string script = folder / "worker.sh";
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete on disk and no longer open for writing when the pool starts it.
    std::ofstream(script) << WorkerScript(arm);
    chmod(script.c_str(), 0755);
    LaunchOptions options;
    options.bot = true;
    options.botStages = ParseBotStages(stages).stages;
    // Two seeds for each stage, the same pair AttemptsOf lists: "1-6" makes 12 attempts.
    options.botSeeds = 2;
    options.botJobs = jobs;
    options.saveDir = folder / "saves";
    AWBotPoolIO io;
    io.worker = script;
    io.out = std::tmpfile();
    io.err = std::tmpfile();
    BotTotals totals;
    PoolRun run;
    // An empty std::function counts as false, so without a stop the second half is not called;
    // calling an empty one would throw.
    run.status = AWRunBotWorkers(
        options, [&] { return stop && stop(script); }, totals, io);
    // Both files must be read before they are closed, because a tmpfile is deleted on closing.
    run.out = ReadBack(io.out);
    run.err = ReadBack(io.err);
    std::fclose(io.out);
    std::fclose(io.err);
    return run;
}

// Every attempt of the stages, seeds 1 and 2, but those left out.
std::vector<std::pair<int, int>> AttemptsOf(std::vector<int> stages,
                                            std::vector<std::pair<int, int>> without = {}) {
    // The stages keep the order given and the seeds run inside each stage: {3, 1} gives 3:1, 3:2,
    // 1:1, 1:2. That is the order the pool has to print in, whichever worker finishes first.
    std::vector<std::pair<int, int>> attempts;
    for (const int stage : stages)
        for (const int seed : {1, 2})
            if (std::find(without.begin(), without.end(), std::pair(stage, seed)) == without.end())
                attempts.emplace_back(stage, seed);
    return attempts;
}

// What each case's workers do, and the lines, status and messages the pool makes of it.
TEST(BotPool, DealsAttemptsAsWorkersAskAndPrintsThemInTheOrderAskedFor) {
    struct Case {
        const char* name;
        const char* arm;  // a `case` arm of the worker's script, or "start:" and its first commands
        const char* stages;
        int jobs;
        std::vector<std::pair<int, int>> attempts;  // the lines printed, stage and seed
        int status;
        // An empty list is a rule of its own: the pool must then write nothing at all to stderr.
        std::vector<const char*> messages;  // each in the pool's stderr
    };
    // With both workers dying, stages 1 and 2 give 4 lines, then 3:1 and 3:2 each kill the worker
    // that got them, which leaves 12 - 4 - 2 = 6 attempts from 4:1 on that nobody was given. In
    // the last case mkdir succeeds for just one of the two workers, so exactly one exits before
    // asking and the other plays everything.
    const Case cases[] = {
        {"the first attempt asked for is the slowest",
         "3:1) sleep 0.3; attempt 3 1;;",
         "3,1,2",
         3,
         AttemptsOf({3, 1, 2}),
         0,
         {}},
        {"a worker dies during an attempt: the other plays the rest",
         "4:2) kill -9 $$;;",
         "1-6",
         2,
         AttemptsOf({1, 2, 3, 4, 5, 6}, {{4, 2}}),
         1,
         {"gave no attempt line for stage 4 seed 2", "was killed by signal 9"}},
        {"every worker dies",
         "[3-6]:*) kill -9 $$;;",
         "1-6",
         2,
         AttemptsOf({1, 2}),
         1,
         {"gave no attempt line for stage 3 seed 1", "gave no attempt line for stage 3 seed 2",
          "was killed by signal 9", "6 of 12 attempts were not played, from stage 4 seed 1"}},
        {"an attempt falls short",
         "2:1) ;;",
         "1-3",
         2,
         AttemptsOf({1, 2, 3}, {{2, 1}}),
         1,
         {"gave no attempt line for stage 2 seed 1"}},
        {"an attempt comes out of turn: that worker is given nothing more",
         "2:1) attempt 5 1;;",
         "1-4",
         2,
         AttemptsOf({1, 2, 3, 4}, {{2, 1}}),
         1,
         {"stage 5 seed 1 out of turn", "gave no attempt line for stage 2 seed 1"}},
        {"an attempt given twice",
         "2:1) attempt 2 1; attempt 2 1;;",
         "1-4",
         2,
         AttemptsOf({1, 2, 3, 4}),
         1,
         {"stage 2 seed 1 out of turn"}},
        {"a worker that never asks",
         "start:mkdir \"$0.first\" 2>/dev/null && exit 1",
         "1-3",
         2,
         AttemptsOf({1, 2, 3}),
         1,
         {"ended before it was told to"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PoolRun run = RunPool(c.arm, c.stages, c.jobs);
        std::string lines;
        for (const auto& [stage, seed] : c.attempts)
            lines += Attempt(stage, seed);
        // Comparing the whole output also catches an extra line, such as the second copy of an
        // attempt given twice.
        EXPECT_EQ(run.out, lines);
        EXPECT_EQ(run.status, c.status) << run.err;
        for (const char* message : c.messages)
            EXPECT_NE(run.err.find(message), std::string::npos) << message << " in:\n" << run.err;
        if (c.messages.empty()) {
            EXPECT_EQ(run.err, "");
        }
    }
}

TEST(BotPool, AWorkersInputLinesReadBackAsWritten) {
    struct Case {
        const char* line;
        std::vector<int> stages;
        uint32_t seed;
    };
    // A line without a seed reads as seed 0 and is written back without one. ~0u is 4294967295,
    // the largest seed that fits.
    const Case cases[] = {
        {"7 seed 2", {7}, 2}, {"1,2,3,9", {1, 2, 3, 9}, 0}, {"10001 seed 4294967295", {10001}, ~0u}};
    for (const Case& c : cases) {
        AWBotWork work;
        std::string why;
        ASSERT_TRUE(ParseBotWork(c.line, work, why)) << c.line << ": " << why;
        EXPECT_EQ(work.stages, c.stages) << c.line;
        EXPECT_EQ(work.seed, c.seed) << c.line;
        EXPECT_EQ(FormatBotWork(work), c.line);
    }
    // Seed 0 is refused when spelled out, because 0 already stands for a line without a seed.
    // 4294967296 is one past the largest uint32_t and must be refused, not wrapped round to 0.
    for (const char* line :
         {"", "x", "7 seed", "7 seed 0", "7 seed -1", "7 seed 2 ", "7 seed 4294967296", "seed 2"}) {
        AWBotWork work;
        std::string why;
        EXPECT_FALSE(ParseBotWork(line, work, why)) << line;
        // The message has to quote the refused line in full; for the empty line that is a bare
        // pair of quotes.
        EXPECT_NE(why.find(std::string("\"") + line + "\""), std::string::npos) << why;
    }
}

// The worker creates the ".up" file beside its script once it is inside its first attempt, and the
// stop function only looks for that file. So the stop comes during an attempt, not before the
// worker has started.
TEST(BotPool, AStopEndsAWorkerAtItsNextRequest) {
    // The worker ignores the signal and asks again after its slow first attempt: the pool,
    // which sees the stop within a fraction of a second, must give it nothing more.
    const PoolRun run =
        RunPool("start:trap '' TERM\n1:1) touch \"$0.up\"; sleep 1; attempt 1 1;;", "1-4", 1,
                [](const std::string& script) { return std::filesystem::exists(script + ".up"); });
    // The attempt under way when the stop came still counts and is printed; the other seven of the
    // eight are not.
    EXPECT_EQ(run.out, Attempt(1, 1));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "vellora: --bot: stopped\n");
}

}  // namespace
