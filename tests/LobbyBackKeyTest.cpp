#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/startup/LobbyGame.h"
#include "ui/AWPopupBase.h"

// The back key on the stage map with the real lobby popups: the top one
// closes (lower layers come back), the consent popup stays, and with none
// open the exit question comes; its O ends the run.
TEST(LobbyBackKeyTest, TheKeyClosesTheTopPopupExceptTheConsentAndOpensTheExitOverNone) {
    struct Case {
        const char* name;
        std::vector<PopupType> open;
        std::vector<PopupType> after;
    };
    using P = PopupType;
    const Case cases[] = {
        {"nothing open: the exit question", {}, {P::Exit}},
        {"settings", {P::Setting}, {}},
        {"help over the settings", {P::Setting, P::Help}, {P::Setting}},
        {"language over the settings", {P::Setting, P::Language}, {P::Setting}},
        {"side-set chooser", {P::Healing}, {}},
        {"side-set map over its chooser", {P::Healing, P::HealingMap}, {P::Healing}},
        {"exit question", {P::Exit}, {}},
        {"rate prompt", {P::Rate}, {}},
        {"consent stays", {P::GDPR}, {P::GDPR}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LobbyGame game;
        ASSERT_TRUE(game.Ready());
        for (PopupType type : c.open)
            game.Open(type);
        ASSERT_EQ(game.Stack(), c.open);
        game.Back();
        EXPECT_EQ(game.Stack(), c.after);
        // What is left on top is shown again.
        if (!c.after.empty()) {
            EXPECT_TRUE(game.Popups()->Get(c.after.back())->isVisible());
        }
    }
}

TEST(LobbyBackKeyTest, TheExitQuestionsOEndsTheRunAndItsXOnlyCloses) {
    {
        LobbyGame game;
        ASSERT_TRUE(game.Ready());
        game.Back();
        ASSERT_TRUE(game.Tap("popup-2/close"));
        EXPECT_TRUE(game.Stack().empty());
        EXPECT_FALSE(game.harness.engine().isEnded());
        EXPECT_EQ(game.Screens()->GetCurState(), UIState::MainMenu);
    }
    LobbyGame game;
    ASSERT_TRUE(game.Ready());
    game.Back();
    ASSERT_TRUE(game.Tap("popup-2/ok", 1));
    EXPECT_TRUE(game.harness.engine().isEnded());
}
