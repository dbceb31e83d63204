/*
 * Plays the lobby's smaller popups in a running LobbyGame: rating, warning, treasure, more games,
 * consent and help. A test opens a popup by its type, taps a button by its id, then checks the
 * popup stack and what the tap left behind. Pages to be opened are read from the requests the
 * Device records, which are cleared just before the tap so that only its own are counted. Saved
 * values are read back through a separate GameData, so they show what was stored and not what the
 * game holds in memory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AWGameDefine.h"
#include "eng/platform/Device.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "eng/widgets/PageView.h"
#include "eng/widgets/ScrollView.h"
#include "fixtures/startup/LobbyGame.h"
#include "popups/lobby/AWPopupGDPR.h"
#include "popups/lobby/AWPopupHelp.h"
#include "popups/lobby/AWPopupMoreGame.h"
#include "popups/lobby/AWPopupWarning.h"
#include "services/AWFontSystem.h"
#include "tables/AWCSVSystem.h"

namespace {

template <class T>
T* Popup(PopupType type) {
    // The cast is unchecked, so T has to be the class that the popup system holds for this type.
    return static_cast<T*>(AWPopupSystem::Instance()->Get(type));
}

// The saved values these tests look at, copied out so that they outlive the GameData they were
// read from.
struct Stored {
    int32_t rated, consentGiven, consentAge;
};
// Loads into a fresh GameData, so a value that was set but never saved does not show up here.
Stored OnDisk() {
    GameData copy;
    copy.Init();
    copy.LoadData_PlayerPrefs();
    return {copy.m_nRated, copy.m_nConsentGiven, copy.m_nConsentAge};
}

}  // namespace

// Both buttons close the popup; only ok stores a rating of 1 and asks for the store page. Each
// case starts its own game, so the rating of the first cannot reach the second.
TEST(LobbyNoticesTest, RateOkRecordsTheRatingSavesAndOpensTheStorePageWhileXOnlyCloses) {
    struct Case {
        const char* id;
        int rated;
        bool opensStore;
    };
    for (const Case& c : {Case{"popup-13/ok", 1, true}, Case{"popup-13/close", 0, false}}) {
        SCOPED_TRACE(c.id);
        LobbyGame game;
        ASSERT_TRUE(game.Ready());
        game.Open(PopupType::Rate);
        eng::Device::instance().clearRequests();
        ASSERT_TRUE(game.Tap(c.id));
        EXPECT_TRUE(game.Stack().empty());
        EXPECT_EQ(OnDisk().rated, c.rated);
        const auto& requests = eng::Device::instance().requests();
        // An assert, because requests[0] is read next and would be out of range in an empty list.
        ASSERT_EQ(requests.size(), c.opensStore ? 1u : 0u);
        if (c.opensStore) {
            EXPECT_EQ(requests[0].text, AWGameDefine::Instance()->m_strStorePage);
        }
    }
}

TEST(LobbyNoticesTest, TheWarningShowsItsTextOnlyForTheGravityKindAndDropsItOnClose) {
    LobbyGame game;
    ASSERT_TRUE(game.Ready());
    auto* warning = Popup<AWPopupWarning>(PopupType::Warning);
    game.Open(PopupType::Warning, AWPopupWarning::kGravityBend);
    ASSERT_NE(warning->GetText(), nullptr);
    EXPECT_EQ(warning->GetText()->getString(), "Gravity Direction Bug.\n Correct the bend");
    EXPECT_EQ(warning->GetText()->getStringNumLines(), 2);
    EXPECT_FALSE(game.Popups()->IsShownAlphaBG()) << "the warning wants no dim background";
    ASSERT_TRUE(game.Tap("popup-25/ok"));
    EXPECT_EQ(warning->GetText(), nullptr);
    // Opened again with another kind, the popup must have no text. The text was already gone after
    // the close, so this checks that opening alone does not bring it back.
    game.Open(PopupType::Warning, 1);
    EXPECT_EQ(warning->GetText(), nullptr);
}

TEST(LobbyNoticesTest, TheTreasureNoticesOkClicksAndStaysOpen) {
    LobbyGame game;
    ASSERT_TRUE(game.Ready());
    game.Open(PopupType::Treasure);
    // Opening the popup may already have played the sound, so the tap is measured as a difference.
    const int clicks = game.Plays("button_click");
    ASSERT_TRUE(game.Tap("popup-16/ok"));
    EXPECT_EQ(game.Plays("button_click") - clicks, 1);
    EXPECT_EQ(game.Stack(), (std::vector<PopupType>{PopupType::Treasure}));
}

TEST(LobbyNoticesTest, TheMoreGamesCloseIgnoresAPressThatMovedAndEveryGameOpensOnePage) {
    LobbyGame game;
    ASSERT_TRUE(game.Ready());
    auto* more = Popup<AWPopupMoreGame>(PopupType::MoreGame);
    more->BuildButton_X();  // nothing builds it in the game
    game.Open(PopupType::MoreGame);
    const eng::Vec2 at = LobbyGame::Point("popup-20/close");
    ASSERT_GT(at.x, 0.f);
    // The press ends 15 points to the right of where it began, so it must not count as a tap. The
    // plain tap on the same button afterwards closes the popup, which shows that the point was
    // right.
    game.harness.drag(at, at + eng::Vec2{15.f, 0.f}, 4);
    game.harness.runFrames(LobbyGame::kSettle);
    EXPECT_EQ(game.Stack(), (std::vector<PopupType>{PopupType::MoreGame}));
    ASSERT_TRUE(game.Tap("popup-20/close"));
    EXPECT_TRUE(game.Stack().empty());

    // Each game of the list has its own picture, and a tap on any opens the one page.
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        eng::Button* entry = more->AddButton(nullptr, n, 0.f);
        ASSERT_NE(entry, nullptr) << "cross_" << n << ".png";
        EXPECT_EQ(entry->getTag(), n);
        EXPECT_EQ(entry->getContentSize().width, 240.f);
        EXPECT_EQ(entry->getContentSize().height, 144.f);
        // The button was made with a null first argument, so the test puts it under the popup
        // itself and takes it out again below; otherwise the entries of earlier passes would still
        // be there for the next tap.
        more->addChild(entry);
        // Opened on every pass, since the popup is closed before the loop and again at the end of
        // each pass.
        game.Open(PopupType::MoreGame);
        eng::Device::instance().clearRequests();
        // The origin in anchor-relative space is the button's own anchor point, here turned into
        // the world position to tap.
        game.harness.tap(entry->convertToWorldSpaceAR({0.f, 0.f}));
        game.harness.runFrames(2);
        ASSERT_EQ(eng::Device::instance().requests().size(), 1u);
        EXPECT_EQ(eng::Device::instance().requests()[0].text, AWGameDefine::Instance()->m_strMoreGamePage);
        entry->removeFromParent();
        game.Popups()->CloseAll();
        game.harness.runFrames(LobbyGame::kSettle);
    }
}

TEST(LobbyNoticesTest, AgreeingStoresThePageShowingWithTheConsentAndClosesAtOnce) {
    LobbyGame game;
    ASSERT_TRUE(game.Ready());
    auto* consent = Popup<AWPopupGDPR>(PopupType::GDPR);
    game.Open(PopupType::GDPR);
    game.harness.runFrames(LobbyGame::kSettle);
    // No stored age: the picker went to 0 and the agree button looks off, yet it takes 0.
    EXPECT_EQ(consent->GetPicker()->getCurrentPageIndex(), 0);
    EXPECT_FALSE(consent->IsAgreeLookOn());
    // The page index is the age itself: page 27 is stored as 27.
    consent->GetPicker()->setCurrentPageIndex(27);
    ASSERT_TRUE(game.Tap("popup-30/agree", 1));
    EXPECT_TRUE(game.Stack().empty());
    const Stored stored = OnDisk();
    EXPECT_EQ(stored.consentGiven, 1);
    EXPECT_EQ(stored.consentAge, 27);

    // A stored age comes back at the next opening with the agree button's on look.
    game.harness.runFrames(LobbyGame::kSettle);
    game.Open(PopupType::GDPR);
    EXPECT_EQ(consent->GetPicker()->getCurrentPageIndex(), 27);
    EXPECT_TRUE(consent->IsAgreeLookOn());
}

// As in the settings: the terms button opens the terms, the privacy button the privacy page.
TEST(LobbyNoticesTest, TheConsentsTermsAndPrivacyOpenTheirOwnPages) {
    struct Case {
        const char* id;
        const char* page;
    };
    for (const Case& c : {Case{"popup-30/terms", "https://vellora.example/terms"},
                          Case{"popup-30/privacy", "https://vellora.example/privacy"}}) {
        SCOPED_TRACE(c.id);
        LobbyGame game;
        ASSERT_TRUE(game.Ready());
        game.Open(PopupType::GDPR);
        eng::Device::instance().clearRequests();
        ASSERT_TRUE(game.Tap(c.id));
        ASSERT_EQ(eng::Device::instance().requests().size(), 1u);
        EXPECT_EQ(eng::Device::instance().requests()[0].text, c.page);
        // Opening a page does not answer the consent, so the popup has to stay.
        EXPECT_EQ(game.Stack(), (std::vector<PopupType>{PopupType::GDPR}));
    }
}

TEST(LobbyNoticesTest, TheHelpPageStacksItsEntriesFromTheTopAndIsRebuiltOnlyForAnotherLanguage) {
    LobbyGame game;
    ASSERT_TRUE(game.Ready());
    auto* help = Popup<AWPopupHelp>(PopupType::Help);
    game.Open(PopupType::Help);
    eng::ScrollView* page = help->GetScroll();
    ASSERT_NE(page, nullptr);
    const float height = page->getInnerContainerSize().height;
    EXPECT_FLOAT_EQ(help->GetPageHeight(), height);

    // Every entry lies below the one before it, inside the page, the first 160 points down.
    std::vector<eng::Node*> entries;
    for (eng::Node* child : page->getInnerContainer()->getChildren())
        entries.push_back(child);
    ASSERT_EQ(entries.size(), 16u);
    // Positions are taken as centres and y grows upwards: an entry at y 100 with height 40 reaches
    // from 120 down to 80.
    const auto top = [](const eng::Node* n) { return n->getPositionY() + n->getContentSize().height / 2.f; };
    const auto bottom = [](const eng::Node* n) {
        return n->getPositionY() - n->getContentSize().height / 2.f;
    };
    EXPECT_FLOAT_EQ(height - top(entries[0]), AWPopupHelp::kTopMargin + AWPopupHelp::kFirstPictureGap + 10.f);
    // Entries may touch but not overlap: each top is at or below the bottom of the one before.
    for (size_t i = 1; i < entries.size(); ++i)
        EXPECT_LE(top(entries[i]), bottom(entries[i - 1])) << i;
    EXPECT_GE(bottom(entries.back()), AWPopupHelp::kBottomMargin - 1.f);

    // Scrolled down and closed, it opens again at the top; the same language keeps the page.
    page->jumpToBottom();
    ASSERT_TRUE(game.Tap("popup-3/close"));
    game.Open(PopupType::Help);
    // The same pointer means that the page was kept and not built again.
    EXPECT_EQ(help->GetScroll(), page);
    // At the top, the inner container sits at view height minus page height: a view of 800 on a
    // page of 3000 gives -2200. At the bottom it would be 0.
    EXPECT_FLOAT_EQ(page->getInnerContainerPosition().y, page->getContentSize().height - height);

    // Another language remakes every text of the page in it.
    game.Popups()->Close(PopupType::Help);
    game.harness.runFrames(LobbyGame::kSettle);
    // The language changes while the popup is closed; the page is expected in the new one at the
    // next opening.
    AWFontSystem::Instance()->Chage(eLanguage_FR);
    game.Open(PopupType::Help);
    // The scroll view is fetched anew, because page may point to the one that was replaced. Child
    // 1 has to be a label, which the cast checks.
    const auto* first =
        dynamic_cast<const eng::Label*>(help->GetScroll()->getInnerContainer()->getChildren().at(1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getString(),
              AWCSVSystem::Instance()->getValue(eCSV_DataType::BasicText, 101, "name_fr"));
}
