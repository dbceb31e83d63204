#pragma once
#include "pieces/AWPanel.h"

// The rock panel's class, which also serves as the bear-start arrow: variant 1
// marks a cell where jelly bears enter the board. The arrow stands beside the
// cell's stack, so it is never hit. The rock itself (variant 0) comes with the
// obstacles.
class AWBreadPanel : public AWPanel {
public:
    using AWPanel::init;
    static constexpr int kArrow = 1;

    bool init(int variant) override;
    void Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) override;
    void Brust(AWCell*, const BrustCallback& done) override { BrustUnchanged(done); }

    int BreadType() const { return m_BreadType; }

    const char* typeName() const override { return "AWBreadPanel"; }

private:
    int m_BreadType = 0;
};
