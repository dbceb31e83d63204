#include <gtest/gtest.h>

#include <string>

#include "fixtures/startup/FakePopups.h"
#include "fixtures/startup/StartedGame.h"
#include "fixtures/ui/PopupLines.h"
#include "ui/AWUIGame.h"

namespace {

struct BackKeyCase {
    const char* name;
    UIState screen;
    bool buttons;      // the in-game buttons (in a stage only)
    PopupType top;     // the popup open when the key comes
    bool sound;        // "popup" plays
    std::string call;  // what the popup manager is asked, or ""
    bool fade;         // the fade back to the map starts
    bool debounce;     // the key is ignored for the next 0.6 s
};

const BackKeyCase kCases[] = {
    {"stage, nothing open: pause", UIState::Game, true, PopupType::None, true, Opened(PopupType::InStop),
     false, true},
    {"stage, spotlight on top", UIState::Game, true, PopupType::InItemFire, true,
     Closed(PopupType::InItemFire), false, true},
    {"stage, another popup on top", UIState::Game, true, PopupType::InShop, true, Closed(PopupType::InShop),
     false, true},
    {"goals met, result on top", UIState::Game, false, PopupType::InClear, true, Closed(PopupType::InClear),
     true, true},
    {"goals met, nothing open", UIState::Game, false, PopupType::None, false, "", false, false},
    {"goals met, another popup", UIState::Game, false, PopupType::InStop, false, "", false, false},
    {"map, nothing open: exit", UIState::MainMenu, true, PopupType::None, true, Opened(PopupType::Exit),
     false, true},
    {"map, consent stays", UIState::MainMenu, true, PopupType::GDPR, true, "", false, false},
    {"map, another popup on top", UIState::MainMenu, true, PopupType::Setting, true,
     Closed(PopupType::Setting), false, true},
    {"stage start, goals on top", UIState::Game, true, PopupType::InMission, true,
     Closed(PopupType::InMission), false, true},
};

// The game on the map, or in stage 1, with recording popups.
class BackKeyGame {
public:
    explicit BackKeyGame(const BackKeyCase& c) {
        if (!game.LaunchToMap()) return;
        fakes = std::make_unique<FakePopups>();
        if (c.screen == UIState::Game) {
            game.Manager()->SetStage(1, false, eCurrentStage_Mode::Main);
            game.Manager()->OnChange();
            auto* screen = dynamic_cast<AWUIGame*>(game.Screens()->GetHandle(UIState::Game));
            if (!screen) return;
            screen->setTouchEnabled_Buttons(c.buttons);
            // The stage opened its goals popup; a player's tap has dismissed it.
            game.Popups()->CloseAll();
        }
        if (c.top != PopupType::None) game.Popups()->OpenEx(c.top, 0);
        game.harness.runFrames(1);
        fakes->log.clear();
        ready = game.Screens()->GetCurState() == c.screen;
    }

    // Opens and closes the popup manager saw since the key, as one line.
    std::string Calls() const {
        std::string all;
        for (const std::string& line : fakes->log)
            all += (all.empty() ? "" : ", ") + line;
        return all;
    }

    StartedGame game;
    std::unique_ptr<FakePopups> fakes;
    bool ready = false;
};

TEST(BackKeyTest, TheKeyActsByScreenAndTopPopupAndThenRestsFor0_6s) {
    for (const BackKeyCase& c : kCases) {
        SCOPED_TRACE(c.name);
        BackKeyGame setup(c);
        ASSERT_TRUE(setup.ready);
        StartedGame& game = setup.game;
        const int sounds = game.Plays("popup");

        game.harness.backKey();
        EXPECT_EQ(game.Plays("popup") - sounds, c.sound ? 1 : 0);
        EXPECT_EQ(setup.Calls(), c.call);
        EXPECT_EQ(game.Screens()->IsFading(), c.fade);
        EXPECT_EQ(game.Manager()->m_bBackKey, !c.debounce);
        if (!c.debounce) continue;

        // Pressed again within the rest: nothing at all.
        setup.fakes->log.clear();
        game.harness.advance(0.5);
        game.harness.backKey();
        EXPECT_EQ(game.Plays("popup") - sounds, 1);
        EXPECT_EQ(setup.Calls(), "");
        game.harness.advance(0.1);
        EXPECT_TRUE(game.Manager()->m_bBackKey);
    }
}

TEST(BackKeyTest, OnTheMapTheSecondKeyClosesTheExitPopupItOpened) {
    BackKeyGame setup(kCases[6]);
    ASSERT_TRUE(setup.ready);
    StartedGame& game = setup.game;
    game.harness.backKey();
    ASSERT_TRUE(game.Popups()->IsOpen(PopupType::Exit));
    game.harness.advance(AWGameManager::kBackKeyDebounce);
    game.harness.backKey();
    EXPECT_EQ(setup.Calls(), Opened(PopupType::Exit) + ", " + Closed(PopupType::Exit));
}

TEST(BackKeyTest, TheKeyDoesNothingBeforeTheScreensExist) {
    StartedGame game;
    ASSERT_TRUE(game.Launch());
    game.harness.backKey();
    EXPECT_EQ(game.Plays("popup"), 0);
    EXPECT_TRUE(game.Manager()->m_bBackKey);
}

}  // namespace
