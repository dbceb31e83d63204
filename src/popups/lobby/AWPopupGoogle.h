#pragma once
#include "ui/AWPopupBase.h"

namespace eng {
class Button;
class Label;
}  // namespace eng

// The Play Games panel: sign in or out, the achievements and the leaderboards.
// Opened once per run with a player who signed in before, it signs in by itself.
class AWPopupGoogle : public AWPopupBase {
public:
    static constexpr float kSignOutDelay = 0.2f;

    AWPopupGoogle() : AWPopupBase(PopupType::Google) {}

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int param) override;
    void OnOpen() override;
    void Close() override;
    void SetEvent(int) override {}
    void Update_Font() override;

    // The button shows sign in or sign out as the services say now.
    void Update_LogState();
    // Uncalled.
    void Update_LogState_DelayTime();
    void Set_LogOut();
    void Set_LogIn_test();

    // Touch handlers (public so that callers without a touch can drive them).
    void ClickCallback_Back();
    void ClickCallback_LogIn();
    void ClickCallback_Achievements();
    void ClickCallback_Leaderboards();

    const char* typeName() const override { return "AWPopupGoogle"; }

    bool ShowsSignOut() const { return m_bShowsSignOut; }
    bool TriedAutoSignIn() const { return m_bAutoSignIn; }

private:
    static constexpr int kSignInRow = 4;
    static constexpr int kSignOutRow = 5;

    void BuildButton_Back();
    void BuildButton_LogIn();
    void BuildButton_Achievements();
    void BuildButton_Leaderboards();
    // Which label shows, and the button's id in the UI dump with it.
    void ShowLabels(bool signOut);

    eng::Button* m_pBackButton = nullptr;
    eng::Label* m_pSignInLabel = nullptr;
    eng::Label* m_pSignOutLabel = nullptr;
    bool m_bAutoSignIn = false;
    eng::Button* m_pLogInButton = nullptr;
    bool m_bShowsSignOut = false;
};
