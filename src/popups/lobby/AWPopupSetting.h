#pragma once
#include "ui/AWPopupBase.h"

namespace eng {
class Button;
class Sprite;
}  // namespace eng

// The settings: music, sound and reminder switches, help, support mail, the
// cloud save and load, the terms and privacy pages and the language popup.
// Its buttons stand straight over the dim background.
class AWPopupSetting : public AWPopupBase {
public:
    static constexpr float kBackFade = 0.35f;

    AWPopupSetting() : AWPopupBase(PopupType::Setting) {}

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int param) override;
    void OnOpen() override;
    void Close() override;
    void Update_Font() override;

    void SetMusicState(bool apply);
    void SetSoundState();
    void SetPushState();
    // The support mail's subject: "< ", the game's title, " > Support Mail".
    static std::string MailSubject();

    // Touch handlers (public so that callers without a touch can drive them).
    void ClickCallback_Back();
    void ClickCallback_Music();
    void ClickCallback_Sound();
    void ClickCallback_Push();
    void ClickCallback_Help();
    void ClickCallback_CS();
    void ClickCallback_Save();
    void ClickCallback_Load();
    void ClickCallback_Privacy();
    void ClickCallback_Service();
    void ClickCallback_Language();

    const char* typeName() const override { return "AWPopupSetting"; }

    bool IsMusicOn() const { return m_bMusic; }
    bool IsSoundOn() const { return m_bSound; }
    bool IsPushOn() const { return m_bPush; }
    eng::Button* GetBackButton() const { return m_pBackButton; }

private:
    // A list button's text row and the sizes it takes.
    struct ListText {
        int row;
        bool small;  // the privacy and terms texts, smaller in French
    };
    void BuildButton_X();
    void BuildButton_Music();
    void BuildButton_Sound();
    void BuildButton_Push();
    void BuildButton_Help();
    void BuildButton_CS();
    void BuildButton_Save();
    void BuildButton_Load();
    void BuildButton_Privacy();
    void BuildButton_Service();
    void BuildButton_Language();
    eng::Button* BuildSwitch(const char* name, const eng::Vec2& pos, const char* onIcon, const char* offIcon,
                             eng::Sprite*& on, eng::Sprite*& off, void (AWPopupSetting::*handler)());
    void BuildListButton(const char* name, const char* frame, float y, const char* icon,
                         const eng::Vec2& iconAt, const ListText& text, bool lowered, bool silent,
                         void (AWPopupSetting::*handler)());

    bool m_bMusic = true;
    eng::Sprite* m_pMusicOn = nullptr;
    eng::Sprite* m_pMusicOff = nullptr;
    eng::Button* m_pMusicButton = nullptr;
    bool m_bSound = true;
    eng::Sprite* m_pSoundOn = nullptr;
    eng::Sprite* m_pSoundOff = nullptr;
    eng::Button* m_pSoundButton = nullptr;
    bool m_bPush = true;
    eng::Sprite* m_pPushOn = nullptr;
    eng::Sprite* m_pPushOff = nullptr;
    eng::Button* m_pPushButton = nullptr;
    eng::Button* m_pBackButton = nullptr;
    // From a list button's centre to the middle of the room right of its icon, where its text
    // stands and shrinks to fit.
    float m_fLabelOffset = 44.5f;
};
