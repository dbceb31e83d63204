#pragma once
#include "pieces/AWPanel.h"

// One quarter of a 2 x 2 cake (variant 0 top left to 3 bottom right). Bursts
// on and beside the quarters wear them down; the top-left quarter, the anchor,
// counts the hits of all four, and the eighth hit queues the cake for the cake
// step, which blows it up through the cake ability.
class AWCakePanel : public AWPanel {
public:
    using AWPanel::init;
    // The hit that queues the cake: every one from the eighth on.
    static constexpr int kHitsToBurst = 8;

    bool init(int quarter) override;
    void Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) override;
    void Brust(AWCell* source, const BrustCallback& done) override;
    void MissionApply() override;
    // One more hit on this panel's own count; whether 8 or more are counted now. Nothing calls it.
    bool CakeBrustCount();
    // The cake step blows up a queued anchor.
    void AllBrust();
    // The cake ability's call once the blast starts: the four quarters leave their cells.
    void Bind_Call_Burst();

    AWCakePanel* Anchor() const { return m_Anchor; }
    int HitCount() const { return m_HitCount; }

    const char* typeName() const override { return "AWCakePanel"; }

private:
    AWCakePanel* m_Anchor = nullptr;
    int m_HitCount = 0;
};
