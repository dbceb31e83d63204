#pragma once
#include <vector>

#include "app/AWGameDefine.h"
#include "popups/lobby/AWLobbyKit.h"
#include "ui/AWPopupBase.h"

namespace eng {
class Label;
class ScrollView;
}  // namespace eng

class AWItemNodeStage;

// The small map of one side set: fifteen stage nodes in five rows of three.
// Opened with a category index 0 to 4; it shows side set index + 1.
class AWPopupHealingMap : public AWPopupBase {
public:
    static constexpr int kNodeCount = 15;
    static constexpr int kColumns = 3;
    static constexpr float kScrollWidth = 500.f;

    AWPopupHealingMap() : AWPopupBase(PopupType::HealingMap) {}

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int index) override;
    void Close() override;

    void BuildButton_X();
    void Build_Scroll();
    void Add_Banner(eng::ScrollView* scroll, int row, int index);

    const char* typeName() const override { return "AWPopupHealingMap"; }

    eCurrentStage_Mode GetMode() const { return m_eMode; }
    const std::vector<AWItemNodeStage*>& GetStageNodes() const { return m_vecStageNode; }
    eng::Label* GetTitle() const { return m_pTitle; }

private:
    void OnCloseTouch(int type, const eng::Vec2& at);

    lobbykit::TapGuard m_CloseTap;
    bool m_bActive = false;
    std::vector<AWItemNodeStage*> m_vecItem;
    std::vector<AWItemNodeStage*> m_vecStageNode;
    eng::Label* m_pTitle = nullptr;
    eCurrentStage_Mode m_eMode = eCurrentStage_Mode::Main;
    eng::ScrollView* m_pScroll = nullptr;
};
