#pragma once
#include "pieces/AWPanel.h"

// The floor tile of every playable cell, in a chequer of two frames.
class AWDefaultPanel : public AWPanel {
public:
    static constexpr int kScoreCreate = 45;
    static constexpr int kScoreDestory = 46;

    using AWPanel::init;
    bool init(int variant) override;
    void Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) override;
    void Brust(AWCell*, const BrustCallback& done) override { BrustUnchanged(done); }
    // The layer argument plays no part: the cell decides the tile.
    bool SetSprite(int layer) override;

    const char* typeName() const override { return "AWDefaultPanel"; }
};
