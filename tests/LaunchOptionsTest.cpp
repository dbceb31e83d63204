/*
 * Checks how command line arguments become launch options, and which ones are refused with which
 * message. Each test passes its arguments through the parse helper, which builds an argv as a
 * program would receive it, and then reads either the options or the error from the result. The
 * general flags come first, then the bot flags, which have rules about each other as well as about
 * their own values.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "drive/LaunchOptions.h"

namespace {

// The program name goes in front because argv[0] is not an option.
LaunchParse parse(std::vector<std::string> args) {
    args.insert(args.begin(), "vellora");
    // The pointers refer to the strings in args, so args must not change after this point. Both
    // are gone when the function returns, so the result has to hold its own copies of the values.
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    // No null pointer closes this argv, so the parser has to stop at the count.
    return parseLaunchOptions(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

TEST(LaunchOptions, AcceptsEveryFlag) {
    // Mixes the two ways to give a value, as the next argument and after an equals sign. The seed
    // is the largest 32-bit unsigned number, 2^32 - 1.
    const LaunchParse p =
        parse({"--headless", "--frames", "120", "--seed=4294967295", "--save-dir", "/tmp/s", "--assets",
               "/tmp", "--lang", "ko_KR.UTF-8", "--profile", "tablet", "--trace", "--input", "play.txt"});
    ASSERT_TRUE(p.ok) << p.error;
    const LaunchOptions& o = p.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.saveDir, "/tmp/s");
    EXPECT_EQ(o.assetsDir, "/tmp");
    EXPECT_EQ(o.lang, "ko_KR.UTF-8");
    EXPECT_EQ(o.profile, LaunchOptions::Profile::Tablet);
    EXPECT_TRUE(o.trace);
    EXPECT_EQ(o.inputFile, "play.txt");
}

// A relative root was resolved twice on the way to the texture cache, and every sheet went missing.
TEST(LaunchOptions, AnAssetFolderIsKeptAsAnAbsolutePath) {
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path("/tmp");
    const LaunchParse p = parse({"--assets", "."});
    // The folder is restored before the first check, so a failure cannot leave later tests running
    // in /tmp.
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(p.ok) << p.error;
    // Joining gives "/tmp/.", and normalising a std::filesystem path drops the dot but keeps the
    // slash. The comparison is on text, so the slash counts.
    EXPECT_EQ(p.options.assetsDir, "/tmp/");
}

TEST(LaunchOptions, DefaultsWithoutFlags) {
    const LaunchParse p = parse({});
    ASSERT_TRUE(p.ok);
    EXPECT_FALSE(p.options.headless);
    EXPECT_FALSE(p.options.frames);
    EXPECT_FALSE(p.options.seed);
    EXPECT_EQ(p.options.profile, LaunchOptions::Profile::Phone);
}

TEST(LaunchOptions, RefusesUnknownFlagsAndBadValues) {
    // Numbers must be whole and in range: "12abc" has a tail, 99999999999 does not fit a 32-bit
    // int, and 4294967296 is one more than the largest seed accepted above. A switch without a
    // value refuses one, and an asset folder has to exist.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"headless"},
        {"--frames"},
        {"--frames", "x"},
        {"--frames", "-1"},
        {"--frames", "12abc"},
        {"--frames", "99999999999"},
        {"--seed", "4294967296"},
        {"--seed", ""},
        {"--profile", "watch"},
        {"--lang", "1"},
        {"--assets", "/no/such/folder/anywhere"},
        {"--save-dir", ""},
        {"--input", ""},
        {"--headless=yes"},
    };
    for (const auto& args : bad) {
        const LaunchParse p = parse(args);
        EXPECT_FALSE(p.ok) << args[0];
        // A refusal must also say why, or the user would get no message.
        EXPECT_FALSE(p.error.empty()) << args[0];
    }
}

TEST(LaunchOptions, UsageListsEveryFlag) {
    const std::string usage = launchUsage();
    // A backward search from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(usage.rfind("usage: vellora ", 0), 0u);
    // Goes through the parser's own flag table, so a flag added there but left out of the usage
    // text fails here.
    for (const LaunchFlag& flag : launchFlags())
        EXPECT_NE(usage.find(flag.name), std::string::npos) << flag.name;
    EXPECT_NE(usage.find("[--profile phone|tablet]"), std::string::npos);
}

TEST(BotFlags, DefaultsAndValues) {
    const LaunchParse plain = parse({"--bot", "--stages", "1-3,7"});
    ASSERT_TRUE(plain.ok) << plain.error;
    EXPECT_TRUE(plain.options.bot);
    // The range 1-3 is spread out to 1, 2, 3 and the single 7 follows. The extra parentheses keep
    // the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(plain.options.botStages, (std::vector<int>{1, 2, 3, 7}));
    EXPECT_EQ(plain.options.botSeeds, 1u);
    EXPECT_EQ(plain.options.botJobs, 1);
    EXPECT_DOUBLE_EQ(plain.options.botMaxSeconds, 900.0);
    EXPECT_DOUBLE_EQ(plain.options.botMaxWallSeconds, 60.0);

    // --bot comes last on purpose: whether the other flags may stand can be judged only after the
    // whole line has been read.
    const LaunchParse set = parse({"--stages=4", "--seeds", "3", "--jobs=8", "--max-seconds", "2.5",
                                   "--max-wall-seconds", "7", "--bot"});
    ASSERT_TRUE(set.ok) << set.error;
    EXPECT_EQ(set.options.botSeeds, 3u);
    EXPECT_EQ(set.options.botJobs, 8);
    EXPECT_DOUBLE_EQ(set.options.botMaxSeconds, 2.5);
    EXPECT_DOUBLE_EQ(set.options.botMaxWallSeconds, 7.0);
    EXPECT_NE(launchHelp().find("--bot"), std::string::npos);

    // A pool's worker: its stages come from its input.
    const LaunchParse worker = parse({"--bot", "--stages", "-", "--seeds", "2"});
    ASSERT_TRUE(worker.ok) << worker.error;
    EXPECT_TRUE(worker.options.botStagesFromInput);
    // The list stays empty, so code that uses it has to look at botStagesFromInput first.
    EXPECT_TRUE(worker.options.botStages.empty());
}

TEST(BotFlags, RefusesBadValuesAndStrayFlags) {
    // The error is a fragment to be found in the message, not the whole of it.
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // Covers a missing partner flag, in both directions, and values out of range, such as the
    // reversed range 3-1 or zero seeds. The words nan and inf are here because the standard number
    // parsers accept them, and nan compares false with any limit, so a test for "not above zero"
    // written as value <= 0 would let it through.
    const Case cases[] = {
        {{"--bot"}, "--bot needs --stages"},
        {{"--stages", "1-3"}, "--stages needs --bot"},
        {{"--seeds", "2"}, "--seeds needs --bot"},
        {{"--bot", "--stages", "3-1"}, "bad value for --stages"},
        {{"--bot", "--stages", "1", "--seeds", "0"}, "bad value for --seeds"},
        {{"--bot", "--stages", "1", "--seeds", "-1"}, "bad value for --seeds"},
        {{"--bot", "--stages", "1", "--jobs", "0"}, "bad value for --jobs"},
        {{"--bot", "--stages", "1", "--jobs", "x"}, "bad value for --jobs"},
        {{"--bot", "--stages", "1", "--max-seconds", "0"}, "bad value for --max-seconds"},
        {{"--bot", "--stages", "1", "--max-seconds", "nan"}, "bad value for --max-seconds"},
        {{"--bot", "--stages", "1", "--max-seconds", "inf"}, "bad value for --max-seconds"},
        {{"--bot", "--stages", "1", "--max-wall-seconds", "nan"}, "bad value for --max-wall-seconds"},
        {{"--max-wall-seconds", "5"}, "--max-wall-seconds needs --bot"},
        {{"--bot", "--stages", "1", "--max-seconds", "5s"}, "bad value for --max-seconds"},
        {{"--bot=1", "--stages", "1"}, "--bot takes no value"},
        {{"--bot", "--stages", "-", "--jobs", "2"}, "--stages - plays in one process"},
    };
    for (const Case& c : cases) {
        const LaunchParse p = parse(c.args);
        EXPECT_FALSE(p.ok) << c.args.front();
        // Checks the reason as well as the refusal, since a case could otherwise pass by being
        // refused for something else.
        EXPECT_NE(p.error.find(c.error), std::string::npos) << p.error;
    }
}
