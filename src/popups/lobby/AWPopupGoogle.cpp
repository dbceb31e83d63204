/*
 * Runs the popup for signing in to Google Play Games and opening its achievements and
 * leaderboards. One button serves both sign-in and sign-out: it carries two labels, and ShowLabels
 * picks the visible one and the name the button is registered under. Open asks the plugin for the
 * present state, and OnOpen may start an automatic sign-in through the main menu. Signing out
 * changes the label first and reaches the plugin after a delay.
 */
#include "popups/lobby/AWPopupGoogle.h"

#include "app/AWGameManager.h"
#include "eng/actions/Actions.h"
#include "eng/core/Engine.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "platform/AWPlugin_Analytics.h"
#include "platform/AWPlugin_GooglePlayGame.h"
#include "popups/ingame/AWPopupInFailKit.h"
#include "popups/lobby/AWLobbyKit.h"
#include "tables/GameData.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUIMainMenu.h"
#include "ui/AWUISystem.h"

namespace {
// Small-text rows of the two list buttons.
constexpr int kAchievementsRow = 6;
constexpr int kLeaderboardsRow = 7;

// Our wide buttons are 320 points; at 400 the icons the layout puts 153
// points left of the centre sit inside them.
constexpr eng::Size kWideButton{400.f, 90.f};

// Most callers use the result without a check, so the plugin has to exist before the popup opens:
// Open already asks it for the sign-in state.
AWPlugin_GooglePlayGame* Front() { return AWPlugin_GooglePlayGame::Instance(); }

// Passes null through, so it can wrap AddButton directly and leave the check to the caller.
eng::Button* Widen(eng::Button* button) {
    if (button) button->setContentSize(kWideButton);
    return button;
}

}  // namespace

bool AWPopupGoogle::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    BuildButton_Back();
    BuildButton_LogIn();
    BuildButton_Achievements();
    BuildButton_Leaderboards();
    setVisible(false);
    return true;
}

void AWPopupGoogle::Open(int param) {
    AWPopupBase::Open(param);
    Update_Font();
    Update_LogState();
}

void AWPopupGoogle::OnOpen() {
    if (AWPlugin_Analytics* analytics = AWPlugin_Analytics::Instance()) analytics->LogScreen("google");
    lobbykit::FadeInBackButton(m_pBackButton);
    const GameData* data = failkit::Data();
    // Goes on only if the stored setting is 1 and this popup has not tried before. The flag is set
    // before the main menu is looked up, so a missing menu also uses up the one try.
    if (!data || data->m_nAutoSignIn != 1 || m_bAutoSignIn) return;
    m_bAutoSignIn = true;
    AWUISystem* screens = AWUISystem::Instance();
    if (auto* map = screens ? dynamic_cast<AWUIMainMenu*>(screens->GetHandle(UIState::MainMenu)) : nullptr)
        map->Init_GPG(AWPlugin_GooglePlayGame::kActionNone);
}

void AWPopupGoogle::Close() {
    AWPopupBase::Close();
    // Hidden here so that the next OnOpen can fade it in afresh.
    if (m_pBackButton) m_pBackButton->setVisible(false);
}

void AWPopupGoogle::Update_Font() {
    AWPopupBase::Update_Font();
    // The rebuild made new labels: take them again, showing what the old ones showed.
    m_pSignInLabel = RecordLabel(eCSV_DataType::SmallText, kSignInRow);
    m_pSignOutLabel = RecordLabel(eCSV_DataType::SmallText, kSignOutRow);
    // Uses the remembered state and does not ask the plugin. During the sign-out delay the plugin
    // may still report the player as signed in, and a font change would then bring the sign-out
    // label back.
    ShowLabels(m_bShowsSignOut);
}

void AWPopupGoogle::Update_LogState() { ShowLabels(Front()->IsAuthorized()); }

void AWPopupGoogle::Update_LogState_DelayTime() {
    // Reads the state when the tenth of a second is over, not when this is called, so a change in
    // between is picked up.
    runAction(eng::Sequence::create(eng::DelayTime::create(0.1f),
                                    eng::CallFunc::create([this] { Update_LogState(); })));
}

void AWPopupGoogle::Set_LogOut() { ShowLabels(false); }

void AWPopupGoogle::Set_LogIn_test() { ShowLabels(true); }

void AWPopupGoogle::ShowLabels(bool signOut) {
    // Remembered even if the labels are missing, because Update_Font shows its new ones by it.
    m_bShowsSignOut = signOut;
    if (m_pSignInLabel) m_pSignInLabel->setVisible(!signOut);
    if (m_pSignOutLabel) m_pSignOutLabel->setVisible(signOut);
    if (!m_pLogInButton) return;
    // The old name goes before the new one is added, so the button answers to what it does now:
    // after a sign-in, "signin" is removed and "signout" added.
    RemoveControl(signOut ? "signin" : "signout");
    AddControl(signOut ? "signout" : "signin", m_pLogInButton);
}

// Builders ------------------------------------------------------------------------------------

void AWPopupGoogle::BuildButton_Back() {
    m_pBackButton = lobbykit::AddBackButton(*this, 1, [this] { ClickCallback_Back(); });
}

void AWPopupGoogle::BuildButton_LogIn() {
    // Registered as "signin" at first, the name ShowLabels removes when it turns the button to
    // sign-out.
    m_pLogInButton = Widen(lobbykit::AddButton(*this, this, "signin", "btn_l_1.png", {0.f, 163.f}, 0, [this] {
        failkit::PlayClick();
        ClickCallback_LogIn();
    }));
    m_pSignInLabel = lobbykit::ButtonText(*this, m_pLogInButton, kSignInRow, {0.f, 0.f}, 28);
    m_pSignOutLabel = lobbykit::ButtonText(*this, m_pLogInButton, kSignOutRow, {0.f, 0.f}, 28);
    // Both labels lie on the same spot, so both stay hidden until Open learns the state and shows
    // one.
    if (m_pSignInLabel) m_pSignInLabel->setVisible(false);
    if (m_pSignOutLabel) m_pSignOutLabel->setVisible(false);
}

void AWPopupGoogle::BuildButton_Achievements() {
    eng::Button* button =
        Widen(lobbykit::AddButton(*this, this, "achievements", "btn_l_3.png", {0.f, 48.f}, 0, [this] {
            failkit::PlayClick();
            ClickCallback_Achievements();
        }));
    if (!button) return;
    // The button has to be widened before its centre is read: at 400 points the centre is at 200
    // and the icon at 47, while at 320 the icon would land at 7, over the edge.
    failkit::AddSprite(button, "ach_icon.png", lobbykit::Centre(button) + eng::Vec2{-153.f, 3.9f}, 1);
    lobbykit::ButtonText(*this, button, kAchievementsRow, {0.f, 0.f}, 28);
}

void AWPopupGoogle::BuildButton_Leaderboards() {
    eng::Button* button =
        Widen(lobbykit::AddButton(*this, this, "leaderboards", "btn_l_2.png", {0.f, -65.f}, 0, [this] {
            failkit::PlayClick();
            ClickCallback_Leaderboards();
        }));
    if (!button) return;
    failkit::AddSprite(button, "ldb_icon.png", lobbykit::Centre(button) + eng::Vec2{-153.f, 4.3f}, 1);
    lobbykit::ButtonText(*this, button, kLeaderboardsRow, {0.f, 1.1f}, 28);
}

// Handlers ----------------------------------------------------------------------------------

void AWPopupGoogle::ClickCallback_Back() {
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close(PopupType::Google);
}

void AWPopupGoogle::ClickCallback_LogIn() {
    AWPlugin_GooglePlayGame* front = Front();
    if (!front->IsAuthorized()) {
        front->LogIn_GPG();
        // Shows the state right after the request. If the sign-in finishes later, the label stays
        // on sign-in until one of the Update_LogState calls reads the state again.
        ShowLabels(front->IsAuthorized());
        return;
    }
    // From here on the player is signed in and wants out; the label changes at once, ahead of the
    // plugin.
    ShowLabels(false);
    if (GameData* data = failkit::Data()) {
        // Cleared and saved so that OnOpen does not sign the player in again on a later run.
        data->m_nAutoSignIn = 0;
        data->Save();
    }
    // On the popup manager: a panel closed within the delay would stop it, and
    // the player would stay signed in under a sign-in label.
    eng::Node* runner = AWPopupSystem::Instance();
    if (!runner) runner = this;
    runner->runAction(eng::Sequence::create(eng::DelayTime::create(kSignOutDelay), eng::CallFunc::create([] {
                                                // Looks the plugin up again when the delay is over
                                                // and captures nothing from the popup, so it does
                                                // not depend on the popup still being there.
                                                if (auto* later = AWPlugin_GooglePlayGame::Instance())
                                                    later->LogOut_GPG();
                                            })));
}

void AWPopupGoogle::ClickCallback_Achievements() { Front()->ShowAchievementsUI(); }

void AWPopupGoogle::ClickCallback_Leaderboards() { Front()->ShowLeaderboardUI(); }
