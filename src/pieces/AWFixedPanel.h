/*
 * Declares a blocker that takes one sprite and the itemMatch flag in init, picks its look by
 * defence in Init, and hands each burst to BrustUnchanged.
 */
#pragma once
#include "pieces/AWPanel.h"

// A block that fills its cell for good.
class AWFixedPanel : public AWPanel {
public:
    static constexpr int kScoreCreate = 49;
    static constexpr int kScoreDestory = 50;

    using AWPanel::init;
    bool init(int variant) override;
    void Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) override;
    void Brust(AWCell*, const BrustCallback& done) override { BrustUnchanged(done); }

    const char* typeName() const override { return "AWFixedPanel"; }
};
