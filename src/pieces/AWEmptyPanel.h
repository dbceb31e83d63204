#pragma once
#include "pieces/AWPanel.h"

// A hole: the cell is cut out of the board and pieces fall past it.
class AWEmptyPanel : public AWPanel {
public:
    static constexpr int kScoreCreate = 47;
    static constexpr int kScoreDestory = 48;

    using AWPanel::init;
    bool init(int variant) override;
    void Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) override;
    void Brust(AWCell*, const BrustCallback& done) override { BrustUnchanged(done); }

    const char* typeName() const override { return "AWEmptyPanel"; }
};
