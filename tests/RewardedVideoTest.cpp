/*
 * Checks that a watched video's reward opens the right popup, once, on the main thread. The
 * dispatch tests put a reward in debt through the access struct, report it to the front, and
 * compare the popups that then appear in the fakes' log. Reports made on another thread must leave
 * that log untouched until a frame is run. The last test plays the whole path through the UI dump,
 * taps and the simulator's settings. The front and the popup system are reached as singletons, so
 * the cases close popups and clear logs between rounds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/Trace.h"
#include "drive/AWUIDump.h"
#include "eng/platform/Bridge.h"
#include "fixtures/board/StageInPlay.h"
#include "fixtures/startup/FakePopups.h"
#include "fixtures/startup/SimConf.h"
#include "fixtures/startup/StartedGame.h"
#include "fixtures/ui/PopupLines.h"
#include "platform/AWPlugin_AdMob.h"
#include "popups/lobby/AWPopupFlyGold.h"
#include "sdk/admob/AdMob.h"
#include "tables/GameData.h"

// What a test may do to the front beyond its public face.
struct AWPlugin_AdMobTestAccess {
    // A video of this type was shown and owes its reward.
    static void Owe(AWPlugin_AdMob& front, RewardType type) {
        // The order matters: the capture fixes the type just chosen as the one owed, and a later
        // SetRewardType no longer changes that debt.
        front.SetRewardType(type);
        front.CaptureRewardType();
    }
    static bool Owed(const AWPlugin_AdMob& front) { return front.m_bRewardOwed; }
};

namespace {

using Lines = std::vector<std::string>;
using Access = AWPlugin_AdMobTestAccess;

// The popups opened (Opened(PopupType::FlyGold)) after the case's own set-up.
Lines OpensSince(const FakePopups& fakes, size_t from) {
    // Starting at from leaves out the popups a case opened as its own set-up. The rfind at
    // position 0 is a prefix test, so log entries that do not begin with "open " are dropped.
    Lines opens;
    for (size_t i = from; i < fakes.log.size(); ++i)
        if (fakes.log[i].rfind("open ", 0) == 0) opens.push_back(fakes.log[i]);
    return opens;
}

// The reward popup is opened with the type of the video that paid.
int Param(RewardType type) { return static_cast<int>(type); }

// One row of a dispatch table. The field closes has a default, so rows that close nothing can
// leave it out.
struct DispatchCase {
    const char* what;
    RewardType type;
    // Popups open before the reward comes.
    std::vector<PopupType> open;
    // The whole list expected, in order. An empty list means the reward must open nothing.
    Lines opens;
    // Popups the reward closes.
    std::vector<PopupType> closes = {};
};

// Needs a launched game and live fakes, because it works on the singletons and reads the results
// from the fakes' log.
void RunDispatchCases(const std::vector<DispatchCase>& cases, FakePopups& fakes) {
    AWPlugin_AdMob* front = AWPlugin_AdMob::Instance();
    AWPopupSystem* popups = AWPopupSystem::Instance();
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows share one game. Without this, the InClear popup opened for the result coin would
        // still be open at the later row that expects no result booster without it.
        popups->CloseAll();
        for (PopupType type : c.open)
            popups->OpenEx(type, 0);
        // Taken after the set-up popups are open, so that they do not count as opened by the
        // reward.
        const size_t from = fakes.log.size();
        Access::Owe(*front, c.type);
        front->OnCallBack_Rewarded();
        EXPECT_EQ(OpensSince(fakes, from), c.opens);
        for (PopupType type : c.closes)
            EXPECT_FALSE(popups->IsOpen(type)) << static_cast<int>(type);
        // Checked for rows that pay nothing as well: a debt left standing could be paid by the
        // report of some later video.
        EXPECT_FALSE(Access::Owed(*front)) << "one reward per video, granted or not";
    }
}

// On the map the balloon types open nothing, the two result types need the InClear popup open, and
// the daily double also closes the popup it came from.
TEST(RewardDispatchTest, OnTheStageMapEachTypePaysWhereItsConditionHolds) {
    StartedGame game;
    ASSERT_TRUE(game.LaunchToMap());
    FakePopups fakes;
    const std::vector<DispatchCase> cases = {
        {"map video on the map",
         RewardType::MapVideo,
         {},
         {Opened(PopupType::FlyGold, AWPopupFlyGold::kMapVideo)}},
        {"daily double closes the daily popup",
         RewardType::DailyDouble,
         {PopupType::Daily},
         {Opened(PopupType::FlyGold, AWPopupFlyGold::kDailyDouble)},
         {PopupType::Daily}},
        {"the unused type pays nothing", RewardType::Unused, {}, {}},
        {"result coin without the result", RewardType::ResultCoin, {}, {}},
        {"result coin over the result",
         RewardType::ResultCoin,
         {PopupType::InClear},
         {Opened(PopupType::FlyGold, AWPopupFlyGold::kResultGold)}},
        {"free gold", RewardType::FreeGold, {}, {Opened(PopupType::FlyGold, AWPopupFlyGold::kShopGold)}},
        {"failed-stage retry prize",
         RewardType::FailedRetry,
         {},
         {Opened(PopupType::Reward, Param(RewardType::FailedRetry))}},
        {"first balloon on the map", RewardType::BalloonFirst, {}, {}},
        {"second balloon on the map", RewardType::BalloonSecond, {}, {}},
        {"third balloon on the map", RewardType::BalloonThird, {}, {}},
        {"result booster without the result", RewardType::ResultItem, {}, {}},
        {"result booster over the result",
         RewardType::ResultItem,
         {PopupType::InClear},
         {Opened(PopupType::Reward, Param(RewardType::ResultItem))}},
        {"the balloon's unset type 10", static_cast<RewardType>(10), {}, {}},
        {"a type far out of range", static_cast<RewardType>(1234), {}, {}},
    };
    // The last two rows cast numbers into the enum. They must open nothing and still clear the
    // debt, like any other type whose condition fails.
    RunDispatchCases(cases, fakes);
}

TEST(RewardDispatchTest, InAStageTheBalloonTypesPayAndTheMapsDoesNot) {
    StageInPlay stage;
    ASSERT_TRUE(stage.Ready());
    // The test makes no move, so the goal of 50 stays unmet and the stage is still in play for
    // every row.
    ASSERT_TRUE(stage.Start(play::PatternGrid({}, "moves 20 0 0\ngoal Red 50\n")));
    const std::vector<DispatchCase> cases = {
        {"map video in a stage", RewardType::MapVideo, {}, {}},
        {"balloon item box",
         RewardType::BalloonFirst,
         {},
         {Opened(PopupType::Reward, Param(RewardType::BalloonFirst))}},
        {"balloon second item box",
         RewardType::BalloonSecond,
         {},
         {Opened(PopupType::Reward, Param(RewardType::BalloonSecond))}},
        {"balloon bonus",
         RewardType::BalloonThird,
         {},
         {Opened(PopupType::Reward, Param(RewardType::BalloonThird))}},
    };
    // The stage fixture brings its own fakes, so the test makes none.
    RunDispatchCases(cases, *stage.fakes);
}

TEST(RewardDispatchTest, AVideoPaysOnceAndWhatItWasShownFor) {
    StartedGame game;
    ASSERT_TRUE(game.LaunchToMap());
    FakePopups fakes;
    AWPlugin_AdMob* front = AWPlugin_AdMob::Instance();

    // Nothing has been captured in this test yet, so the report must find no debt to pay.
    front->OnCallBack_Rewarded();
    EXPECT_TRUE(fakes.log.empty()) << "no video was shown";

    // One capture and two reports: the exact comparison of the log fails if the second report
    // opens anything.
    Access::Owe(*front, RewardType::FreeGold);
    front->OnCallBack_Rewarded();
    front->OnCallBack_Rewarded();
    EXPECT_EQ(fakes.log, Lines{Opened(PopupType::FlyGold, AWPopupFlyGold::kShopGold)})
        << "a second report of one video";

    // Closing comes before clearing, so that whatever the closing logs is not part of the exact
    // comparison below.
    game.Popups()->CloseAll();
    fakes.log.clear();
    Access::Owe(*front, RewardType::MapVideo);
    front->SetRewardType(RewardType::FreeGold);  // another popup chose while the video ran
    front->OnCallBack_Rewarded();
    // MapVideo was captured before FreeGold was chosen, so MapVideo is what pays.
    EXPECT_EQ(fakes.log, Lines{Opened(PopupType::FlyGold, AWPopupFlyGold::kMapVideo)});
}

TEST(RewardDispatchTest, TheListenerPassesOnlyTheRewardedPlacementToTheMainThread) {
    StartedGame game;
    ASSERT_TRUE(game.LaunchToMap());
    FakePopups fakes;
    AWPlugin_AdMob* front = AWPlugin_AdMob::Instance();
    sdk::admob::Listener* listener = sdk::admob::listener();
    ASSERT_NE(listener, nullptr);
    // The placement name must match exactly: a capital letter, a trailing space or another
    // placement pays nothing. The valid name comes last.
    for (const char* name : {"Rewarded", "rewarded ", "resume_inters", "rewarded"}) {
        SCOPED_TRACE(name);
        game.Popups()->CloseAll();
        fakes.log.clear();
        // Owed afresh in every round, so an empty log is due to the name and not to a missing
        // debt.
        Access::Owe(*front, RewardType::FreeGold);
        // The join makes sure the report has been delivered in full before the log is read, and
        // keeps the two threads from touching the log at once.
        std::thread([&] { listener->reward(name, "coin", 1); }).join();
        EXPECT_TRUE(fakes.log.empty()) << "nothing runs on the reporting thread";
        game.harness.runFrames(1);
        EXPECT_EQ(fakes.log, std::string(name) == "rewarded"
                                 ? Lines{Opened(PopupType::FlyGold, AWPopupFlyGold::kShopGold)}
                                 : Lines{});
    }
}

TEST(RewardDispatchTest, TheActivityBackEndsReportsReachTheMainThreadToo) {
    StartedGame game;
    ASSERT_TRUE(game.LaunchToMap());
    FakePopups fakes;
    AWPlugin_AdMob* front = AWPlugin_AdMob::Instance();
    front->m_bJavaMode = true;
    front->SetRewardType(RewardType::FreeGold);
    // The debt is not set through the access struct here, so Show_rewarded itself has to capture
    // FreeGold for the reward at the end to be paid.
    front->Show_rewarded();
    ASSERT_FALSE(game.harness.bridgeCalls().empty());
    EXPECT_EQ(game.harness.bridgeCalls().back().methodName, "Show_Reward_Ads");
    // All four reports are made before a frame runs. The log must stay empty until then, and one
    // frame must be enough to deliver them all.
    std::thread([] {
        AWPlugin_AdMob_OnRewardedReady(1);
        AWPlugin_AdMob_OnResultReady(1);
        AWPlugin_AdMob_OnResumeReady(2);
        AWPlugin_AdMob_OnRewardedWatched();
    }).join();
    EXPECT_TRUE(fakes.log.empty());
    game.harness.runFrames(1);
    EXPECT_EQ(fakes.log, Lines{Opened(PopupType::FlyGold, AWPopupFlyGold::kShopGold)});
    EXPECT_TRUE(front->m_bRewardReady);
    EXPECT_TRUE(front->m_bRewardAnswered);
    EXPECT_TRUE(front->m_bResultReady);
    EXPECT_FALSE(front->m_bResumeReady) << "only 1 means ready";
    // Put back because the front outlives this test.
    front->m_bJavaMode = false;
}

// The centre of a control the UI dump lists, as "tap x y" would take it; false when it is not listed.
bool DumpedCentre(const std::string& id, eng::Vec2& centre) {
    std::istringstream dump(AWDumpUI());
    std::string line;
    while (std::getline(dump, line)) {
        // A line such as "node button-video 360 900" gives the centre x 360, y 900. Lines with
        // fewer than two words fail the extraction and are skipped.
        std::istringstream words(line);
        std::string kind, name;
        // A listed control whose numbers cannot be read also gives false, and centre may have been
        // changed by then, so it is of use only after true.
        if (words >> kind >> name && kind == "node" && name == id)
            return static_cast<bool>(words >> centre.x >> centre.y);
    }
    return false;
}

// The whole road on the map as a player takes it: the video button found in
// the UI dump and tapped, the simulator's video with its trip to the
// background, the reward back on the main thread, the button gone once paid.
TEST(RewardedVideoTest, TheMapVideoPaysOnceWhenWatchedAndNeverOtherwise) {
    struct Case {
        const char* conf;
        int taps;  // one second apart
        int paid;
        // Times the game goes to the background and comes back. A skipped video makes the trip
        // without paying; with no fill or a failed show there is no trip at all.
        int trips;
    };
    const Case cases[] = {
        {"ads.rewarded = watched\n", 1, 1, 1},
        {"ads.rewarded = skipped\n", 1, 0, 1},
        {"ads.rewarded = nofill\n", 1, 0, 0},
        {"ads.reward_twice = 1\n", 1, 1, 1},
        {"ads.reward_wrong_name = 1\n", 1, 0, 1},
        {"ads.show_fails = 1\n", 1, 0, 0},
        // Without the SDK's own loading the first tap only asks for a video.
        {"ads.autocache = 0\n", 1, 0, 0},
        {"ads.autocache = 0\n", 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.conf) + " taps " + std::to_string(c.taps));
        StartedGame game;
        {
            // Saved before the launch, so that the game starts with this progress and shows the
            // button.
            GameData saved;
            saved.m_nProgress[0] = 15;  // the video button's stage
            ASSERT_TRUE(saved.SaveData_PlayerPrefs());
        }
        WriteSimConf(c.conf);
        ASSERT_TRUE(game.LaunchToMap());
        FakePopups fakes;
        game.Popups()->CloseAll();
        game.harness.advance(0.5);
        std::mutex mutex;
        std::vector<std::thread::id> dispatchThreads;
        // This sink replaces the one that fills game.trace, so it must go on adding every line or
        // the background and foreground counts below would miss them. The lock is there because
        // lines may come from more than one thread.
        vellora::setTraceSink([&](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex);
            game.trace.push_back(line);
            if (line == "admob reward dispatched: type 0")
                dispatchThreads.push_back(std::this_thread::get_id());
        });
        // The button is looked up again before each tap. In the row with two taps the first asks
        // for a video and the second, a second later, shows it.
        for (int tap = 0; tap < c.taps; ++tap) {
            eng::Vec2 button;
            ASSERT_TRUE(DumpedCentre("button-video", button)) << AWDumpUI();
            game.harness.tap(button);
            game.harness.advance(1.0);
        }
        // Leaves time for a late or repeated report to arrive before the payments are counted.
        game.harness.advance(1.5);
        int paid = 0;
        for (const std::string& line : fakes.log)
            paid += line == Opened(PopupType::FlyGold) ? 1 : 0;
        EXPECT_EQ(paid, c.paid);
        EXPECT_EQ(game.Count("background"), c.trips);
        EXPECT_EQ(game.Count("foreground"), c.trips);
        // Counts dispatches as well as popups, so a second report that was dispatched but opened
        // nothing would still be noticed.
        EXPECT_EQ(dispatchThreads.size(), static_cast<size_t>(c.paid));
        for (const std::thread::id& id : dispatchThreads)
            EXPECT_EQ(id, std::this_thread::get_id()) << "dispatched on the main thread";
        // The return to the foreground may have opened the daily reward over the map.
        game.Popups()->CloseAll();
        game.harness.advance(0.5);
        eng::Vec2 button;
        EXPECT_EQ(DumpedCentre("button-video", button), c.paid == 0) << "hidden once paid";
        // The sink set above refers to mutex and dispatchThreads, which are destroyed before game.
        // It is replaced here so that a line traced while the game shuts down does not reach them.
        vellora::setTraceSink([&game](const std::string& line) { game.trace.push_back(line); });
    }
}

}  // namespace
