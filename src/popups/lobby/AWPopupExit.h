#pragma once
#include "ui/AWPopupBase.h"

// Asks whether to quit: O ends the application, X closes.
class AWPopupExit : public AWPopupBase {
public:
    AWPopupExit() : AWPopupBase(PopupType::Exit) {}

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int param) override;
    void Close() override;
    void Update_Font() override;

    // Touch handlers (public so that callers without a touch can drive them).
    void ClickCallback_X();
    void ClickCallback_O();

    const char* typeName() const override { return "AWPopupExit"; }

private:
    void BuildButton_X();
    void BuildButton_O();
};
