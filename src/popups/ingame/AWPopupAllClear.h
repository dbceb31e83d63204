#pragma once
#include "popups/lobby/AWCoinFlight.h"
#include "ui/AWGoldCounter.h"
#include "ui/AWPopupBase.h"

namespace eng {
class Label;
}  // namespace eng

// After the last main stage: 1000 gold once in a player's game, flown into
// its own counter, and OK back to the map through the resume interstitial.
class AWPopupAllClear : public AWPopupBase {
public:
    static constexpr int kGold = 1000;
    static constexpr float kCountTime = 0.5f;

    AWPopupAllClear() : AWPopupBase(PopupType::AllClear) {}

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int param) override;
    void Close() override;

    void Build_FlyGold();
    void Counting_Gold();
    void Update_HaveGold();
    // Nothing in the game calls these.
    void BuildButton_X();
    void Close_FlyGold();
    static float LerpMath(float a, float b, float t) { return a + (b - a) * t; }

    // Touch handler (public so that callers without a touch can drive it).
    void ClickCallback_OK();

    int Landed() const { return m_Flight.Landed(); }
    const AWGoldCounter& GoldCounter() const { return m_GoldCounter; }
    const char* typeName() const override { return "AWPopupAllClear"; }

private:
    void BuildButton_OK();
    void Build_Gold();

    bool m_bOkArmed = false;
    AWCoinFlight m_Flight;
    eng::Label* m_pGoldLabel = nullptr;
    AWGoldCounter m_GoldCounter;
};
