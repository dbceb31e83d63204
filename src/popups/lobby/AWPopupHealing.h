#pragma once
#include <vector>

#include "ui/AWPopupBase.h"

namespace eng {
class Button;
class ScrollView;
class Sprite;
}  // namespace eng

// The chooser of the five side sets: one button per set, each opening that
// set's map (popup 24 with the button's index).
class AWPopupHealing : public AWPopupBase {
public:
    static constexpr int kCategoryCount = 5;
    static constexpr float kButtonPitch = 120.f;

    AWPopupHealing() : AWPopupBase(PopupType::Healing) {}

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int param) override;
    void Close() override;
    void Update_Font() override;

    // The small-text row naming a category, by its index (0 to 4).
    static int NameRow(int index);

    eng::Button* AddButton(int index, float unused);
    void BuildButton_X();
    void RunAction_Icon(eng::Sprite* icon);
    void RunAction_Next(eng::Sprite* arrow);

    // Touch handlers (public so that callers without a touch can drive them).
    void ClickCallback_Category(int index);
    void ClickCallback_X();

    const char* typeName() const override { return "AWPopupHealing"; }

private:
    std::vector<eng::Button*> m_vecButton;
    std::vector<eng::Sprite*> m_vecIcon;
    std::vector<eng::Sprite*> m_vecNext;
    eng::ScrollView* m_pScroll = nullptr;
};
