/*
 * Lets the player choose the text language from a grid of buttons, the current one carrying a
 * check mark. The language number ties everything together: it indexes the names, the codes and
 * the check sprites, and it is what a tap passes to Select. Select moves the mark, switches the
 * font system and refreshes the main menu, and the tap handler then stores a real change on disk.
 * The popup manager is asked to update the opened popups when the X is pressed.
 */
#include "popups/lobby/AWPopupLanguage.h"

#include "eng/platform/FileUtils.h"
#include "eng/render/NineSliceSprite.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "popups/ingame/AWPopupInFailKit.h"
#include "popups/lobby/AWLobbyKit.h"
#include "services/AWSpriteSystem.h"
#include "tables/AWCSVSystem.h"
#include "tables/SettingsFile.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUIBase.h"
#include "ui/AWUISystem.h"

namespace {

// The row of the Setting table whose param1 lists the language names, separated by commas in the
// order of the language numbers.
constexpr int kNamesRow = 12;
// From the name's start, 103 left of the button's centre, to just before the check mark, and
// the button's height inside its rim.
constexpr float kNameWidth = 160.f;
constexpr float kNameHeight = 68.f;

// The language is stored with the place because the grid does not follow the numbers: language 0
// stands between 13 and 14.
struct ButtonPlace {
    int language;
    float x, y;
};

// Two columns, English closing the seventh row.
constexpr ButtonPlace kPlaces[eLanguage_Count] = {
    {1, -121.f, 269.f},   {2, 136.f, 269.f},  {3, -121.f, 186.f},   {4, 136.f, 186.f},
    {5, -121.f, 104.f},   {6, 136.f, 104.f},  {7, -121.f, 21.f},    {8, 136.f, 21.f},
    {9, -121.f, -62.f},   {10, 136.f, -62.f}, {11, -121.f, -144.f}, {12, 136.f, -144.f},
    {13, -121.f, -227.f}, {0, 136.f, -227.f}, {14, -121.f, -313.f}, {15, 136.f, -313.f},
    {16, -121.f, -399.f},
};

}  // namespace

bool AWPopupLanguage::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    m_PopupLayer = 1;
    m_bPopupStack = true;
    m_bOpenAction = false;
    if (eng::NineSliceSprite* panel = failkit::AddPanel(this, "popup_bg.png", {0.f, 10.f}))
        panel->setContentSize({600.f, 920.f});
    const std::string names = AWCSVSystem::Instance()->getValue(eCSV_DataType::Setting, kNamesRow, "param1");
    // The names must be read before the buttons are built, since BuildButton asks NameOf for its
    // text.
    for (const std::string& name : AWCSVSystem::split_n(names, ","))
        m_vecLangName.push_back(name);
    BuildButton_X();
    for (const ButtonPlace& place : kPlaces)
        BuildButton(place.language, place.x, place.y);
    // This has to follow the buttons: Select hides the check marks and shows one, so they must
    // exist by then.
    Select(AWFontSystem::Instance()->GetLanguageType());
    setVisible(false);
    return true;
}

void AWPopupLanguage::Open(int param) { AWPopupBase::Open(param); }

void AWPopupLanguage::Close() { AWPopupBase::Close(); }

// A number out of range gives an empty string; a valid one missing from a short name list falls
// back to its language code.
std::string AWPopupLanguage::NameOf(int language) const {
    if (language < 0 || language >= eLanguage_Count) return {};
    if (static_cast<size_t>(language) < m_vecLangName.size())
        return m_vecLangName[static_cast<size_t>(language)];
    return kLanguageCodes[language];
}

eng::Sprite* AWPopupLanguage::GetCheck(int language) const {
    const auto it = m_mapCheck.find(language);
    return it == m_mapCheck.end() ? nullptr : it->second;
}

void AWPopupLanguage::BuildButton(int language, float x, float y) {
    eng::Button* button = lobbykit::AddButton(*this, this, kLanguageCodes[language], "btn_l_1.png", {x, y}, 0,
                                              [this, language] { ClickCallback_Language(language); });
    if (!button) return;
    // The size is set before the centre is taken, so that the name and the mark are placed by the
    // final 250 by 80 and not by the size of the picture.
    button->setContentSize({250.f, 80.f});
    button->setTag(language);
    const eng::Vec2 centre = lobbykit::Centre(button);
    if (eng::Label* name =
            SetText(NameOf(language), centre.x - 103.f, centre.y, eng::Color3B::WHITE, 34, 0.f)) {
        name->setGlobalZOrder(kGlobalZ_Popup);
        // A long name takes two lines before the check mark, at the others' size where they fit.
        name->setVerticalAlignment(eng::TextVAlignment::CENTER);
        // The name starts 103 left of the centre and may be 160 wide, so it ends at 57 to the
        // right, before the mark centred at 79.
        AWFitLabel(name, kNameWidth, kNameHeight, true);
        button->addChild(name, 1);
    }
    eng::Sprite* check = AWSpriteSystem::Instance()->CreateSprite("mission_clear.png", "play/");
    if (!check) return;
    check->setAnchorPoint({0.5f, 0.5f});
    check->setPosition(centre.x + 79.f, centre.y);
    check->setGlobalZOrder(kGlobalZ_Popup);
    button->addChild(check, 1);
    // Reached only when the sprite exists, so a language without one is absent from the map and
    // GetCheck returns null for it.
    m_mapCheck.emplace(language, check);
}

void AWPopupLanguage::BuildButton_X() {
    lobbykit::AddButton(
        *this, this, "close", "btn_gray_bg.png", {236.f, 398.f}, 0, [this] { ClickCallback_X(); },
        "icon_x.png");
}

void AWPopupLanguage::Select(int language) {
    // Choosing the current language or an unknown number changes nothing; ClickCallback_Language
    // relies on m_nSelect staying as it was in that case.
    if (language == m_nSelect || language < 0 || language >= eLanguage_Count) return;
    // Hiding the marks first and then showing one keeps a single mark visible, whichever was shown
    // before, including the state after building.
    for (auto& [lang, check] : m_mapCheck)
        check->setVisible(false);
    m_nSelect = language;
    if (eng::Sprite* check = GetCheck(language)) check->setVisible(true);
    // The font system is switched before the menu is refreshed, because the menu's Update_Font
    // should find the new language in place.
    AWFontSystem::Instance()->Chage(static_cast<eLanguageType>(language));
    if (AWUISystem* screens = AWUISystem::Instance()) {
        if (AWUIBase* map = screens->GetHandle(UIState::MainMenu)) map->Update_Font();
    }
}

void AWPopupLanguage::ClickCallback_Language(int language) {
    // Select returns no result, so the old value is kept to tell whether the tap changed anything.
    // A tap on the marked language still clicks but writes no file.
    const int before = m_nSelect;
    Select(language);
    failkit::PlayClick();
    if (m_nSelect == before) return;
    // Kept for the next start, beside the save: the save's layout has no word for it.
    settingsfile::Settings settings;
    // Select has checked the range before setting m_nSelect, so it is a valid index here. The file
    // gets the code string, not the number.
    settings.language = kLanguageCodes[m_nSelect];
    settingsfile::Store(savefile::Disk::real(), eng::FileUtils::instance().getWritablePath(), settings);
}

void AWPopupLanguage::ClickCallback_X() {
    failkit::PlayClick();
    AWPopupSystem* popups = AWPopupSystem::Instance();
    if (!popups) return;
    // The update is requested before this popup closes, and once for the visit instead of after
    // each language tried.
    popups->Update_OpenedPopup();
    popups->Close(PopupType::Language);
}
