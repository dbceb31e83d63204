/*
 * Pauses the running stage while the popup is up and offers music and sound switches plus leave,
 * retry and continue. init builds the buttons once and hides the popup. Each Open pauses the board
 * manager and the UI system, reads both switches again from the game data and decides whether
 * continuing is on offer; Close lifts both pauses. The leave, retry and continue handlers close
 * through the popup system, not by calling Close directly. Some of them leave flags that are read
 * later: m_bShowBannerAfter and the UI system's m_bLeaveGame steer Close_After, and m_bLeaving
 * stops a second exit.
 */
#include "popups/ingame/AWPopupInStop.h"

#include "app/AWGameDefine.h"
#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "eng/actions/Actions.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "platform/AWPlugin_AdMob.h"
#include "popups/ingame/AWPopupInFailKit.h"
#include "services/AWSoundManager.h"
#include "tables/GameData.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWTutorialSteps.h"
#include "ui/AWUIGame.h"
#include "ui/AWUISystem.h"

namespace {

constexpr const char* kSwitchOn = "btn_o_1.png";

void PlayEffect(const char* name) { AWSoundManager::Instance()->PlayEffect(name, 1.0f); }

// Gives the middle measured from the node's bottom-left corner, where its children's positions
// start: a 100 by 60 button yields {50, 30}.
eng::Vec2 Centre(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return {size.width / 2.f, size.height / 2.f};
}

}  // namespace

bool AWPopupInStop::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    m_bPopupStack = true;
    m_PopupLayer = 1;
    m_bShowLowerLayer = false;
    m_bOpenAction = true;
    m_bAlphaBG = true;
    m_bMusic = true;
    m_bSound = true;
    BuildButton_Music();
    BuildButton_Sound();
    BuildButton_Exit();
    BuildButton_Retry();
    BuildButton_Continue();
    setVisible(false);
    return true;
}

void AWPopupInStop::Open(int param) {
    AWPopupBase::Open(param);
    m_bLeaving = false;
    // Kept for ClickCallback_Continue, which picks its way of closing by it.
    m_bOverDimmedPopup = param == kOverDimmedPopup;
    if (AWBoardManager* boards = AWBoardManager::Instance()) boards->SetPause(true);
    if (AWUISystem* screens = AWUISystem::Instance()) screens->SetPause(true);
    const GameData* data = failkit::Data();
    // Only a stored 1 counts as on. Without game data both switches come up off.
    m_bMusic = data && data->m_nBgmOn == 1;
    m_bSound = data && data->m_nSoundOn == 1;
    // false redraws the switch without touching the music. SetSoundState has no such choice and
    // passes the effect state on at each opening.
    SetMusicState(false);
    SetSoundState();
    // A stage that has ended has nothing to go on with: leave or retry only.
    if (m_pContinueButton) {
        // Visibility and touch are both set every time because the same popup object serves many
        // openings: a button hidden for an ended stage must come back for the next one.
        const bool over = StageIsOver();
        m_pContinueButton->setVisible(!over);
        m_pContinueButton->setTouchEnabled(!over);
    }
    Update_Font();
    // Loaded now so that it is ready should the player leave the stage.
    if (AWPlugin_AdMob* ads = AWPlugin_AdMob::Instance()) ads->Load_interstitial_Resume(false);
}

void AWPopupInStop::Close() {
    AWPopupBase::Close();
    if (AWBoardManager* boards = AWBoardManager::Instance()) boards->SetPause(false);
    if (AWUISystem* screens = AWUISystem::Instance()) screens->SetPause(false);
}

// Acts only on the request left by ClickCallback_Continue. When the game is being left the banner
// stays away. The request is cleared before the screen is looked up, so it is used up even if no
// game screen is found.
void AWPopupInStop::Close_After() {
    AWUISystem* screens = AWUISystem::Instance();
    if ((screens && screens->m_bLeaveGame) || !m_bShowBannerAfter) return;
    m_bShowBannerAfter = false;
    if (!screens) return;
    if (auto* game = dynamic_cast<AWUIGame*>(screens->GetHandle(UIState::Game))) game->Show_Banner_ex();
}

void AWPopupInStop::Update_Font() { AWPopupBase::Update_Font(); }

// apply tells a real change by the player, which must reach the sound manager, from a plain redraw
// when the popup opens.
void AWPopupInStop::SetMusicState(bool apply) {
    failkit::ShowSwitch(m_bMusic, m_pMusicButton, m_pMusicOn, m_pMusicOff);
    if (apply) AWSoundManager::Instance()->SetBGMState(m_bMusic);
}

void AWPopupInStop::SetSoundState() {
    failkit::ShowSwitch(m_bSound, m_pSoundButton, m_pSoundOn, m_pSoundOff);
    AWSoundManager::Instance()->SetEffectState(m_bSound);
}

// on and off refer to the caller's member pointers and are written only once the button exists, so
// after a failure they keep their old value. Both pictures sit on the same spot; ShowSwitch picks
// the one to show.
eng::Button* AWPopupInStop::BuildSwitch(const eng::Vec2& pos, const char* onFrame, const char* offFrame,
                                        eng::Sprite*& on, eng::Sprite*& off,
                                        void (AWPopupInStop::*handler)()) {
    eng::Button* button =
        failkit::AddButton(this, kSwitchOn, pos, 0, [this, handler] { (this->*handler)(); });
    if (!button) return nullptr;
    on = failkit::AddSprite(button, onFrame, Centre(button), 1);
    off = failkit::AddSprite(button, offFrame, Centre(button), 1);
    return button;
}

eng::Button* AWPopupInStop::BuildTextButton(const char* frame, const eng::Vec2& pos, int textRow,
                                            void (AWPopupInStop::*handler)()) {
    eng::Button* button = failkit::AddButton(this, frame, pos, 0, [this, handler] { (this->*handler)(); });
    if (!button) return nullptr;
    failkit::TextRow text;
    text.table = eCSV_DataType::SmallText;
    text.row = textRow;
    text.pos = Centre(button);
    text.size = 28;
    text.outline = {0, 0, 0, 178};
    text.outlineWidth = 2.f;
    // AddTextRow gets no parent here, so the label has to be attached to the button by hand; as
    // its child it moves and hides with the button.
    if (eng::Label* label = failkit::AddTextRow(*this, nullptr, text)) button->addChild(label, 2);
    return button;
}

void AWPopupInStop::BuildButton_Music() {
    m_pMusicButton = BuildSwitch({-62.f, 169.f}, "bgm_on.png", "bgm_off.png", m_pMusicOn, m_pMusicOff,
                                 &AWPopupInStop::ClickCallback_Music);
    AddControl("music", m_pMusicButton);
    // Only the two pictures are set here, hence no button is passed. Open sets both switches again
    // from the stored values.
    failkit::ShowSwitch(m_bMusic, nullptr, m_pMusicOn, m_pMusicOff);
}

void AWPopupInStop::BuildButton_Sound() {
    m_pSoundButton = BuildSwitch({69.f, 169.f}, "fx_on.png", "fx_off.png", m_pSoundOn, m_pSoundOff,
                                 &AWPopupInStop::ClickCallback_Sound);
    AddControl("sound", m_pSoundButton);
}

void AWPopupInStop::BuildButton_Exit() {
    AddControl("leave", BuildTextButton("btn_l_1.png", {0.f, 53.f}, 24, &AWPopupInStop::ClickCallback_Exit));
}

void AWPopupInStop::BuildButton_Retry() {
    // Kept because ClickCallback_Retry runs its delayed action on this button.
    m_pRetryButton = BuildTextButton("btn_l_2.png", {0.f, -62.f}, 31, &AWPopupInStop::ClickCallback_Retry);
    AddControl("retry", m_pRetryButton);
}

void AWPopupInStop::BuildButton_Continue() {
    m_pContinueButton =
        BuildTextButton("btn_l_2.png", {0.f, -180.f}, 1, &AWPopupInStop::ClickCallback_Continue);
    AddControl("continue", m_pContinueButton);
}

// Bonus time counts as over although moves may still be playing out. Without a board the answer is
// false, which leaves the continue button in place.
bool AWPopupInStop::StageIsOver() {
    const AWBoardManager* boards = AWBoardManager::Instance();
    const AWBoard* board = boards ? boards->m_CurBoard : nullptr;
    if (!board) return false;
    const MatchState state = board->m_MatchState;
    return state == MatchState::Over || state == MatchState::Clear || state == MatchState::BonusTime;
}

// Flips the switch, shows and applies it, then stores it in the field that Open reads back.
void AWPopupInStop::ClickCallback_Music() {
    PlayEffect("button_click");
    m_bMusic = !m_bMusic;
    SetMusicState(true);
    failkit::StoreSwitch(m_bMusic, &GameData::m_nBgmOn);
}

void AWPopupInStop::ClickCallback_Sound() {
    // The click is requested before the flip, so it is played under the old effect state: heard
    // when switching off, and asked for while effects are still off when switching on.
    PlayEffect("button_click");
    m_bSound = !m_bSound;
    SetSoundState();
    failkit::StoreSwitch(m_bSound, &GameData::m_nSoundOn);
}

void AWPopupInStop::ClickCallback_Exit() {
    // A second tap must not start the exit again; Open clears the flag.
    if (m_bLeaving) return;
    m_bLeaving = true;
    PlayEffect("button_click");
    AWSoundManager::Instance()->StopBGM();
    AWUISystem* screens = AWUISystem::Instance();
    // Set before the popup is closed, because Close_After checks it to keep the banner hidden.
    if (screens) screens->m_bLeaveGame = true;
    AWPlugin_AdMob* ads = AWPlugin_AdMob::Instance();
    if (ads) {
        // Worked out afresh at each exit, so an old request cannot linger. The comparison is
        // strict: with a threshold of 10, progress 10 asks for no ad and 11 does.
        ads->m_bInterstitialPending = false;
        ads->Hide_Banner();
        const AWBoardManager* boards = AWBoardManager::Instance();
        const GameData* data = failkit::Data();
        if (boards && data && boards->m_StageMode == eCurrentStage_Mode::Main &&
            data->m_nProgress[0] > AWGameDefine::Instance()->m_nInterstitialStage)
            ads->m_bInterstitialPending = true;
    }
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close_Fast(PopupType::InStop);
    if (const AWBoardManager* boards = AWBoardManager::Instance(); boards && boards->IsTutorial_Stage())
        if (AWTutorialSteps* steps = AWTutorialSteps::Find(AWPopupSystem::Instance())) steps->ForceSkip();
    if (!screens) return;
    // With an ad pending the game screen is hidden before the closing fade starts; otherwise the
    // fade alone covers the change.
    if (ads && ads->m_bInterstitialPending) {
        AWUISystem::OnFade();
        if (AWUIBase* game = screens->GetHandle(UIState::Game)) game->setVisible(false);
    }
    screens->Fade_vignette();
}

void AWPopupInStop::ClickCallback_Retry() {
    PlayEffect("play_click");
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close(PopupType::InStop);
    if (!m_pRetryButton) return;
    // The restart comes kRetryDelay (0.1 s) after the close is requested, not within this call.
    // The callback captures nothing and looks the board manager up when it fires.
    m_pRetryButton->runAction(
        eng::Sequence::create(eng::DelayTime::create(kRetryDelay), eng::CallFunc::create([] {
                                  if (AWBoardManager* boards = AWBoardManager::Instance())
                                      boards->Retry_Stage();
                              })));
}

void AWPopupInStop::ClickCallback_Continue() {
    PlayEffect("play_click");
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) {
        // Over a popup that dims the board itself, the close has to be the variant meant for that
        // case, so the parameter given to Open decides.
        if (m_bOverDimmedPopup)
            popups->Close_AlphaBg(PopupType::InStop);
        else
            popups->Close(PopupType::InStop);
    }
    m_bShowBannerAfter = true;
}
