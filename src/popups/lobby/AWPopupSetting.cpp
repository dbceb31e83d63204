/*
 * Runs the settings popup: three switches, a column of list buttons, a back button and an optional
 * language button. init builds them all, with BuildSwitch and BuildListButton taking each handler
 * as a member pointer. Open reads the switches from the game data; a tap flips the member flag,
 * shows and applies it, then stores it. The other handlers pass the work on to another popup, the
 * mail function, the cloud service or a web page. Text sizes depend on the language, so
 * Update_Font sets them again after a switch.
 */
#include "popups/lobby/AWPopupSetting.h"

#include <string>

#include "app/AWGameDefine.h"
#include "eng/actions/Actions.h"
#include "eng/core/Engine.h"
#include "eng/platform/Device.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "platform/AWPlugin_GooglePlayGame.h"
#include "platform/AWPlugin_Noti.h"
#include "popups/ingame/AWPopupInFailKit.h"
#include "popups/lobby/AWLobbyKit.h"
#include "services/AWFontSystem.h"
#include "services/AWSoundManager.h"
#include "tables/AWCSVSystem.h"
#include "tables/GameData.h"
#include "ui/AWPopupSystem.h"

namespace {

constexpr const char* kSwitchOn = "btn_o_1.png";
constexpr int kTitleRow = 130;
constexpr float kLowered = 2.3f;
// Small-text rows of the privacy and terms buttons, sized down in French.
constexpr int kPrivacyText = 51;
constexpr int kTermsText = 50;

// Update_Font knows a text only by its row, so this must name the same rows that are built with
// the small flag; a row missing here would change to the normal size at the next language switch.
bool IsSmallText(int row) { return row == kPrivacyText || row == kTermsText; }

}  // namespace

bool AWPopupSetting::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    BuildButton_X();
    BuildButton_Music();
    BuildButton_Sound();
    BuildButton_Push();
    BuildButton_Help();
    BuildButton_CS();
    BuildButton_Save();
    BuildButton_Load();
    BuildButton_Privacy();
    BuildButton_Service();
    BuildButton_Language();
    setVisible(false);
    return true;
}

void AWPopupSetting::Open(int param) {
    AWPopupBase::Open(param);
    const GameData* data = failkit::Data();
    // Only a stored 1 counts as on; any other value, or no game data at all, shows the switch as
    // off.
    m_bMusic = data && data->m_nBgmOn == 1;
    m_bSound = data && data->m_nSoundOn == 1;
    m_bPush = data && data->m_nPushOn == 1;
    // With false the switch is only drawn, so opening the popup leaves the playing music alone.
    // SetSoundState has no such choice and sets the effect state at every opening.
    SetMusicState(false);
    SetSoundState();
    SetPushState();
    Update_Font();
}

void AWPopupSetting::OnOpen() { lobbykit::FadeInBackButton(m_pBackButton); }

void AWPopupSetting::Close() {
    AWPopupBase::Close();
    // The back button has its own visibility: it is hidden here, and OnOpen fades it in again.
    if (m_pBackButton) m_pBackButton->setVisible(false);
}

void AWPopupSetting::Update_Font() {
    // Each language has its own text sizes, so a switch remakes the texts at the new size.
    const int language = AWFontSystem::Instance()->GetLanguageType();
    // The sizes go into the list before the base call, which works from that list. While the
    // language is unchanged they stay as they are.
    if (language != m_FontType)
        for (st_fontinfo& info : m_ListFontInfo)
            info.fFontSize = static_cast<float>(lobbykit::ListTextSize(language, IsSmallText(info.nIndex)));
    AWPopupBase::Update_Font();
}

void AWPopupSetting::SetMusicState(bool apply) {
    failkit::ShowSwitch(m_bMusic, m_pMusicButton, m_pMusicOn, m_pMusicOff);
    if (apply) AWSoundManager::Instance()->SetBGMState(m_bMusic);
}

void AWPopupSetting::SetSoundState() {
    failkit::ShowSwitch(m_bSound, m_pSoundButton, m_pSoundOn, m_pSoundOff);
    AWSoundManager::Instance()->SetEffectState(m_bSound);
}

void AWPopupSetting::SetPushState() { failkit::ShowSwitch(m_bPush, m_pPushButton, m_pPushOn, m_pPushOff); }

std::string AWPopupSetting::MailSubject() {
    // The title is looked up in the column of the current text language: a row text of "Options"
    // gives "< Options > Support Mail".
    return "< " +
           AWCSVSystem::Instance()->getValue(eCSV_DataType::SmallText, kTitleRow,
                                             AWFontSystem::Instance()->m_strColumn) +
           " > Support Mail";
}

// Builders ------------------------------------------------------------------

eng::Button* AWPopupSetting::BuildSwitch(const char* name, const eng::Vec2& pos, const char* onIcon,
                                         const char* offIcon, eng::Sprite*& on, eng::Sprite*& off,
                                         void (AWPopupSetting::*handler)()) {
    // The handler is copied into the callback, so it stays valid after this call returns. If no
    // button can be made, both icon pointers are left as they were.
    eng::Button* button =
        failkit::AddButton(this, kSwitchOn, pos, 0, [this, handler] { (this->*handler)(); });
    if (!button) return nullptr;
    AddControl(name, button);
    // Both icons are children of the button at the same spot and come back through the reference
    // parameters, so that ShowSwitch can later be given the pair.
    on = failkit::AddSprite(button, onIcon, lobbykit::Centre(button), 1);
    off = failkit::AddSprite(button, offIcon, lobbykit::Centre(button), 1);
    return button;
}

void AWPopupSetting::BuildListButton(const char* name, const char* frame, float y, const char* icon,
                                     const eng::Vec2& iconAt, const ListText& text, bool lowered, bool silent,
                                     void (AWPopupSetting::*handler)()) {
    // A silent button runs its handler without the click sound; cloud save and cloud load are
    // built this way, while the other list buttons click.
    eng::Button* button = lobbykit::AddButton(*this, this, name, frame, {0.f, y}, 0, [this, handler, silent] {
        if (!silent) failkit::PlayClick();
        (this->*handler)();
    });
    if (!button) return;
    failkit::AddSprite(button, icon, lobbykit::Centre(button) + iconAt, 1);
    // This is the same size rule as in Update_Font, so a text gets the same size whether it is
    // built in a language or switched to it later.
    const int size = lobbykit::ListTextSize(AWFontSystem::Instance()->GetLanguageType(), text.small);
    // A lowered text sits 2.3 points below the middle. The mail, save, privacy and terms buttons
    // use this, help and load do not.
    lobbykit::ButtonText(*this, button, text.row, {m_fLabelOffset, lowered ? -kLowered : 0.f}, size);
}

void AWPopupSetting::BuildButton_X() {
    m_pBackButton = lobbykit::AddBackButton(*this, 0, [this] { ClickCallback_Back(); });
}

void AWPopupSetting::BuildButton_Music() {
    // The two icon members are filled in by BuildSwitch; the return value is the button itself,
    // which may be null.
    m_pMusicButton = BuildSwitch("music", {-141.f, 367.f}, "bgm_on.png", "bgm_off.png", m_pMusicOn,
                                 m_pMusicOff, &AWPopupSetting::ClickCallback_Music);
}

void AWPopupSetting::BuildButton_Sound() {
    m_pSoundButton = BuildSwitch("sound", {0.f, 367.f}, "fx_on.png", "fx_off.png", m_pSoundOn, m_pSoundOff,
                                 &AWPopupSetting::ClickCallback_Sound);
}

void AWPopupSetting::BuildButton_Push() {
    m_pPushButton = BuildSwitch("push", {142.4f, 367.1f}, "push_on.png", "push_off.png", m_pPushOn,
                                m_pPushOff, &AWPopupSetting::ClickCallback_Push);
}

void AWPopupSetting::BuildButton_Help() {
    // The first pair shifts the icon from the button's centre, and the second gives the text row
    // and the small flag: here row 34 at normal size. The two flags after it are lowered and
    // silent.
    BuildListButton("help", "btn_l2_1.png", 255.2f, "ic_help.png", {-143.2f, 2.1f}, {34, false}, false, false,
                    &AWPopupSetting::ClickCallback_Help);
}

void AWPopupSetting::BuildButton_CS() {
    BuildListButton("mail", "btn_l2_1.png", 161.7f, "ic_cs.png", {-143.2f, -0.7f}, {35, false}, true, false,
                    &AWPopupSetting::ClickCallback_CS);
}

void AWPopupSetting::BuildButton_Save() {
    BuildListButton("cloud-save", "btn_l2_1.png", 67.5f, "ic_save.png", {-143.2f, -0.7f}, {32, false}, true,
                    true, &AWPopupSetting::ClickCallback_Save);
}

void AWPopupSetting::BuildButton_Load() {
    BuildListButton("cloud-load", "btn_l2_1.png", -27.4f, "ic_load.png", {-143.2f, 0.f}, {33, false}, false,
                    true, &AWPopupSetting::ClickCallback_Load);
}

void AWPopupSetting::BuildButton_Privacy() {
    BuildListButton("privacy", "btn_l2_3.png", -121.f, "ic_private.png", {-143.2f, -0.7f},
                    {kPrivacyText, true}, true, false, &AWPopupSetting::ClickCallback_Privacy);
}

void AWPopupSetting::BuildButton_Service() {
    BuildListButton("terms", "btn_l2_3.png", -215.f, "ic_service.png", {-143.2f, -0.7f}, {kTermsText, true},
                    true, false, &AWPopupSetting::ClickCallback_Service);
}

void AWPopupSetting::BuildButton_Language() {
    // With the option off no button is made. No member points to it, so nothing else has to check
    // for it.
    if (!AWGameDefine::Instance()->m_bLanguageButton) return;
    // An empty round button would not say what it does: it shows a globe.
    eng::Button* button = lobbykit::AddButton(
        *this, this, "language", "btn_o_1.png", {252.f, 170.f}, 0,
        [this] {
            failkit::PlayClick();
            ClickCallback_Language();
        },
        "ic_language.png");
    // Our list buttons reach x 210: at full size it would overlap them.
    if (button) button->setScale(0.8f);
}

// Handlers ------------------------------------------------------------------

void AWPopupSetting::ClickCallback_Back() {
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close(PopupType::Setting);
}

void AWPopupSetting::ClickCallback_Music() {
    failkit::PlayClick();
    // The flag is flipped first because both the drawing and the store call read it. Passing true
    // also hands the new state to the sound manager.
    m_bMusic = !m_bMusic;
    SetMusicState(true);
    failkit::StoreSwitch(m_bMusic, &GameData::m_nBgmOn);
}

void AWPopupSetting::ClickCallback_Sound() {
    failkit::PlayClick();
    m_bSound = !m_bSound;
    // Draws the switch and sets the effect state in one call. The click above was therefore played
    // under the old setting, so turning sound off still clicks.
    SetSoundState();
    failkit::StoreSwitch(m_bSound, &GameData::m_nSoundOn);
}

void AWPopupSetting::ClickCallback_Push() {
    failkit::PlayClick();
    m_bPush = !m_bPush;
    SetPushState();
    failkit::StoreSwitch(m_bPush, &GameData::m_nPushOn);
    AWPlugin_Noti* reminders = AWPlugin_Noti::Instance();
    // The choice has been stored by now, so it is kept even when there is no reminder service to
    // tell.
    if (!reminders) return;
    if (m_bPush)
        reminders->RegisterNoti();
    else
        reminders->AllCancel();
}

void AWPopupSetting::ClickCallback_Help() {
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Open(PopupType::Help, 0);
}

void AWPopupSetting::ClickCallback_CS() {
    // The subject is built at the tap, so it follows the language in use at that moment.
    eng::Device::instance().sendEmail(AWGameDefine::Instance()->m_strSupportMail, MailSubject());
}

// The plugin does the whole job, as it does for loading below; neither handler waits for a result
// or changes this popup.
void AWPopupSetting::ClickCallback_Save() { AWPlugin_GooglePlayGame::Instance()->SaveData(); }

void AWPopupSetting::ClickCallback_Load() { AWPlugin_GooglePlayGame::Instance()->LoadData(); }

void AWPopupSetting::ClickCallback_Privacy() { lobbykit::OpenSitePage(lobbykit::kPrivacyPage); }

void AWPopupSetting::ClickCallback_Service() { lobbykit::OpenSitePage(lobbykit::kTermsPage); }

void AWPopupSetting::ClickCallback_Language() {
    // A language chosen there reaches this popup's texts at its next Update_Font, which Open calls
    // at the latest.
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Open(PopupType::Language, 0);
}
