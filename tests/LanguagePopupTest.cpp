/*
 * Drives the language popup through taps in a running lobby and checks when each part of the
 * interface takes up the new language. Controls are named by path: popup-14 is the settings popup
 * and popup-12 the language popup opened from it. Expected words are read from the text table, so
 * the tests hold when the wording changes. The last test changes the names row in memory and
 * builds a popup directly from it.
 */
#include <gtest/gtest.h>

#include <string>

#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "fixtures/startup/LobbyGame.h"
#include "popups/lobby/AWPopupLanguage.h"
#include "popups/lobby/AWPopupSetting.h"
#include "services/AWFontSystem.h"
#include "tables/AWCSVSystem.h"
#include "ui/AWNodeFactory.h"
#include "ui/AWUIBase.h"

namespace {

// The static_cast checks nothing, so the popup registered under this type has to be an
// AWPopupLanguage.
AWPopupLanguage* Languages() {
    return static_cast<AWPopupLanguage*>(AWPopupSystem::Instance()->Get(PopupType::Language));
}

// The text a popup shows now for one of its registered rows.
std::string Shown(PopupType type, int row) {
    // The first label registered for the row decides.
    for (const auto& info : AWPopupSystem::Instance()->Get(type)->m_ListFontInfo)
        if (info.nIndex == row && info.pLabel) return info.pLabel->getString();
    // A text that matches no expected words, so a missing row shows up plainly in the failure
    // message.
    return "<none>";
}

std::string Text(eCSV_DataType table, int row, const char* column) {
    return AWCSVSystem::Instance()->getValue(table, row, column);
}

}  // namespace

TEST(LanguagePopupTest, ATapSwitchesAtOnceAndClosingRebuildsThePopupsStillOpen) {
    LobbyGame game;
    ASSERT_TRUE(game.Ready());
    game.Open(PopupType::Setting);
    ASSERT_TRUE(game.Tap("popup-14/language"));
    ASSERT_EQ(game.Stack().back(), PopupType::Language);
    const std::string helpEn = Text(eCSV_DataType::SmallText, 34, "name_en");
    const std::string helpDe = Text(eCSV_DataType::SmallText, 34, "name_de");
    // If both languages had the same words here, the checks for old and new text below could not
    // tell them apart.
    ASSERT_NE(helpEn, helpDe);
    EXPECT_EQ(Shown(PopupType::Setting, 34), helpEn);

    // Getting this far has already played clicks, so only the difference counts.
    const int clicks = game.Plays("button_click");
    ASSERT_TRUE(game.Tap("popup-12/de"));
    EXPECT_EQ(game.Plays("button_click") - clicks, 1);
    EXPECT_EQ(AWFontSystem::Instance()->GetLanguageType(), eLanguage_DE);
    EXPECT_EQ(AWFontSystem::Instance()->m_strColumn, "name_de");
    // The tick moves: the new language shows it and the old one loses it.
    EXPECT_TRUE(Languages()->GetCheck(eLanguage_DE)->isVisible());
    EXPECT_FALSE(Languages()->GetCheck(eLanguage_EN)->isVisible());
    // The map behind rebuilds its labels at once.
    EXPECT_EQ(game.Screens()->GetHandle(UIState::MainMenu)->m_FontType, eLanguage_DE);
    // The settings beneath follow only when the language panel closes.
    EXPECT_EQ(Shown(PopupType::Setting, 34), helpEn);

    ASSERT_TRUE(game.Tap("popup-12/close"));
    EXPECT_EQ(game.Stack().back(), PopupType::Setting);
    EXPECT_EQ(Shown(PopupType::Setting, 34), helpDe);

    // A popup opened later follows at its opening, built then (on first use) in the language
    // of the moment.
    game.Popups()->Close(PopupType::Setting);
    // Lets the closing finish before the next popup is opened.
    game.harness.runFrames(LobbyGame::kSettle);
    // Healing must not exist yet, or its opening would show a refresh of old labels and not a
    // first build in German.
    ASSERT_EQ(game.Popups()->m_mapPopup.count(PopupType::Healing), 0u) << "not built before";
    game.Open(PopupType::Healing);
    EXPECT_EQ(Shown(PopupType::Healing, 43), Text(eCSV_DataType::SmallText, 43, "name_de"));
}

TEST(LanguagePopupTest, TappingTheChosenLanguageOnlyClicks) {
    LobbyGame game;
    ASSERT_TRUE(game.Ready());
    game.Open(PopupType::Setting);
    ASSERT_TRUE(game.Tap("popup-14/language"));
    const int clicks = game.Plays("button_click");
    // English is the language a new game starts in here, so this taps the one already chosen.
    ASSERT_TRUE(game.Tap("popup-12/en"));
    EXPECT_EQ(game.Plays("button_click") - clicks, 1);
    EXPECT_EQ(AWFontSystem::Instance()->GetLanguageType(), eLanguage_EN);
    EXPECT_EQ(Languages()->GetSelect(), eLanguage_EN);
}

TEST(LanguagePopupTest, EveryLanguageHasAButtonByItsCode) {
    LobbyGame game;
    ASSERT_TRUE(game.Ready());
    game.Open(PopupType::Setting);
    ASSERT_TRUE(game.Tap("popup-14/language"));
    // Walks the table of codes itself, so a code added there without a button fails here.
    for (const char* code : AWPopupLanguage::kLanguageCodes)
        EXPECT_TRUE(game.Listed(std::string("popup-12/") + code)) << code;
    // English closes the seventh row, in the right column.
    EXPECT_GT(LobbyGame::Point("popup-12/en").x, LobbyGame::Point("popup-12/zh-cn").x);
    // The same height with a larger x puts the two buttons side by side in one row.
    EXPECT_EQ(LobbyGame::Point("popup-12/en").y, LobbyGame::Point("popup-12/zh-cn").y);
}

TEST(LanguagePopupTest, ARowWithFewerNamesShowsTheCodesOfTheLanguagesItLacks) {
    LobbyGame game;
    ASSERT_TRUE(game.Ready());
    AWCSVSystem* csv = AWCSVSystem::Instance();
    // Looks up where row 12 sits in the row list. The iterator is compared with end() from a
    // second call, so RowIndex has to return the same map both times.
    const auto at = csv->RowIndex(eCSV_DataType::Setting).find(12);
    ASSERT_NE(at, csv->RowIndex(eCSV_DataType::Setting).end());
    // Must happen before the popup is created below, as the popup takes its names from this row.
    csv->m_vecRows[static_cast<int>(eCSV_DataType::Setting)][static_cast<size_t>(at->second)]["param1"] =
        "English,Korean";
    // Built directly and not through the popup system, so the result cannot be an instance made
    // from the unchanged row.
    AWPopupLanguage* popup = AWCreateNode<AWPopupLanguage>(0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->NameOf(eLanguage_EN), "English");
    EXPECT_EQ(popup->NameOf(eLanguage_KR), "Korean");
    // Two names cover only the first two languages; Arabic and Turkish have none and fall back to
    // their codes.
    EXPECT_EQ(popup->NameOf(eLanguage_AR), "ar");
    EXPECT_EQ(popup->NameOf(eLanguage_TR), "tr");
    // One past the last language, which checks the upper bound of the lookup.
    EXPECT_EQ(popup->NameOf(eLanguage_Count), "");
}
