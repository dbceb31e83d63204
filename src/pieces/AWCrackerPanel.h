#pragma once
#include "pieces/AWPanel.h"

// The colour block: fills its cell and breaks at once from a burst on its own
// cell, or when a piece of its own colour bursts beside it.
class AWCrackerPanel : public AWPanel {
public:
    using AWPanel::init;

    bool init(int variant) override;
    // The stage's defence value holds the colour.
    void Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) override;
    void Brust(AWCell* source, const BrustCallback& done) override;
    void MissionApply() override;
    // The colour 1 to 6, or one of the stage's colours for 7.
    void SetColorSprite(int color);

    int Color() const { return m_Color; }

    const char* typeName() const override { return "AWCrackerPanel"; }

private:
    int m_Color = 0;
};
