#pragma once
#include "ui/AWPopupBase.h"

// A popup with no content of its own; nothing in the game opens it.
class AWPopupInGameState : public AWPopupBase {
public:
    AWPopupInGameState() : AWPopupBase(PopupType::InGameState) {}

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int param) override;
    void Close() override;

    const char* typeName() const override { return "AWPopupInGameState"; }
};
