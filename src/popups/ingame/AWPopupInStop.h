#pragma once
#include "ui/AWPopupBase.h"

namespace eng {
class Button;
class Sprite;
}  // namespace eng

// The pause popup of a stage: the stage stands still while it is open; music and
// sound switches, leave for the map, retry, go on.
class AWPopupInStop : public AWPopupBase {
public:
    // Opened with this over the booster spotlight or a tutorial step, which dim the board themselves.
    static constexpr int kOverDimmedPopup = 1000;
    static constexpr float kRetryDelay = 0.1f;

    AWPopupInStop() : AWPopupBase(PopupType::InStop) {}

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int param) override;
    void Close() override;
    void Close_After() override;
    void Update_Font() override;

    void SetMusicState(bool apply);
    void SetSoundState();

    // Touch handlers (public so that callers without a touch can drive them).
    void ClickCallback_Music();
    void ClickCallback_Sound();
    void ClickCallback_Exit();
    void ClickCallback_Retry();
    void ClickCallback_Continue();

    const char* typeName() const override { return "AWPopupInStop"; }

    bool m_bMusic = true;
    eng::Sprite* m_pMusicOn = nullptr;
    eng::Sprite* m_pMusicOff = nullptr;
    eng::Button* m_pMusicButton = nullptr;
    bool m_bSound = true;
    eng::Sprite* m_pSoundOn = nullptr;
    eng::Sprite* m_pSoundOff = nullptr;
    eng::Button* m_pSoundButton = nullptr;
    bool m_bOverDimmedPopup = false;
    bool m_bShowBannerAfter = false;
    bool m_bLeaving = false;

private:
    eng::Button* m_pContinueButton = nullptr;

private:
    static bool StageIsOver();
    void BuildButton_Music();
    void BuildButton_Sound();
    void BuildButton_Exit();
    void BuildButton_Retry();
    void BuildButton_Continue();
    eng::Button* BuildSwitch(const eng::Vec2& pos, const char* onFrame, const char* offFrame,
                             eng::Sprite*& on, eng::Sprite*& off, void (AWPopupInStop::*handler)());
    eng::Button* BuildTextButton(const char* frame, const eng::Vec2& pos, int textRow,
                                 void (AWPopupInStop::*handler)());

    eng::Button* m_pRetryButton = nullptr;
};
