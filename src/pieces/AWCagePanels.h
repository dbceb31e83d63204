#pragma once
#include "pieces/AWPanel.h"

class AWBlock;
class AWKeyBlock;

// The four cages that lock the piece of their cell. Every counted hit takes a
// layer off; the cell removes a cage with no layer left and frees its piece.

// Holds a piece that still counts in lines but cannot fall, swap or burst;
// only bursts on its own cell hit it.
class AWLollyCagePanel : public AWPanel {
public:
    using AWPanel::init;
    bool init(int variant) override;
    void Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) override;
    void Brust(AWCell* source, const BrustCallback& done) override;
    void MissionApply() override;
    const char* typeName() const override { return "AWLollyCagePanel"; }
};

// Freezes its piece completely and is also hit by bursts beside it.
class AWIceCagePanel : public AWPanel {
public:
    using AWPanel::init;
    bool init(int variant) override;
    void Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) override;
    void Brust(AWCell* source, const BrustCallback& done) override;
    void MissionApply() override;
    const char* typeName() const override { return "AWIceCagePanel"; }
};

// Freezes its piece like ice, but only bursts on its own cell and the flying
// keys of bursting key pieces open it.
class AWBottleCagePanel : public AWPanel {
public:
    using AWPanel::init;
    static constexpr float kFlightSeconds = 0.7f;

    bool init(int variant) override;
    void Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) override;
    void Brust(AWCell* source, const BrustCallback& done) override;
    void MissionApply() override;
    // A bursting key sends this cage one flying key.
    void BottleBrust(AWKeyBlock* key);
    void Co_BottleBrust(ColorType color, AWCell* keyCell);

    const char* typeName() const override { return "AWBottleCagePanel"; }

private:
    // Placements of this pooled cage, so a key sent to an earlier one never opens it.
    unsigned m_Placement = 0;

    // The key of that colour reached the cage, which is still on its board.
    void KeyArrives(ColorType color);
    // The layer is gone: the cage leaves the board's list (the keys turn plain when it was the last one
    // and keys opened it) and its cell.
    void Open(bool byKey);
    // A hit of either kind: the effect, one layer, the sound, the score at once and the goal report.
    void LoseBottleLayer();
};

// Lets its piece fall out and line up, but not swap or burst; hit only on its
// own cell and never counted for a goal.
class AWIndirectCagePanel : public AWPanel {
public:
    using AWPanel::init;
    bool init(int variant) override;
    void Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) override;
    void Brust(AWCell* source, const BrustCallback& done) override;
    const char* typeName() const override { return "AWIndirectCagePanel"; }
};
