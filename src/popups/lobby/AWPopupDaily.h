#pragma once
#include "ui/AWPopupBase.h"

namespace eng {
class Button;
class Label;
}  // namespace eng

// The daily bonus: the day's gold, OK to take it and, from the rewarded-video
// stage on, a video that doubles it. The flying gold pays either.
class AWPopupDaily : public AWPopupBase {
public:
    AWPopupDaily() : AWPopupBase(PopupType::Daily) {}

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int param) override;
    void Close() override;
    void Update_Font() override;

    // Touch handlers (public so that callers without a touch can drive them).
    void ClickCallback_OK();
    void ClickCallback_Video();

    eng::Button* GetOKButton() const { return m_pOKButton; }
    eng::Label* GetAmountLabel() const { return m_pAmount; }
    const char* typeName() const override { return "AWPopupDaily"; }

private:
    void BuildButton_Reward();
    void BuildButton_OK();
    void Build_Gold();

    eng::Button* m_pVideoButton = nullptr;
    eng::Button* m_pOKButton = nullptr;
    eng::Label* m_pAmount = nullptr;
};
