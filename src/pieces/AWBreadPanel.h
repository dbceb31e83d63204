#pragma once
#include "pieces/AWPanel.h"

// The rock (variant 0), a blocker of one to five layers that fills its cell and
// breaks from bursts on it and beside it. The same class serves as the
// bear-start arrow (variant 1), which marks where jelly bears enter the board;
// it stands beside the cell's stack and is never hit.
class AWBreadPanel : public AWPanel {
public:
    using AWPanel::init;
    static constexpr int kRock = 0;
    static constexpr int kArrow = 1;

    bool init(int variant) override;
    void Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) override;
    void Brust(AWCell* source, const BrustCallback& done) override;
    void MissionApply() override;

    int BreadType() const { return m_BreadType; }

    const char* typeName() const override { return "AWBreadPanel"; }

private:
    int m_BreadType = 0;
};
