#pragma once
#include "pieces/AWPanel.h"

// A tree of one to three layers that fills its cell; bursts on its own cell
// wear it down, and when the last layer goes it leaves a piece drawn from the
// stage's row of the tree weight table.
class AWS_TreePanel : public AWPanel {
public:
    using AWPanel::init;

    bool init(int variant) override;
    void Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) override;
    void Brust(AWCell* source, const BrustCallback& done) override;
    void MissionApply() override;
    // Draws the piece the tree leaves and installs it on the cell.
    void S_TreeItemCreate();

    const char* typeName() const override { return "AWS_TreePanel"; }
};
