#pragma once
#include "ui/AWGoldCounter.h"
#include "ui/AWPopupBase.h"

namespace eng {
class Button;
class Label;
class Sprite;
}  // namespace eng

// Free gold: the gold held and a rewarded video that pays 300 gold onto this
// popup's counter. Opens over any screen or popup; no interstitial while open.
class AWPopupShop : public AWPopupBase, public AWGoldTarget {
public:
    static constexpr float kCountTime = 0.5f;

    AWPopupShop() : AWPopupBase(PopupType::Shop) {}

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int param) override;
    void Close() override;
    void Update_Font() override;
    void OnUpdate() override;

    void Update_HaveGold();
    AWGoldCounter& GoldCounter() override { return m_GoldCounter; }
    void Counting_Gold(int amount) override;
    static float LerpMath(float a, float b, float t) { return a + (b - a) * t; }

    // Touch handlers (public so that callers without a touch can drive them).
    void ClickCallback_X();
    void ClickCallback_Video();

    const char* typeName() const override { return "AWPopupShop"; }

private:
    // Over the stage map the popup's counter lies on the map's own, so that one counter shows.
    void PlaceGoldPanel();

    eng::Sprite* m_pGoldPanel = nullptr;
    eng::Vec2 m_vGoldPlace;
    eng::Label* m_pGoldLabel = nullptr;
    eng::Button* m_pVideoButton = nullptr;
    AWGoldCounter m_GoldCounter;
};
