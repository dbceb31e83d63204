#pragma once
#include <array>
#include <vector>

#include "pieces/AWPanel.h"

class AWBlock;

// A tree on a 2 x 2 block (the panel sits on the top-left cell and the other
// three cells carry it too). Each hit hangs one jewel; the hit that completes
// four harvests them into the stage's four pieces, which fly onto plain pieces
// of the board and replace them. The tree is never worn down.
class AWJewelTreePanel : public AWPanel {
public:
    static constexpr float kSendDelay = 0.5f;
    static constexpr float kFlight = 0.8f;

    ~AWJewelTreePanel() override;
    using AWPanel::init;
    bool init(int variant) override;
    void Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) override;
    void Brust(AWCell* source, const BrustCallback& done) override;
    void Destroy() override;

    void Jewel_Init();
    int JewelCount() const { return m_JewelCount; }
    size_t RewardsInFlight() const { return m_RewardItems.size(); }
    const char* typeName() const override { return "AWJewelTreePanel"; }

private:
    void ShowNextJewel();
    void Harvest();
    void SendRewards();
    void Arrive(const std::vector<AWCell*>& targets);
    void ReleaseRewards();

    int m_JewelCount = 0;
    std::array<eng::Sprite*, 4> m_JewelList{};
    bool m_bJewelBusy = false;
    std::vector<AWBlock*> m_RewardItems;
    int m_ArriveCount = 0;
};
