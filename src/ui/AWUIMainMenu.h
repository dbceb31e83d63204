#pragma once
#include "ui/AWUIBase.h"

namespace eng {
class Sprite;
}

// The stage map (UIState 2), the lobby of the game.
class AWUIMainMenu : public AWUIBase {
public:
    AWUIMainMenu() = default;

    static constexpr float kCheckDelay = 0.1f;

    using AWUIBase::init;
    bool init(int n) override;
    void Open() override;
    void Close() override;

    // After 0.1 s: opens the daily reward once a day, storing the time and saving.
    void Check_Daily();
    // After 0.1 s: offers the share reward unless one was paid within the last day.
    void Check_Share();
    void SetShow_Share_Reward(bool show);
    void RunAction_SpriteShareBalloon();

    const char* typeName() const override { return "AWUIMainMenu"; }

    // Set by Check_Share, cleared by Open and by sending a share.
    bool m_bShareRewardAvailable = false;
    // The share button's bonus balloon; built with the map's buttons.
    eng::Sprite* m_pShareBalloon = nullptr;

private:
    void Check_Daily_Interior();
    void Check_Share_Interior();
};
