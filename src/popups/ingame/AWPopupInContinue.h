#pragma once
#include <string>
#include <vector>

#include "popups/ingame/AWPopupInFailKit.h"
#include "ui/AWGoldCounter.h"
#include "ui/AWPopupBase.h"

namespace eng {
class Button;
class Label;
class NineSliceSprite;
class Sprite;
}  // namespace eng

// The offer to buy a continue of a lost attempt with gold; closing it leads
// to the stage-failed popup.
class AWPopupInContinue : public AWPopupBase {
public:
    static constexpr int kKinds = 7;
    static constexpr float kGoldCountDown = 0.4f;
    static constexpr float kCloseAfterBuy = 0.55f;

    // The price by the stage's failures in a row before this one.
    static int PriceFor(int failuresInARow);

    AWPopupInContinue() : AWPopupBase(PopupType::InContinue) {}

    using AWPopupBase::init;
    bool init(int n) override;
    // Closing would leave the finished stage with nothing to end it: the key is the popup's own way out.
    void OnBackKey() override { ClickCallback_X(); }
    void Open(int kind) override;
    void Close() override;

    // Touch handlers (public so that callers without a touch can drive them).
    void ClickCallback_Continue();
    void ClickCallback_X();

    int GetKind() const { return m_nKind; }
    int GetPrice() const { return m_nPrice; }
    const char* typeName() const override { return "AWPopupInContinue"; }

    eng::Sprite* m_pGoldPanel = nullptr;
    eng::Label* m_pGoldLabel = nullptr;
    eng::Button* m_pXButton = nullptr;
    eng::Label* m_pTitle = nullptr;
    eng::Label* m_pGuide = nullptr;
    eng::Button* m_pContinueButton = nullptr;
    eng::NineSliceSprite* m_pBackground = nullptr;
    std::vector<eng::Node*> m_vecOpenNodes;

private:
    void BuildButton_Gold();
    void BuildButton_X();
    void BuildText_Continue();
    void Build_Open(int kind);
    void BuildText_Guide(int row);
    void BuildImage_Item(float x, float y, const std::string& name);
    void BuildButton_Continue(int price);
    void Update_HaveGold();
    void Update_PosUI(bool small);
    void RemoveOpenNodes();

    int m_nKind = 0;
    int m_nPrice = 0;
    // Set by a paid continue so that a second tap before the close pays nothing.
    bool m_bPaid = false;
    AWGoldCounter m_GoldCounter;
    failkit::AttemptWatch m_Watch;
};
