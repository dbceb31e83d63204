#pragma once
#include "pieces/AWPanel.h"

// A shade of one to three layers under the cell's piece, worn away by bursts
// on its own cell. On stages with hidden stones it is the cover that must go
// from every cell of a stone before the stone shows.
class AWWaferPanel : public AWPanel {
public:
    using AWPanel::init;
    // The hidden-stone pictures follow the plain ones in the list.
    static constexpr int kHiddenShift = 3;

    bool init(int variant) override;
    void Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) override;
    void Brust(AWCell* source, const BrustCallback& done) override;
    void MissionApply() override;
    // Shows the hidden-stone picture once a stone lies under it.
    void UpdateInfo() override;

    bool m_bHidden = false;

    const char* typeName() const override { return "AWWaferPanel"; }

private:
    void ShowLayers();
};

// Paint that the spreading rules lay on cells: it changes nothing for the piece,
// takes no hit, and each cell laid in play counts for the jam goal.
class AWJamPanel : public AWPanel {
public:
    using AWPanel::init;

    bool init(int variant) override;
    void Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) override;
    // Laid in play (the stage's own jam is not announced).
    void Create() override;
    void MissionApply() override;

    const char* typeName() const override { return "AWJamPanel"; }
};
