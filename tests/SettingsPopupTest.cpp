/*
 * Drives the settings popup by tapping its buttons in a running LobbyGame and checks what each tap
 * leads to. Results are read from the popup itself, the popup stack, the save data loaded afresh,
 * and the calls and requests recorded by the fake activity and the device. Those two recorders are
 * shared instances, so tests clear them just before the tap they measure. Each test builds its own
 * LobbyGame and needs Ready() to succeed before it opens anything.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/AWGameDefine.h"
#include "eng/input/InputQueue.h"
#include "eng/platform/Bridge.h"
#include "eng/platform/Device.h"
#include "eng/widgets/Button.h"
#include "fixtures/startup/LobbyGame.h"
#include "platform/AWPlugin_Noti.h"
#include "popups/lobby/AWPopupSetting.h"

namespace {

// Counts the recorded calls since the last clearCalls() whose method name matches exactly;
// arguments are not compared.
int CallsTo(const std::string& method) {
    const auto& calls = eng::FakeActivity::instance().calls();
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const eng::BridgeCall& c) { return c.methodName == method; }));
}

// What the save file on disk holds now.
struct Stored {
    int32_t music, sound, push;
};
// Loads into a separate GameData, so a switch that changed only the running game's copy would not
// pass as saved.
Stored OnDisk() {
    GameData copy;
    copy.Init();
    copy.LoadData_PlayerPrefs();
    return {copy.m_nBgmOn, copy.m_nSoundOn, copy.m_nPushOn};
}

// The cast is unchecked: it relies on the popup system holding an AWPopupSetting under
// PopupType::Setting. Tests also call this while the popup is hidden or closed.
AWPopupSetting* Settings() {
    return static_cast<AWPopupSetting*>(AWPopupSystem::Instance()->Get(PopupType::Setting));
}

}  // namespace

TEST(SettingsPopupTest, SwitchesAreSavedAtOnceAndTheRemindersFollowTheirSwitch) {
    LobbyGame game;
    ASSERT_TRUE(game.Ready());
    game.Open(PopupType::Setting);

    ASSERT_TRUE(game.Tap("popup-14/music"));
    EXPECT_FALSE(Settings()->IsMusicOn());
    EXPECT_EQ(OnDisk().music, 0);
    ASSERT_TRUE(game.Tap("popup-14/sound"));
    EXPECT_EQ(OnDisk().sound, 0);

    // Drops the calls made during start-up and the earlier taps, so the counts below belong to the
    // push switch alone.
    eng::FakeActivity::instance().clearCalls();
    ASSERT_TRUE(game.Tap("popup-14/push"));
    EXPECT_EQ(OnDisk().push, 0);
    // Switching off cancels each reminder separately, then clears notifications once, and must
    // schedule nothing.
    EXPECT_EQ(CallsTo("CancelPendingNotification"), AWPlugin_Noti::kReminderCount);
    EXPECT_EQ(CallsTo("ClearNotifications"), 1);
    EXPECT_EQ(CallsTo("SetNotification"), 0);

    // Without this second clear, the cancellations from switching off would still be counted and
    // the zero expected below would fail.
    eng::FakeActivity::instance().clearCalls();
    ASSERT_TRUE(game.Tap("popup-14/push"));
    EXPECT_EQ(OnDisk().push, 1);
    EXPECT_EQ(CallsTo("SetNotification"), AWPlugin_Noti::kReminderCount);
    EXPECT_EQ(CallsTo("CancelPendingNotification"), 0) << "switching on schedules without cancelling first";

    // The next opening shows what was stored.
    game.Popups()->Close(PopupType::Setting);
    // Lets the closing run its course before the popup is opened again.
    game.harness.runFrames(LobbyGame::kSettle);
    game.Open(PopupType::Setting);
    EXPECT_FALSE(Settings()->IsMusicOn());
    EXPECT_FALSE(Settings()->IsSoundOn());
    EXPECT_TRUE(Settings()->IsPushOn());
}

TEST(SettingsPopupTest, AStoredValueOtherThanOneShowsOffAndTheFirstTapStoresOne) {
    LobbyGame game;
    ASSERT_TRUE(game.Ready());
    // Set before opening, because the popup is expected to take its switch state from the data.
    // Only 1 counts as on: 2 shows as off, so the tap turns music on and stores 1, not 0.
    game.Data()->m_nBgmOn = 2;
    game.Open(PopupType::Setting);
    EXPECT_FALSE(Settings()->IsMusicOn());
    ASSERT_TRUE(game.Tap("popup-14/music"));
    EXPECT_EQ(game.Data()->m_nBgmOn, 1);
    EXPECT_EQ(OnDisk().music, 1);
}

TEST(SettingsPopupTest, EachButtonReachesWhatItNamesAndOnlyTheCloudButtonsStaySilent) {
    struct Case {
        const char* id;
        bool clicks;
        PopupType opens;  // None: no popup
        // Rows without a request leave this as {}, the enum's zero value; it is never compared,
        // since an empty text ends the check first.
        eng::Device::Request::Kind request;
        std::string text;  // the request's address, "" for none
    };
    const std::string mail = AWGameDefine::Instance()->m_strSupportMail;
    const Case cases[] = {
        {"popup-14/help", true, PopupType::Help, {}, ""},
        {"popup-14/language", true, PopupType::Language, {}, ""},
        {"popup-14/mail", true, PopupType::None, eng::Device::Request::Kind::SendEmail, mail},
        {"popup-14/privacy", true, PopupType::None, eng::Device::Request::Kind::OpenUrl,
         "https://vellora.example/privacy"},
        {"popup-14/terms", true, PopupType::None, eng::Device::Request::Kind::OpenUrl,
         "https://vellora.example/terms"},
        // Signed in, the cloud copy read (none yet): the panel of each direction.
        {"popup-14/cloud-save", false, PopupType::CloudSaveFlow, {}, ""},
        {"popup-14/cloud-load", false, PopupType::CloudLoadFlow, {}, ""},
    };
    // Long enough for the sign-in and the cloud's answer.
    constexpr int kAnswered = 90;
    // A new game for each row keeps a popup opened by one button from covering the next one's.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        LobbyGame game;
        ASSERT_TRUE(game.Ready());
        game.Open(PopupType::Setting);
        eng::Device::instance().clearRequests();
        // Plays is a running count, so the test compares the difference across the tap, not the
        // total.
        const int clicks = game.Plays("button_click");
        ASSERT_TRUE(game.Tap(c.id, kAnswered));
        EXPECT_EQ(game.Plays("button_click") - clicks, c.clicks ? 1 : 0);
        // The back of the stack is the topmost popup. A button that opens none must leave the
        // settings there.
        const PopupType top = game.Stack().back();
        EXPECT_EQ(top, c.opens == PopupType::None ? PopupType::Setting : c.opens);
        const auto& requests = eng::Device::instance().requests();
        if (c.text.empty()) {
            EXPECT_TRUE(requests.empty());
            continue;
        }
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].kind, c.request);
        EXPECT_EQ(requests[0].text, c.text);
        if (c.request == eng::Device::Request::Kind::SendEmail) {
            EXPECT_EQ(requests[0].subject, "< Vellora > Support Mail");
        }
    }
}

TEST(SettingsPopupTest, TheBackButtonAppearsOnlyOnceThePopInHasEnded) {
    LobbyGame game;
    ASSERT_TRUE(game.Ready());
    // Opens through the popup system and runs just five frames, so the first check falls while the
    // pop-in is still playing; the kSettle frames after it let the pop-in finish.
    game.Popups()->Open(PopupType::Setting, 0);
    game.harness.runFrames(5);
    EXPECT_FALSE(Settings()->GetBackButton()->isVisible());
    game.harness.runFrames(LobbyGame::kSettle);
    EXPECT_TRUE(Settings()->GetBackButton()->isVisible());
    ASSERT_TRUE(game.Tap("popup-14/close"));
    EXPECT_TRUE(game.Stack().empty());
    // The popup object can still be fetched after closing, and its back button must be hidden
    // again by then.
    EXPECT_FALSE(Settings()->GetBackButton()->isVisible());
}

// Two taps in one frame: the first opens the help page (no pop-in, over the settings' dim
// background), the second reaches its close button, though the page has not been drawn yet.
TEST(SettingsPopupTest, ATapInTheFrameThePageOpensReachesIt) {
    LobbyGame game;
    ASSERT_TRUE(game.Ready());
    game.Open(PopupType::Setting);
    // A first, ordinary opening gives the position of the help page's close button while that page
    // is up. The page is then closed, so the real check starts with only the settings on the
    // stack.
    ASSERT_TRUE(game.Tap("popup-14/help"));
    const eng::Vec2 close = LobbyGame::Point("popup-3/close");
    ASSERT_TRUE(game.Tap("popup-3/close"));
    ASSERT_EQ(game.Stack(), std::vector<PopupType>{PopupType::Setting});
    const eng::Vec2 help = LobbyGame::Point("popup-14/help");
    eng::InputQueue& input = game.harness.engine().getInputQueue();
    // Queues began and ended for the help button, then for the close button, with no frame run in
    // between. The order matters: the second tap has a page to close only if the first has already
    // been handled.
    for (const eng::Vec2& at : {help, close}) {
        input.pushTouch(eng::InputEvent::Kind::TouchBegan, 0, at);
        input.pushTouch(eng::InputEvent::Kind::TouchEnded, 0, at);
    }
    game.harness.runFrames(LobbyGame::kSettle);
    EXPECT_EQ(game.Stack(), std::vector<PopupType>{PopupType::Setting}) << "the help page still open";
}

TEST(SettingsPopupTest, HelpHidesTheSettingsWhileOpenAndShowsThemAgainWhenClosed) {
    LobbyGame game;
    ASSERT_TRUE(game.Ready());
    game.Open(PopupType::Setting);
    ASSERT_TRUE(game.Tap("popup-14/help"));
    // The settings stay open beneath the help page but are hidden, so their buttons must also drop
    // out of what Listed finds until the page closes.
    EXPECT_FALSE(Settings()->isVisible());
    EXPECT_FALSE(game.Listed("popup-14/music"));
    ASSERT_TRUE(game.Tap("popup-3/close"));
    EXPECT_TRUE(Settings()->isVisible());
    EXPECT_TRUE(game.Listed("popup-14/music"));
}
