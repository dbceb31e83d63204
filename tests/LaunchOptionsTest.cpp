#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/LaunchOptions.h"

namespace {

LaunchParse parse(std::vector<std::string> args) {
    args.insert(args.begin(), "vellora");
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    return parseLaunchOptions(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

TEST(LaunchOptions, AcceptsEveryFlag) {
    const LaunchParse p =
        parse({"--headless", "--frames", "120", "--seed=4294967295", "--save-dir", "/tmp/s", "--assets",
               "/tmp", "--lang", "ko_KR.UTF-8", "--profile", "tablet", "--trace"});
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
        {"--headless=yes"},
    };
    for (const auto& args : bad) {
        const LaunchParse p = parse(args);
        EXPECT_FALSE(p.ok) << args[0];
        EXPECT_FALSE(p.error.empty()) << args[0];
    }
}

TEST(LaunchOptions, UsageListsEveryFlag) {
    const std::string usage = launchUsage();
    EXPECT_EQ(usage.rfind("usage: vellora ", 0), 0u);
    for (const LaunchFlag& flag : launchFlags())
        EXPECT_NE(usage.find(flag.name), std::string::npos) << flag.name;
    EXPECT_NE(usage.find("[--profile phone|tablet]"), std::string::npos);
}
