// A cloud request from its first step to its end: the loading indicator stays up
// through the back key, and a request the player left never opens a panel.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/startup/PlayGamesGame.h"

namespace {

// Each answer of the slow simulator takes 10 s.
constexpr int kSlowAnswer = 600;

// The popups a cloud exchange shows.
bool AnyCloudPopup(const PlayGamesGame& game) {
    for (PopupType type : {PopupType::LoadingBar, PopupType::Cloud, PopupType::CloudLoadFlow,
                           PopupType::CloudSaveFlow, PopupType::CloudLoadCheck})
        if (game.Popups()->IsOpen(type)) return true;
    return false;
}

TEST(CloudRequestTest, TheIndicatorStaysUpThroughEachStepAndTheBackKeyAndALeftRequestIsDropped) {
    enum class Step { SignIn, Read, CommitOpen, Commit };
    enum class Way { BackKey, LeaveForAStage };
    struct Case {
        const char* name;
        const char* button;
        Step step;
    };
    const Case cases[] = {
        {"a load's sign-in", "cloud-load", Step::SignIn},  {"a load's read", "cloud-load", Step::Read},
        {"a save's sign-in", "cloud-save", Step::SignIn},  {"a save's read", "cloud-save", Step::Read},
        {"a save's open", "cloud-save", Step::CommitOpen}, {"a save's commit", "cloud-save", Step::Commit},
    };
    for (const Case& c : cases) {
        for (Way way : {Way::BackKey, Way::LeaveForAStage}) {
            SCOPED_TRACE(std::string(c.name) +
                         (way == Way::BackKey ? ", the back key" : ", a stage started"));
            PlayGamesGame game;
            ASSERT_TRUE(game.Ready());
            WriteSimConf("playgames.slow = 1\n");
            const bool load = std::string(c.button) == "cloud-load";
            if (c.step != Step::SignIn) {
                ASSERT_TRUE(game.SignIn());
            }
            // A copy that a load would change the gold with, and that a save goes over without asking.
            PlayGamesGame::PutCloud(PlayGamesGame::Image([](GameData& d) { d.m_nGold = 5; }));
            const std::string save = PlayGamesGame::SaveBytes();
            const int progress = game.Data()->m_nProgress[0], gold = game.Data()->m_nGold;
            const std::string cloud = PlayGamesGame::CloudBytes();
            game.Open(PopupType::Setting);
            ASSERT_TRUE(game.Tap(std::string("popup-14/") + c.button, 1));
            // Up from the first step, the sign-in included.
            EXPECT_TRUE(game.Popups()->IsOpen(PopupType::LoadingBar));
            if (c.step == Step::CommitOpen || c.step == Step::Commit) {
                ASSERT_TRUE(game.harness.runUntil([&] { return game.Top() == PopupType::CloudSaveFlow; },
                                                  PlayGamesGame::kPatience));
                game.harness.runFrames(LobbyGame::kSettle);
                ASSERT_TRUE(game.Tap("popup-32/ok", 1));
                ASSERT_TRUE(game.Popups()->IsOpen(PopupType::LoadingBar));
            }
            // Halfway through the step's answer (a commit's comes after its open's).
            game.harness.runFrames(c.step == Step::Commit ? kSlowAnswer + kSlowAnswer / 2 : kSlowAnswer / 2);
            ASSERT_TRUE(game.Popups()->IsOpen(PopupType::LoadingBar));
            if (way == Way::BackKey) {
                game.harness.backKey();
                game.harness.runFrames(2);
                EXPECT_TRUE(game.Popups()->IsOpen(PopupType::LoadingBar));
                EXPECT_TRUE(game.Popups()->IsOpen(PopupType::Setting)) << "nothing under it closed";
                // It ends as it would have without the key.
                ASSERT_TRUE(game.Settle());
                const bool committed = c.step == Step::CommitOpen || c.step == Step::Commit;
                EXPECT_EQ(game.Top(), committed ? PopupType::Cloud
                                      : load    ? PopupType::CloudLoadFlow
                                                : PopupType::CloudSaveFlow);
                if (committed) {
                    EXPECT_EQ(game.ResultKind(), 0);
                    EXPECT_TRUE(SameBytes(PlayGamesGame::CloudBytes(), save));
                }
                continue;
            }
            game.Manager()->SetStage(1, false, eCurrentStage_Mode::Main);
            game.Manager()->OnChange();
            game.harness.runFrames(3 * kSlowAnswer);
            EXPECT_EQ(game.Screens()->GetCurState(), UIState::Game);
            EXPECT_FALSE(AnyCloudPopup(game)) << "over the stage";
            // Nothing loaded (a sign-in saves its own flag, nothing else).
            EXPECT_EQ(game.Data()->m_nProgress[0], progress);
            EXPECT_EQ(game.Data()->m_nGold, gold);
            // A commit already under way may reach the cloud; one not yet opened does not.
            if (c.step != Step::Commit) {
                EXPECT_TRUE(SameBytes(PlayGamesGame::CloudBytes(), cloud));
            }
        }
    }
}

// A sign-in that fails ends the request in its result, so that the indicator does not stay
// up for good and no later sign-in runs the request out of the blue.
TEST(CloudRequestTest, ASignInThatFailsEndsTheRequestInItsResult) {
    for (const char* button : {"cloud-load", "cloud-save"}) {
        SCOPED_TRACE(button);
        PlayGamesGame game;
        ASSERT_TRUE(game.Ready());
        WriteSimConf("playgames.signin_fails = 1\n");
        ASSERT_TRUE(game.TapCloud(button));
        EXPECT_EQ(game.ResultKind(), 3);
        EXPECT_EQ(game.Top(), PopupType::Cloud);
        EXPECT_EQ(PlayGamesGame::Front()->GetPendingAction(), AWPlugin_GooglePlayGame::kActionNone);
    }
}

// An answer still on its way when the front is released (the app's end) finds no front: it
// neither touches the released one nor reaches a new one.
TEST(CloudRequestTest, AnAnswerAfterTheFrontIsReleasedIsDropped) {
    for (bool signedIn : {false, true}) {
        SCOPED_TRACE(signedIn ? "the read" : "the sign-in");
        PlayGamesGame game;
        ASSERT_TRUE(game.Ready());
        WriteSimConf("playgames.latency = 1\n");
        if (signedIn) {
            ASSERT_TRUE(game.SignIn());
        }
        PlayGamesGame::PutCloud(PlayGamesGame::Image([](GameData& d) { d.m_nGold = 5; }));
        PlayGamesGame::Front()->LoadData();
        game.harness.runFrames(10);
        AWPlugin_GooglePlayGame::release();
        game.harness.runFrames(3 * 60);
        EXPECT_FALSE(game.Popups()->IsOpen(PopupType::CloudLoadFlow));
        EXPECT_FALSE(game.Popups()->IsOpen(PopupType::Cloud));
        EXPECT_FALSE(PlayGamesGame::Front()->HoldsCloudCopy()) << "a new front got the old answer";
    }
}

}  // namespace
