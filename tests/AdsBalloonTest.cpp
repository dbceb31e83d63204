/*
 * Checks the advertisement balloon of the stage screen: its layout by day and night, the reward it
 * stands for, when it first comes, what a tap does and how it and the banner's pause exclude each
 * other. The fixture starts a stage and sets the progress to 15, then tests call the screen's
 * methods and step time with stage.Frames, 60 frames to the second. What happened is read from the
 * balloon button and its children, from screen members reached through a small access struct, and
 * from the lines in the ad kit's log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/AWGameManager.h"
#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWMissionSystem.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "fixtures/board/PlaySupport.h"
#include "fixtures/board/StageInPlay.h"
#include "fixtures/ui/PopupLines.h"
#include "platform/AWPlugin_AdMob.h"
#include "sdk/admob/AdMob.h"
#include "tables/AWTableStage.h"
#include "tables/GameData.h"
#include "ui/AWUIGame.h"
#include "ui/AWUISystem.h"

// Hands the tests screen members such as the light and the banner pause. It stands outside the
// unnamed namespace, since a type inside would be local to this file and could not be the one a
// class elsewhere names as its friend.
struct AWUIGameBalloonTestAccess {
    static void SetNight(AWUIGame& screen, bool night) { screen.m_bNightSky = night; }
    static eng::Sprite* Light(const AWUIGame& screen) { return screen.m_pAdsLight; }
    static int RewardType(const AWUIGame& screen) { return screen.m_nAdsRewardType; }
    static bool BannerPause(const AWUIGame& screen) { return screen.m_bBannerPause; }
    static eng::Node* Speech(const AWUIGame& screen) { return screen.m_pSpeechBalloon; }
};

namespace {

using Access = AWUIGameBalloonTestAccess;

// A stage in play past the advertisement stage, its goals popup gone.
class AdsBalloonTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(stage.Ready()) << stage.world.harness.lastFailure();
        ASSERT_TRUE(stage.Start(play::PatternGrid({}, "moves 20 0 0\ngoal Red 50\n")));
        ASSERT_NE(Screen(), nullptr);
        // 15 is the progress from which the first balloon comes; the test that tries 14 and 15
        // shows the border.
        Progress(15);
    }
    // Writes to the shared game manager, not to the fixture, so SetUp sets it again for each test.
    // The parameter is a number and hides the fixture's member of the same name.
    static void Progress(int stage) { AWGameManager::Instance()->m_pGameData->m_nProgress[0] = stage; }
    AWUIGame* Screen() const { return stage.boards->m_UIGame; }
    // Asked afresh on each call, because a tap takes the button away and every new balloon
    // replaces the one before.
    eng::Button* Balloon() const { return Screen()->GetAdsBalloon(); }
    // Returns the first direct child of type T that passes the filter, or null; deeper nodes are
    // not searched. Types derived from T match too, so the filter is what tells several sprites on
    // one balloon apart.
    template <typename T>
    static T* Child(const eng::Node* parent, const std::function<bool(const T*)>& which = nullptr) {
        for (eng::Node* child : parent->getChildren())
            if (auto* typed = dynamic_cast<T*>(child); typed && (!which || which(typed))) return typed;
        return nullptr;
    }
    static eng::Sprite* Icon(const eng::Node* balloon, const std::string& frame) {
        return Child<eng::Sprite>(balloon, [&](const eng::Sprite* s) { return s->getFrameName() == frame; });
    }
    // Counts log lines equal to the given text as a whole; a line that merely contains it does not
    // count.
    int Count(const std::string& adsLine) const {
        const std::vector<std::string> lines = sdk::admob::log().lines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), adsLine));
    }

    StageInPlay stage;
};

TEST_F(AdsBalloonTest, EachKindHangsFromItsCornerByNightAndStandsOnItByDay) {
    struct Case {
        eAdsBallon kind;
        bool night;
        const char* frame;
        eng::Vec2 anchor;
        eng::Vec2 offset;  // from (sky width / 2, 0)
        int rewardType;
        eng::Vec2 markAnchor;
        eng::Vec2 lightOffset;
    };
    // The kind decides the reward number, 6, 7 or 8, and the sky decides the rest. An anchor of
    // (1, 1) places the top right corner, so the night balloon hangs below its point; (1, 0)
    // places the bottom right corner, so the day balloon stands on it.
    const Case cases[] = {
        {eAdsBallon::First,
         false,
         "bubble_word.png",
         {1.f, 0.f},
         {81.f, 142.f},
         6,
         {0.f, 0.f},
         {-10.f, 192.f}},
        {eAdsBallon::First,
         true,
         "bubble_word_1.png",
         {1.f, 1.f},
         {90.f, 262.f},
         6,
         {1.f, 1.f},
         {0.f, 215.f}},
        {eAdsBallon::Second,
         false,
         "bubble_word.png",
         {1.f, 0.f},
         {81.f, 142.f},
         7,
         {0.f, 0.f},
         {-10.f, 192.f}},
        {eAdsBallon::Third,
         true,
         "bubble_word_1.png",
         {1.f, 1.f},
         {90.f, 262.f},
         8,
         {1.f, 1.f},
         {0.f, 215.f}},
    };
    AWUIGame* screen = Screen();
    const float mid = screen->m_SkySize.width / 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + (c.night ? " night" : " day"));
        Access::SetNight(*screen, c.night);
        screen->Update_AdsBalloon_1(c.kind);
        eng::Button* balloon = Balloon();
        ASSERT_NE(balloon, nullptr);
        EXPECT_EQ(balloon->getParent(), screen->m_pTopNode);
        EXPECT_EQ(balloon->getShownImageName(), c.frame);
        EXPECT_EQ(balloon->getAnchorPoint(), c.anchor);
        EXPECT_EQ(balloon->getPosition(), (eng::Vec2{mid + c.offset.x, c.offset.y}));
        EXPECT_TRUE(screen->m_bAdsBalloonUp);
        EXPECT_EQ(Access::RewardType(*screen), c.rewardType);

        // Text, icon and mark laid out along the balloon's width.
        const eng::Label* text = Child<eng::Label>(balloon);
        const eng::Sprite* mark = Icon(balloon, "ic_ads.png");
        // With the ad mark excluded, the sprite that remains is the reward's icon, whichever frame
        // it shows.
        const eng::Sprite* icon = Child<eng::Sprite>(
            balloon, [](const eng::Sprite* s) { return s->getFrameName() != "ic_ads.png"; });
        ASSERT_TRUE(text && mark && icon);
        const float iconWidth = icon->getContentSize().width;
        // Example: text 100 wide and icon 60 wide give w = 200, with the text placed at 200 - 60 -
        // 24 = 116 and the icon at 200 - 30 - 20 = 150.
        const float w = text->getContentSize().width + iconWidth + 40.f;
        const float y = c.night ? 33.f : 47.f;
        EXPECT_EQ(balloon->getContentSize(), (eng::Size{w, 80.f}));
        EXPECT_EQ(text->getPosition(), (eng::Vec2{w - iconWidth - 24.f, y}));
        EXPECT_EQ(icon->getPosition(), (eng::Vec2{w - iconWidth / 2 - 20.f, y}));
        EXPECT_EQ(mark->getAnchorPoint(), c.markAnchor);
        EXPECT_EQ(mark->getPosition(), c.night ? (eng::Vec2{w - 24.f, 100.f}) : (eng::Vec2{w + 6.5f, 15.4f}));
        // The third kind shows one of two bonus icons, which the next test covers.
        if (c.kind != eAdsBallon::Third) {
            EXPECT_EQ(icon->getFrameName(), "ic_itembox.png");
        }

        eng::Sprite* light = Access::Light(*screen);
        ASSERT_NE(light, nullptr);
        EXPECT_TRUE(light->isVisible());
        EXPECT_EQ(light->getPosition(), (eng::Vec2{mid + c.lightOffset.x, c.lightOffset.y}));
        // The angle is read first and only the difference compared, so turns left over from
        // earlier cases do not matter.
        const float angle = light->getRotation();
        stage.Frames(60);
        EXPECT_NEAR(light->getRotation() - angle, 60.f, 0.1f) << "60 degrees a second";
    }
    // A newer balloon replaced each older one.
    EXPECT_EQ(
        std::count_if(screen->m_pTopNode->getChildren().begin(), screen->m_pTopNode->getChildren().end(),
                      [](const eng::Node* n) { return dynamic_cast<const eng::Button*>(n) != nullptr; }),
        1);
}

TEST_F(AdsBalloonTest, ABonusBalloonsIconAlwaysNamesTheBonusItsBoxWillGive) {
    std::set<std::string> seen;
    // Each round builds a new balloon. If both bonuses are equally likely, 40 rounds miss one of
    // them only about once in 2^39 runs.
    for (int draw = 0; draw < 40; ++draw) {
        Screen()->Update_AdsBalloon_1(eAdsBallon::Third);
        ASSERT_NE(Balloon(), nullptr);
        const bool moves = Icon(Balloon(), "ic_bonus_move.png") != nullptr;
        const bool rainbow = Icon(Balloon(), "rainbow.png") != nullptr;
        // Two bools that differ mean that exactly one of the two icons is there; both or neither
        // stops the test.
        ASSERT_NE(moves, rainbow);
        EXPECT_EQ(Screen()->GetAdsBalloonBonus(), moves ? 4 : 3);
        seen.insert(moves ? "moves" : "rainbow");
    }
    EXPECT_EQ(seen.size(), 2u) << "both bonuses come up";
}

TEST_F(AdsBalloonTest, TheFirstBalloonComesHalfASecondAfterTheGoalsFromTheAdStageOn) {
    for (const int progress : {14, 15}) {
        SCOPED_TRACE(progress);
        // Both rounds use the same screen, so the balloon and the mission system's state are
        // cleared before the next progress is tried.
        Screen()->SetShow_AdsBalloon(false);
        AWMissionSystem::Instance()->m_AdsState = eAdsBallon::None;
        Progress(progress);
        Screen()->Start_AdsBalloon();
        // 29 frames are 0.483 s, just short of the half second; three more make 32 frames or 0.533
        // s, just past it.
        stage.Frames(29);
        EXPECT_EQ(Balloon(), nullptr);
        stage.Frames(3);
        EXPECT_EQ(Balloon() != nullptr, progress == 15);
    }
}

TEST_F(AdsBalloonTest, TappingTheBalloonStartsItsVideoOnlyWhileTheBoardWaits) {
    // With a video available, only the touched board can be what holds back the first tap.
    sdk::admob::setAvailable(AWPlugin_AdMob::kRewarded, true);
    AWPlugin_AdMob* ads = AWPlugin_AdMob::Instance();
    Screen()->Update_AdsBalloon_1(eAdsBallon::First);
    stage.board->m_bTouching = true;  // a swap is under way
    ASSERT_TRUE(stage.world.harness.tapNode(Balloon()));
    EXPECT_NE(Balloon(), nullptr);
    EXPECT_EQ(Count("show rewarded"), 0);

    stage.board->m_bTouching = false;
    // Emptied here so that the final comparison sees just what this second tap leads to.
    stage.fakes->log.clear();
    ASSERT_TRUE(stage.world.harness.tapNode(Balloon()));
    EXPECT_EQ(Balloon(), nullptr) << "gone at once, before the video ends";
    EXPECT_FALSE(Screen()->m_bAdsBalloonUp);
    EXPECT_FALSE(Access::Light(*Screen())->isVisible());
    EXPECT_EQ(ads->m_eRewardType, RewardType::BalloonFirst);
    EXPECT_EQ(Count("present rewarded"), 1);
    // The trip to the background does not pause the stage; the reward opens the reward popup.
    stage.Frames(90);
    // After 90 frames, 1.5 s, the video is over: its flag is off again and the reward popup is the
    // one thing opened.
    EXPECT_FALSE(ads->m_bBalloonVideo);
    EXPECT_EQ(stage.Opens(), Opened(PopupType::Reward, static_cast<int>(RewardType::BalloonFirst)));
}

TEST_F(AdsBalloonTest, TheBannerStepsAsideFifteenSecondsAtTheFirstHintAfterSixMoves) {
    Progress(30);
    sdk::admob::setAvailable(AWPlugin_AdMob::kBanner, true);
    AWMissionSystem* goals = AWMissionSystem::Instance();
    AWTableStage* moves = stage.board->m_TableStage;
    // The moves made are this start value less limit_Move, so 15 left means five made and 14 left
    // means six, the first count that pauses the banner.
    goals->m_StartMoves = 20;
    AWUIGame* screen = Screen();

    moves->limit_Move = 15;  // five moves made
    screen->Update_Balloon(0);
    EXPECT_FALSE(Access::BannerPause(*screen));
    moves->limit_Move = 14;
    // Cleared so that the hide counted below belongs to this call alone.
    sdk::admob::log().clear();
    screen->Update_Balloon(0);
    EXPECT_TRUE(Access::BannerPause(*screen));
    EXPECT_EQ(Count("hide top_banner"), 1);
    // Nothing in the game shows a speech balloon in the banner's place; one made by hand goes with the pause.
    screen->CreateBalloon(false);
    ASSERT_NE(Access::Speech(*screen), nullptr);
    EXPECT_EQ(Access::Speech(*screen)->getParent(), screen->m_pTopNode);
    // 895 frames are 14.92 s and the ten after them reach 15.08 s, so the banner's return is
    // caught on both sides of 15 s.
    stage.Frames(895);
    EXPECT_EQ(Count("show top_banner"), 0);
    stage.Frames(10);
    EXPECT_EQ(Count("show top_banner"), 1) << "back after 15 s";
    EXPECT_FALSE(Access::BannerPause(*screen));
    EXPECT_EQ(Access::Speech(*screen), nullptr);

    // Once a stage.
    screen->Update_Balloon(0);
    // limit_Move is still 14, so six moves still count as made; it is the earlier pause in this
    // stage that rules out a second.
    EXPECT_FALSE(Access::BannerPause(*screen));
    // A new stage may pause again (its start counts the moves anew); a balloon built meanwhile ends the pause
    // early.
    screen->Start();
    goals->m_StartMoves = 20;
    screen->Update_Balloon(0);
    ASSERT_TRUE(Access::BannerPause(*screen));
    screen->Update_AdsBalloon_1(eAdsBallon::First);
    EXPECT_FALSE(Access::BannerPause(*screen));
    // While a balloon is up there is no pause at all.
    screen->Start();
    goals->m_StartMoves = 20;
    // This time the balloon comes before the hint. The six moves made would start a pause
    // otherwise, so the balloon is what prevents it.
    screen->Update_AdsBalloon_1(eAdsBallon::First);
    screen->Update_Balloon(0);
    EXPECT_FALSE(Access::BannerPause(*screen));
}

}  // namespace
