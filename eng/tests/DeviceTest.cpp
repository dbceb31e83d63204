/*
 * Checks the device layer: language and region codes, the virtual and the windowed clock, and
 * requests such as opening a web address. All tests share one Device instance, so the fixture
 * resets it before and after each of them and restores LANG. Outside windowed mode time is
 * simulated and requests are only recorded; setWindowed(true) switches to the system clock and to
 * a real opener program.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "eng/platform/Device.h"
#include "eng/platform/TempDir.h"

namespace {

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        device().resetForTests();
        // The value is copied because a later setenv may invalidate the pointer from getenv. The
        // flag tells an unset variable from an empty one, so that TearDown can restore either.
        if (const char* lang = std::getenv("LANG")) m_lang = lang, m_hadLang = true;
    }
    void TearDown() override {
        device().resetForTests();
        m_hadLang ? setenv("LANG", m_lang.c_str(), 1) : unsetenv("LANG");
    }
    static eng::Device& device() { return eng::Device::instance(); }

    std::string m_lang;
    bool m_hadLang = false;
};

TEST_F(DeviceTest, LanguageComesFromTheOverrideThenLang) {
    struct Case {
        const char* lang;  // nullptr: unset
        const char* expected;
    };
    // The code ends at the first underscore, hyphen, dot or at sign and is lower-cased. C, POSIX
    // and text that does not start as a language code all give "en", while "in" is passed on
    // unchanged.
    const std::vector<Case> cases = {
        {"ko_KR.UTF-8", "ko"}, {"de_DE", "de"},      {"FR", "fr"},    {"in_ID.UTF-8", "in"},
        {"pt-BR", "pt"},       {"en_US@euro", "en"}, {"C", "en"},     {"POSIX", "en"},
        {"C.UTF-8", "en"},     {"", "en"},           {nullptr, "en"}, {"1x", "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang ? c.lang : "(unset)");
        c.lang ? setenv("LANG", c.lang, 1) : unsetenv("LANG");
        EXPECT_EQ(device().getLanguageCode(), c.expected);
    }

    setenv("LANG", "ko_KR.UTF-8", 1);
    EXPECT_TRUE(device().setLanguageOverride("de"));
    EXPECT_EQ(device().getLanguageCode(), "de");
    // A refused override returns false and leaves the earlier one in force.
    EXPECT_FALSE(device().setLanguageOverride("german"));
    EXPECT_EQ(device().getLanguageCode(), "de");
    EXPECT_TRUE(device().setLanguageOverride(""));
    EXPECT_EQ(device().getLanguageCode(), "ko");
}

TEST_F(DeviceTest, RegionComesWithItsLanguage) {
    struct Case {
        const char* code;
        const char* region;
    };
    // A region is exactly two letters after the separator, returned in lower case: "pt_BRA" and
    // "pt_B" have none. A charset after a dot is not a region.
    const std::vector<Case> cases = {
        {"pt_BR.UTF-8", "br"}, {"zh-tw", "tw"},  {"zh_HK@x", "hk"}, {"pt", ""},
        {"pt_BRA", ""},        {"pt.UTF-8", ""}, {"C.UTF-8", ""},   {"pt_B", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eng::Device::normalizeRegionCode(c.code), c.region) << c.code;

    // An override's region is its own, not the environment's.
    setenv("LANG", "zh_TW.UTF-8", 1);
    EXPECT_EQ(device().getRegionCode(), "tw");
    ASSERT_TRUE(device().setLanguageOverride("zh"));
    EXPECT_EQ(device().getRegionCode(), "");
    ASSERT_TRUE(device().setLanguageOverride("pt-br"));
    EXPECT_EQ(device().getRegionCode(), "br");
    ASSERT_TRUE(device().setLanguageOverride(""));
    EXPECT_EQ(device().getRegionCode(), "tw");
}

TEST_F(DeviceTest, VirtualClockMovesOnlyWithTicksAndJumps) {
    const int64_t start = device().currentTimeMillis();
    EXPECT_EQ(start, eng::Device::kDefaultVirtualEpochMillis);
    // A second read without a tick gives the same time, so reading does not advance the clock.
    EXPECT_EQ(device().currentTimeMillis(), start);

    for (int i = 0; i < 60; ++i)
        device().advanceVirtualTime(1.0f / 60.0f);
    // Sixty steps of a float 1/60 do not add up to exactly one second, hence the tolerance of 1
    // ms.
    EXPECT_NEAR(static_cast<double>(device().currentTimeMillis() - start), 1000.0, 1.0);

    device().advanceWallClock(86400.0);
    // One day is 86,400,000 ms, and the second ticked before stays on top of it.
    EXPECT_NEAR(static_cast<double>(device().currentTimeMillis() - start), 86'401'000.0, 1.0);

    // Bad frame times never move the clock back.
    const int64_t before = device().currentTimeMillis();
    device().advanceVirtualTime(-5.0);
    // NaN needs its own check: added to the running total, it would spoil every later reading.
    device().advanceVirtualTime(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(device().currentTimeMillis(), before);

    // Only the base moves. The second of ticks and the day's jump are kept, so the time is 0 +
    // 86,401,000.
    device().setVirtualEpochMillis(0);
    EXPECT_NEAR(static_cast<double>(device().currentTimeMillis()), 86'401'000.0, 1.0);
}

TEST_F(DeviceTest, WindowReadsTheWallClockPlusTheJump) {
    device().setWindowed(true);
    device().advanceWallClock(3600.0);
    const int64_t wall = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    // The jump of 3600 s is 3,600,000 ms. The two clocks are read at slightly different moments,
    // so five seconds of slack are allowed for a slow machine.
    EXPECT_NEAR(static_cast<double>(device().currentTimeMillis() - wall), 3'600'000.0, 5'000.0);
}

TEST_F(DeviceTest, RequestsToTheActivityAreRecordedInOrder) {
    device().openUrl("https://example.org/terms");
    device().shareText("\nplay with me\nhttps://example.org/store");
    device().sendEmail("support@example.org", "< Vellora > Support Mail");

    using Kind = eng::Device::Request::Kind;
    const auto& r = device().requests();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].kind, Kind::OpenUrl);
    EXPECT_EQ(r[0].text, "https://example.org/terms");
    EXPECT_EQ(r[1].kind, Kind::ShareText);
    EXPECT_EQ(r[1].text, "\nplay with me\nhttps://example.org/store");
    EXPECT_EQ(r[2].kind, Kind::SendEmail);
    EXPECT_EQ(r[2].text, "support@example.org");
    EXPECT_EQ(r[2].subject, "< Vellora > Support Mail");
}

}  // namespace

TEST_F(DeviceTest, AWindowHandsAWebAddressToTheOpenerAsItStandsWithoutAShell) {
    eng::TempDir dir("vellora-open");
    ASSERT_TRUE(dir.ok());
    // A stand-in opener first on the path: it writes the arguments it was given.
    const std::string seen = dir / "seen";
    {
        std::ofstream opener(dir / "xdg-open");
        opener << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << seen << "'\n";
    }
    // Without the execute bit the script could not be started as a program.
    chmod((dir / "xdg-open").c_str(), 0755);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.path() + ":" + path).c_str(), 1);

    // A shell would end the command at the ampersand and run the part in $( ), which creates the
    // file "owned". The space would also split the address into two arguments.
    const std::string address = "https://example.org/?a=1&b=$(touch " + (dir / "owned") + ")";
    device().setWindowed(true);
    device().openUrl(address);
    std::string lines;
    // The opener is a separate process that writes when it gets to it, so the file is polled for
    // up to 200 * 10 ms = 2 s.
    for (int i = 0; i < 200 && lines.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(seen);
        lines.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // Half-written output is thrown away until a second newline is there. With no newline at
        // all, npos + 1 wraps to 0 and the inner search is simply repeated, with the same result.
        if (lines.find('\n', lines.find('\n') + 1) == std::string::npos) lines.clear();
    }
    // Restored here because TearDown only looks after LANG.
    setenv("PATH", path.c_str(), 1);
    // The first line is the argument count: the whole address, space included, arrived as one
    // argument.
    EXPECT_EQ(lines, "1\n" + address + "\n");
    EXPECT_FALSE(std::ifstream(dir / "owned").good()) << "nothing ran the address as a command";
}
