#pragma once
#include "ui/AWPopupBase.h"

namespace eng {
class Label;
class NineSliceSprite;
}  // namespace eng

// A developer warning about bent gravity directions in a stage's data.
class AWPopupWarning : public AWPopupBase {
public:
    // The kind of warning Open shows the text of.
    static constexpr int kGravityBend = 0;

    AWPopupWarning() : AWPopupBase(PopupType::Warning) {}

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int kind) override;
    void Close() override;

    void ClickCallback_O();

    const char* typeName() const override { return "AWPopupWarning"; }

    eng::Label* GetText() const { return m_pText; }

private:
    void BuildButton_O();

    eng::NineSliceSprite* m_pPanel = nullptr;
    eng::Label* m_pText = nullptr;
};
