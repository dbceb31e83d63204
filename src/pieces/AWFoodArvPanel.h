#pragma once
#include "pieces/AWPanel.h"

// The arrow of a food exit, pointing along its cell's fall.
class AWFoodArvPanel : public AWPanel {
public:
    using AWPanel::init;
    bool init(int variant) override;
    void Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) override;
    void Brust(AWCell*, const BrustCallback& done) override { BrustUnchanged(done); }

    const char* typeName() const override { return "AWFoodArvPanel"; }
};
