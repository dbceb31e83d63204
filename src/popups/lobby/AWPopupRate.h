#pragma once
#include "ui/AWPopupBase.h"

// Asks the player to rate the game: OK records it and opens the store page, X closes.
class AWPopupRate : public AWPopupBase {
public:
    AWPopupRate() : AWPopupBase(PopupType::Rate) {}

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int param) override;
    void Close() override;
    void Update_Font() override;

    // Touch handlers (public so that callers without a touch can drive them).
    void ClickCallback_OK();
    void ClickCallback_X();

    const char* typeName() const override { return "AWPopupRate"; }

private:
    void BuildButton_X();
    void BuildButton_OK();
};
