/*
 * Checks the simulated ad, analytics and share services, together with the settings text that
 * steers them. A test puts its settings in place, calls the service and advances the engine frame
 * by frame, then compares the calls received by a listener or application and the lines written to
 * a log. Time is counted in frames of 1/60 s, so latencies and trips have exact frame numbers. The
 * services hold global state, which is why they are reset between tests and between cases that
 * need other settings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "eng/core/Application.h"
#include "eng/core/Engine.h"
#include "eng/platform/Device.h"
#include "eng/testkit/Harness.h"
#include "fixtures/startup/SimConf.h"
#include "sdk/activity/Activity.h"
#include "sdk/admob/AdMob.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/sim/SimSettings.h"

namespace {

using Lines = std::vector<std::string>;

TEST(SimSettingsTest, EachLineIsReadOrRefusedWithItsReason) {
    struct Case {
        const char* text;
        const char* key;
        const char* value;  // what the key reads afterwards
        Lines problems;
    };
    const Case cases[] = {
        {"", "ads.rewarded", "watched", {}},
        {"ads.rewarded = skipped   # the player closes it\n", "ads.rewarded", "skipped", {}},
        {"ads.rewarded=nofill\r\n", "ads.rewarded", "nofill", {}},
        {"# ads.rewarded = nofill\n\n   \n", "ads.rewarded", "watched", {}},
        {"ads.latency = 2.5", "ads.latency", "2.5", {}},
        {"ads.latency = -1\n",
         "ads.latency",
         "0.5",
         {"sim.conf:1: ads.latency must be a number from 0 to 60"}},
        {"ads.latency = soon\n",
         "ads.latency",
         "0.5",
         {"sim.conf:1: ads.latency must be a number from 0 to 60"}},
        {"\nads.reward_twice = yes\n",
         "ads.reward_twice",
         "0",
         {"sim.conf:2: ads.reward_twice must be 0 or 1"}},
        {"ads.rewarded = maybe\n",
         "ads.rewarded",
         "watched",
         {"sim.conf:1: ads.rewarded must be one of watched|skipped|nofill"}},
        {"ads.rewardd = skipped\nads.trip = 3\n", "ads.trip", "3", {"sim.conf:1: unknown key ads.rewardd"}},
        {"rewarded skipped\n", "ads.rewarded", "watched", {"sim.conf:1: not a key = value line"}},
        {"activity.share = cancelled\n", "activity.share", "cancelled", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const sdk::sim::Settings settings =
            sdk::sim::Settings::Parse(c.text, sdk::sim::SimKeys(), "sim.conf");
        EXPECT_EQ(settings.Text(c.key), c.value);
        EXPECT_EQ(settings.Problems(), c.problems);
    }
}

// An application that notes the frames of its trips to the background.
class TripApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { trips.push_back("away " + Frame()); }
    void applicationWillEnterForeground() override { trips.push_back("back " + Frame()); }
    Lines trips;
    // Advanced by the test and not by the application itself. A test that runs frames in another
    // way leaves it at 0, and its trips are then labelled 0.
    int tick = 0;

private:
    std::string Frame() const { return std::to_string(tick); }
};

// What the plug-in reported to its listener, and from which thread.
class ListenerLog : public sdk::admob::Listener {
public:
    // The reports arrive on the plug-in's thread while the test reads them from its own, so each
    // is turned into one line of text and stored under the mutex.
    void adViewDidReceiveAd(const std::string& name) override { Add("fill " + name); }
    void adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& why) override {
        Add("fail " + name + " (" + why + ")");
    }
    void reward(const std::string& name, const std::string& currency, int amount) override {
        Add("reward " + name + " " + currency + " " + std::to_string(amount));
    }
    // Returns a copy made under the lock, so the caller can compare or trim it while further
    // reports arrive.
    Lines Reports() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports;
    }
    // Sticky: a single report on the test's thread sets it for the rest of the test. It is atomic
    // because the tests read it without the lock.
    std::atomic<bool> onMainThread{false};
    // Captured at construction, so the log has to be created on the thread that runs the engine.
    std::thread::id mainThread = std::this_thread::get_id();

private:
    void Add(const std::string& line) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (std::this_thread::get_id() == mainThread) onMainThread = true;
        m_reports.push_back(line);
    }
    std::mutex m_mutex;
    Lines m_reports;
};

class AdSimulatorTest : public ::testing::Test {
protected:
    AdSimulatorTest() {
        // Reset comes first, so that nothing left by an earlier test is active when the
        // application launches.
        sdk::admob::resetForTests();
        harness.launch(app);
        harness.runEmptyScene();
    }
    // This body runs before the members are destroyed, so the plug-in is reset while the listener
    // it was given still exists.
    ~AdSimulatorTest() override { sdk::admob::resetForTests(); }

    void Use(const std::string& conf) {
        UseSimConf(conf);
        sdk::admob::setListener(&listener);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the tick, so a callback during the first frame after a reset to 0 is
            // labelled 1.
            ++app.tick;
            harness.engine().tick();
        }
    }
    // Frames until the placement is loaded; how many it took, or -1.
    int LoadFrames(const std::string& name, int limit = 120) {
        sdk::admob::cache(name);
        // Availability is checked before a frame is run, so a placement that is already loaded
        // gives 0. The default limit allows 120 frames, or 2 s, before the answer is -1.
        for (int frames = 0; frames <= limit; Frames(1), ++frames)
            if (sdk::admob::isAvailable(name)) return frames;
        return -1;
    }

    eng::testkit::Harness harness;
    TripApp app;
    ListenerLog listener;
};

TEST_F(AdSimulatorTest, APlacementFillsAfterItsLatencyOnTheSdksThread) {
    Use("ads.autocache = 0\nads.latency = 0.25\nads.top_banner = nofill\n");
    // 0.25 s at 60 frames a second is 15 frames. The banner is set to nofill and so never becomes
    // available within the limit.
    EXPECT_EQ(LoadFrames("rewarded"), 15);
    EXPECT_EQ(LoadFrames("top_banner"), -1);
    EXPECT_EQ(listener.Reports(), (Lines{"fill rewarded", "fail top_banner (no fill)"}));
    EXPECT_FALSE(listener.onMainThread);
    // A second request while loaded asks for nothing.
    sdk::admob::cache("rewarded");
    // 30 frames are twice the latency, so a second fill would have been reported by now.
    Frames(30);
    EXPECT_EQ(listener.Reports().size(), 2u);
}

TEST_F(AdSimulatorTest, AFullScreenShowTripsToTheBackgroundAndEndsAsConfigured) {
    struct Case {
        const char* conf;
        const char* placement;
        Lines reports;  // after the fill
        Lines trips;
    };
    // Shown on frame 0 of the count; a trip of 0.5 s is 30 frames.
    const Case cases[] = {
        {"ads.trip = 0.5\n", "rewarded", {"reward rewarded coin 1"}, {"away 1", "back 30"}},
        {"ads.trip = 0.5\nads.rewarded = skipped\n", "rewarded", {}, {"away 1", "back 30"}},
        {"ads.trip = 0.5\nads.reward_twice = 1\n",
         "rewarded",
         {"reward rewarded coin 1", "reward rewarded coin 1"},
         {"away 1", "back 30"}},
        {"ads.trip = 0.5\nads.reward_wrong_name = 1\n",
         "rewarded",
         {"reward Rewarded coin 1"},
         {"away 1", "back 30"}},
        {"ads.trip = 0.5\n", "result_inters", {}, {"away 1", "back 30"}},
        {"ads.show_fails = 1\n", "rewarded", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conf);
        sdk::admob::resetForTests();
        // Loading by itself is off, so a used-up placement stays unavailable at the end of the
        // count. With it on, the default latency of 0.5 s after a return on frame 30 would have it
        // loaded again by frame 60.
        Use(std::string("ads.autocache = 0\n") + c.conf);
        ASSERT_GE(LoadFrames(c.placement), 0);
        // The listener serves all the cases, so its list still holds earlier reports as well as
        // this fill. Cutting off that many from the front leaves what the show caused.
        const size_t filled = listener.Reports().size();
        app.trips.clear();
        app.tick = 0;
        sdk::admob::show(c.placement);
        // 1.5 s, three times the length of the trip, so a late or repeated report would still be
        // caught.
        Frames(90);
        Lines reports = listener.Reports();
        reports.erase(reports.begin(), reports.begin() + static_cast<long>(filled));
        EXPECT_EQ(reports, c.reports);
        EXPECT_EQ(app.trips, c.trips);
        EXPECT_FALSE(listener.onMainThread);
        // A shown advertisement is used up; one that was not presented stays.
        EXPECT_EQ(sdk::admob::isAvailable(c.placement), c.trips.empty());
    }
}

TEST_F(AdSimulatorTest, TheSdkLoadsEveryPlacementItselfAndAgainAfterAShow) {
    Use("ads.trip = 0.5\n");
    // 30 frames match the default latency of 0.5 s, so the placements are filled without a call to
    // cache.
    Frames(30);
    for (const char* name : {"top_banner", "resume_inters", "result_inters", "rewarded"})
        EXPECT_TRUE(sdk::admob::isAvailable(name)) << name;
    sdk::admob::show("rewarded");
    // The trip ends on the 30th frame and the new load only starts then. Another 30 frames of
    // latency follow before the placement is available again.
    Frames(30);
    EXPECT_FALSE(sdk::admob::isAvailable("rewarded")) << "used up";
    Frames(30);
    EXPECT_TRUE(sdk::admob::isAvailable("rewarded")) << "loaded again 0.5 s after the return";
    // Kept in a local variable because count needs both iterators from the same list. The two
    // preloads are the one at the start and the one after the show.
    Lines lines = sdk::admob::log().lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "preload rewarded"), 2);
}

TEST_F(AdSimulatorTest, TheLogFileCarriesTheLoopTimeOfEachLine) {
    Use("ads.autocache = 0\nads.latency = 0.5\n");
    // Six frames put the loop at 0.100 s when the request is made; with 0.5 s of latency the fill
    // is logged at 0.600.
    Frames(6);
    LoadFrames("rewarded");
    // This placement was never requested and automatic loading is off, so the show has to be
    // refused and logged as not loaded.
    sdk::admob::show("top_banner");
    const std::string text = SimLogText("ads.log");
    EXPECT_NE(text.find(" init\n"), std::string::npos) << text;
    EXPECT_NE(text.find("0.100 cache rewarded\n"), std::string::npos) << text;
    EXPECT_NE(text.find("0.600 fill rewarded\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" not loaded top_banner\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("player"), std::string::npos);
}

TEST(AnalyticsSimulatorTest, EveryCallIsOneJsonObjectOnItsOwnLine) {
    eng::testkit::Harness harness;
    sdk::analytics::resetForTests();
    sdk::analytics::init();
    sdk::analytics::logEvent("level_play", {{"level_name", "play_00001"}, {"value", "1"}});
    // Quotes, a line break and a backslash must be escaped; a raw line break would split the
    // object over two lines of the file.
    sdk::analytics::logEvent("odd \"name\"", {{"line\nbreak", "back\\slash"}});
    sdk::analytics::setCurrentScreen("game", "");
    // The file is read after this reset, so the reset must leave the written lines in place. No
    // frame has run, hence a time of 0.0 throughout.
    sdk::analytics::resetForTests();
    EXPECT_EQ(
        SimLogText("analytics.jsonl"),
        "{\"t\":0.0,\"call\":\"init\"}\n"
        "{\"t\":0.0,\"call\":\"event\",\"name\":\"level_play\",\"params\":{\"level_name\":\"play_00001\","
        "\"value\":\"1\"}}\n"
        "{\"t\":0.0,\"call\":\"event\",\"name\":\"odd \\\"name\\\"\",\"params\":{\"line\\nbreak\":"
        "\"back\\\\slash\"}}\n"
        "{\"t\":0.0,\"call\":\"screen\",\"name\":\"game\",\"class\":\"\"}\n");
}

TEST(ActivitySimulatorTest, TheShareSheetTripsToTheBackgroundAndReportsItsOutcome) {
    for (const char* outcome : {"shared", "cancelled"}) {
        SCOPED_TRACE(outcome);
        eng::testkit::Harness harness;
        TripApp app;
        harness.launch(app);
        harness.runEmptyScene();
        sdk::activity::resetForTests();
        // Creating the file does not create its directory, so this has to come first.
        std::filesystem::create_directories(sdk::sim::simDir());
        // The stream is a temporary that closes at the end of the statement, so the settings are
        // completely written before install is called.
        std::ofstream(sdk::sim::simDir() + "sim.conf")
            << "activity.share = " << outcome << "\nactivity.trip = 2\n";
        sdk::activity::install();
        eng::Device::instance().shareText("\nCome and play\nhttps://example.org/app");
        // Opened while the share is still under way: its line falls between the start of the share
        // and the outcome, which is logged last, after the return.
        eng::Device::instance().openUrl("https://example.org/terms");
        harness.runFrames(1);
        EXPECT_EQ(app.trips, Lines{"away 0"});
        // With the frame before it this makes 119, one short of the 120 that a 2 s trip takes, so
        // the application must still be away.
        harness.runFrames(118);
        EXPECT_EQ(app.trips.size(), 1u);
        harness.runFrames(1);
        EXPECT_EQ(app.trips, (Lines{"away 0", "back 0"})) << "back on frame 120: 2 s of 1/60 s";
        EXPECT_EQ(sdk::activity::log().lines(),
                  (Lines{"install share=" + std::string(outcome) + " trip=2 reminder_unit=86400",
                         "share \"\\nCome and play\\nhttps://example.org/app\"",
                         "open url https://example.org/terms", "share " + std::string(outcome)}));
        // Resets the service while this round's application and harness still exist; both are
        // destroyed at the end of the loop body.
        sdk::activity::resetForTests();
    }
}

}  // namespace
