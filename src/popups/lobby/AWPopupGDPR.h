#pragma once
#include "ui/AWPopupBase.h"

namespace eng {
class Button;
class PageView;
}  // namespace eng

// Asks for the player's age on a picker of 0 to 99 and for consent to the
// terms and the privacy policy; agreeing stores both and saves.
class AWPopupGDPR : public AWPopupBase {
public:
    static constexpr int kAgePages = 100;
    static constexpr int kFirstPage = 13;
    static constexpr float kSettleDelay = 0.1f;

    AWPopupGDPR() : AWPopupBase(PopupType::GDPR) {}

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int param) override;
    void OnOpen() override;
    void Close() override;
    void Update_Font() override;
    void update(float dt) override;

    void SetAgreeButtonState(bool on);

    // Touch handlers (public so that callers without a touch can drive them).
    void ClickCallback_TermService();
    void ClickCallback_PrivacyPolicy();
    void ClickCallback_Agree();

    const char* typeName() const override { return "AWPopupGDPR"; }

    eng::PageView* GetPicker() const { return m_pPicker; }
    bool IsAgreeLookOn() const { return m_bAgreeLook; }

private:
    void BuildButton_TermService();
    void BuildButton_PrivacyPolicy();
    void BuildButton_Agree();
    void BuildAgeBox();
    // The stored age onto the picker; false when none is stored.
    bool RestoreStoredAge();

    int m_nAge = 0;
    eng::PageView* m_pPicker = nullptr;
    eng::Button* m_pAgree = nullptr;
    bool m_bAgreeAllowed = true;
    bool m_bAgreeLook = false;
    bool m_bPickerReady = false;
    bool m_bWatchPicker = false;  // nothing turns the watcher on
};
