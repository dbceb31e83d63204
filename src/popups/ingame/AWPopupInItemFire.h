#pragma once
#include "ui/AWPopupBase.h"

namespace eng {
class Button;
class ClippingNode;
class Node;
}  // namespace eng

// The booster spotlight: while a chosen booster waits for its cell, the areas
// above and below the board are dimmed, with a pulsing hole over the booster's
// button. A touch on either dimmed area cancels the choice; the board takes the
// tap on a cell and the in-game screen closes the popup.
class AWPopupInItemFire : public AWPopupBase {
public:
    AWPopupInItemFire() : AWPopupBase(PopupType::InItemFire) {}
    ~AWPopupInItemFire() override;

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int param) override;
    void Close() override;

    // The circle's x from the visible centre for booster n (0 to 2), as the booster bar places its buttons.
    static float SpotX(int n);
    float SpotY() const { return m_fSpotY; }
    eng::Node* Spot() const { return m_pSpot; }
    const char* typeName() const override { return "AWPopupInItemFire"; }

private:
    float m_fSpotY = 0.f;
    float m_fBottomY = 0.f;
    eng::Button* m_pTop = nullptr;
    eng::Button* m_pBottom = nullptr;
    eng::Node* m_pStencil = nullptr;
    eng::ClippingNode* m_pClip = nullptr;
    eng::Node* m_pSpot = nullptr;
};
