#pragma once
#include "ui/AWPopupBase.h"

// A one-button notice with a treasure picture; its OK only clicks.
class AWPopupTreasure : public AWPopupBase {
public:
    AWPopupTreasure() : AWPopupBase(PopupType::Treasure) {}

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int param) override;
    void Close() override;
    void Update_Font() override;

    void ClickCallback_OK();

    const char* typeName() const override { return "AWPopupTreasure"; }

private:
    void BuildButton_OK();
};
