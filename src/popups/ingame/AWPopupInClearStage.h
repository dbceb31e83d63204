#pragma once
#include "ui/AWPopupBase.h"

namespace eng {
class Sprite;
}

// The clear banner: a picture that jumps up across the screen after a stage's
// goals are met; its landing starts bonus time on the board in play.
class AWPopupInClearStage : public AWPopupBase {
public:
    static constexpr const char* kFrame = "clear.png";
    static constexpr const char* kFolder = "play/";
    static constexpr float kJumpTime = 1.5f;
    static constexpr float kPeakY = 250.f;
    static constexpr float kFireCrackerGap = 0.2f;

    AWPopupInClearStage() : AWPopupBase(PopupType::InClearStage) {}

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int param) override;
    void Close() override;
    void Play();

    // Where the banner starts: just below the bottom edge of the visible area.
    static float StartY(float visibleHeight, float pictureHeight) {
        return -(visibleHeight * 0.5f + pictureHeight * 0.5f);
    }

    const char* typeName() const override { return "AWPopupInClearStage"; }

private:
    void PlayFireCrackers();
    void JumpEnd();
    void ReturnBanner();

    eng::Sprite* m_pBanner = nullptr;
};
