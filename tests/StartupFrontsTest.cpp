/*
 * Drives the AdMob and Analytics fronts and compares the text lines recorded on the SDK side with
 * the expected calls. Some tests start a whole game through StartedGame, while others call a front
 * alone. The recorded lines and the front instances are shared by the whole program, so a test
 * that measures its own calls resets or clears the log first, and one that brings up a front
 * itself releases it at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eng/testkit/Harness.h"
#include "fixtures/startup/FakePopups.h"
#include "fixtures/startup/StartedGame.h"
#include "platform/AWPlugin_AdMob.h"
#include "platform/AWPlugin_Analytics.h"
#include "sdk/admob/AdMob.h"
#include "sdk/analytics/Analytics.h"

namespace {

using Lines = std::vector<std::string>;

TEST(StartupFrontsTest, TheStartTalksToThePlugInsInItsOrder) {
    StartedGame game;
    ASSERT_TRUE(game.Launch());
    EXPECT_EQ(sdk::admob::log().lines().front(), "init");
    // Launch alone reaches only the ad SDK. Analytics gets its init in the second stage, so this
    // must be read before the run below sets m_bStartDone.
    EXPECT_TRUE(sdk::analytics::log().lines().empty());
    ASSERT_TRUE(game.harness.runUntil([&] { return game.Manager()->m_bStartDone; }, 10));
    // The SDK asks for its four placements itself at its start.
    EXPECT_EQ(sdk::admob::log().lines(), (Lines{"init", "preload top_banner", "preload resume_inters",
                                                "preload result_inters", "preload rewarded", "listener"}));
    EXPECT_EQ(sdk::analytics::log().lines(), Lines{"init"});
    EXPECT_EQ(AWPlugin_AdMob::Instance()->m_strBannerJob, "sch_top_banner");
}

TEST(StartupFrontsTest, LevelEventsNameTheStageWithFiveDigits) {
    // The log is global, and the exact comparison below would also count lines left by an earlier
    // test.
    sdk::analytics::resetForTests();
    AWPlugin_Analytics* analytics = AWPlugin_Analytics::Instance();
    // The stage number is padded with zeros to five digits: 1 gives 00001, while 10001 already
    // fills them. The recorded value stays 1 whatever the further arguments are.
    analytics->LogEvent_Play(1, 7);
    analytics->LogEvent_Clear(123, 2, 9);
    analytics->LogEvent_Fail(4567, 1, 1);
    // Of the three star calls only the one with 3 leaves a line, as a level_clear named star3. The
    // 0 and the 4 leave none, and neither does the score call further down.
    analytics->LogEvent_Star(1, 3);
    analytics->LogEvent_Star(1, 0);
    analytics->LogEvent_Star(1, 4);
    analytics->LogEvent_Play(10001, 1);
    analytics->LogEvent_Score(1, 900);
    analytics->LogScreen("lobby");
    EXPECT_EQ(sdk::analytics::log().lines(), (Lines{
                                                 "event level_play level_name=play_00001 value=1",
                                                 "event level_clear level_name=clear_00123 value=1",
                                                 "event level_fail level_name=fail_04567 value=1",
                                                 "event level_clear level_name=star3_00001 value=1",
                                                 "event level_play level_name=play_10001 value=1",
                                                 "screen lobby",
                                             }));
    AWPlugin_Analytics::release();
}

class AdFrontTest : public ::testing::Test {
protected:
    // No manager node adopts the front here, so the fixture holds its own reference. The harness
    // is a member and therefore exists before SetUp and until after TearDown, so release() still
    // runs with the engine alive.
    void SetUp() override {
        sdk::admob::resetForTests();
        ads = AWPlugin_AdMob::create_mgr();
        ads->retain();
    }
    void TearDown() override { AWPlugin_AdMob::release(); }

    eng::testkit::Harness harness;
    AWPlugin_AdMob* ads = nullptr;
};

TEST_F(AdFrontTest, APlacementIsCachedWheneverItIsMissingAndOnceWhileItIsThere) {
    // While the placement is missing, each load sends a new request. Once it is available and has
    // been requested, the third load adds no line.
    ads->Load_rewarded(false);
    ads->Load_rewarded(false);
    EXPECT_EQ(sdk::admob::log().lines(), (Lines{"cache rewarded", "cache rewarded"}));
    sdk::admob::setAvailable("rewarded", true);
    ads->Load_rewarded(false);
    ads->Show_rewarded();
    EXPECT_EQ(sdk::admob::log().lines(),
              (Lines{"cache rewarded", "cache rewarded", "show rewarded", "present rewarded"}));

    sdk::admob::log().clear();
    // Available from the outset but never requested: the first load still sends one request, the
    // second none.
    sdk::admob::setAvailable("result_inters", true);
    ads->Load_interstitial_Result(false);
    ads->Load_interstitial_Result(false);
    EXPECT_EQ(sdk::admob::log().lines(), (Lines{"cache result_inters"}));
}

TEST_F(AdFrontTest, AnInterstitialThatIsNotLoadedIsRequestedAndReportedAsNotComing) {
    // A show without a loaded ad returns false and turns into a cache request. m_bResumeShown is
    // set all the same, yet it does not block the successful show that follows.
    EXPECT_FALSE(ads->Show_interstitial_Resume());
    EXPECT_EQ(sdk::admob::log().lines(), (Lines{"cache resume_inters"}));
    EXPECT_TRUE(ads->m_bResumeShown);
    sdk::admob::setAvailable("resume_inters", true);
    EXPECT_TRUE(ads->Show_interstitial_Resume());
    EXPECT_EQ(sdk::admob::log().lines().back(), "present resume_inters");
    ads->m_bAdsActive = false;
    EXPECT_FALSE(ads->Show_interstitial_Result());
    ads->m_bServiceUiFront = true;
    EXPECT_FALSE(ads->Check_interstitial());
}

TEST(StartupFrontsTest, TheBannerIsLeftAloneOnATabletAndHiddenUnderAPopup) {
    struct Case {
        eng::Size frame;
        int dpi;
        bool popupOpen;
        Lines calls;
    };
    // The first two frames measure 4.59 inches and count as phones, the last 9.70 inches and
    // counts as a tablet. An open popup turns the show into a hide; on the tablet even the
    // explicit hide reaches no SDK call.
    const Case cases[] = {
        {{720.f, 1280.f}, 320, false, {"show top_banner", "hide top_banner"}},
        {{720.f, 1280.f}, 320, true, {"hide top_banner", "hide top_banner"}},
        {{1536.f, 2048.f}, 264, false, {}},
    };
    for (const Case& c : cases) {
        eng::testkit::Harness::Options options = StartedGame::Options();
        options.frameSize = c.frame;
        options.dpi = c.dpi;
        StartedGame game(options);
        ASSERT_TRUE(game.LaunchToMap());
        FakePopups fakes;
        if (c.popupOpen) game.Popups()->OpenEx(PopupType::Daily, 0);
        sdk::admob::setAvailable("top_banner", true);
        // The start has already logged "preload top_banner", which the filter below would let
        // through, so the log is emptied after the launch.
        sdk::admob::log().clear();
        AWPlugin_AdMob::Instance()->Show_Banner_Real();
        AWPlugin_AdMob::Instance()->Hide_Banner();
        Lines calls;
        // Keeps the banner's lines except those beginning with "cache", since requests are not
        // what is compared: "hide top_banner" stays, "cache top_banner" is dropped.
        for (const std::string& line : sdk::admob::log().lines())
            if (line.find("top_banner") != std::string::npos && line.rfind("cache", 0) != 0)
                calls.push_back(line);
        EXPECT_EQ(calls, c.calls) << c.frame.width << (c.popupOpen ? " with a popup" : "");
    }
}

}  // namespace
