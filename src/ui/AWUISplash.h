#pragma once
#include "ui/AWUIBase.h"

// The empty screen of the start-up state; closing it removes the logo.
class AWUISplash : public AWUIBase {
public:
    AWUISplash() = default;

    using AWUIBase::init;
    bool init(int n) override;
    void Open() override;
    void Close() override;
    void UpdateFromPopUp(int n) override;

    const char* typeName() const override { return "AWUISplash"; }
};
