// The first obstacle step: snow grows after a player move that hit none.
#include <typeinfo>

#include "board/AWBoard.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "board/AWMission.h"
#include "eng/actions/Ease.h"
#include "eng/actions/IntervalActions.h"
#include "pieces/AWBlock.h"
#include "pieces/AWIceCreamPanel.h"
#include "pieces/AWNormalBlock.h"
#include "pieces/AWPanelManager.h"
#include "steps/AWTurnSteps.h"
#include "tables/AWTableStage.h"

namespace {
constexpr float kGrowFrom = 0.25f;
constexpr float kGrowTime = 0.5f;
}  // namespace

void AWIceCreamStep::Step_Init() {
    m_IceCreamTurns = m_CreatorTurns = 0;
    if (m_PanelManager) m_PanelManager->m_bSnowHit = false;
}

// Unless SpecialItmeStep_Before returns true, every path hands the board to the ConveyerBelt step,
// without waiting for new snow to finish growing.
void AWIceCreamStep::Step_Play() {
    if (SpecialItmeStep_Before()) return;
    AWPanelManager* panels = m_PanelManager;
    const AWTableStage* stage = m_Board->m_TableStage;
    if (!panels || !stage || (panels->m_SnowCount < 1 && panels->m_SnowSourceCount <= 0)) {
        m_Board->SetStep(StepType::ConveyerBelt);
        return;
    }
    // A move that hit snow lets none grow.
    if (panels->m_bSnowHit) {
        m_IceCreamTurns = m_CreatorTurns = 0;
        panels->m_bSnowHit = false;
        m_Board->SetStep(StepType::ConveyerBelt);
        return;
    }
    // A counter advances only while its kind is on the board, and both reset together, so one move
    // grows at most one cell. With IceCream_Interval 3 the counter goes 1, 2, 3, and the third
    // move without a hit spreads.
    if (panels->m_SnowCount >= 1) ++m_IceCreamTurns;
    if (panels->m_SnowSourceCount > 0) ++m_CreatorTurns;
    if (m_IceCreamTurns >= stage->IceCream_Interval || m_CreatorTurns >= stage->IceCreamCreator_Interval) {
        m_IceCreamTurns = m_CreatorTurns = 0;
        Spread();
    }
    m_Board->SetStep(StepType::ConveyerBelt);
}

// Lists one candidate per pair of snow panel and free neighbour, keeping duplicates, then draws
// one entry. A free cell beside two snow cells therefore holds two entries against one for a cell
// beside a single snow cell.
void AWIceCreamStep::Spread() {
    m_Candidates.clear();
    for (AWCell* cell : m_Board->m_Cells) {
        if (cell->IsPanelCage()) continue;
        for (AWPanel* panel : cell->m_Panels) {
            int defence = 0;
            if (dynamic_cast<AWIceCreamPanel*>(panel))
                defence = panel->m_Defence;
            else if (dynamic_cast<AWIceCreamCreatePanel*>(panel))
                defence = 1;
            else
                continue;
            for (AWCell* free : GetCopyPossibleNeighbor(cell))
                m_Candidates.push_back({free, defence});
        }
    }
    if (m_Candidates.empty()) return;
    const stCandidate chosen =
        m_Candidates[static_cast<size_t>(AWBoardRandom(static_cast<int>(m_Candidates.size())))];
    // The piece is removed first, then the snow takes the cell with the defence of the panel it
    // grew from, or 1 when that was a creator.
    chosen.cell->ItemDestroy();
    AWPanel* snow = chosen.cell->GenPanel(PanelType::IceCream_Block, chosen.defence, 0, std::string());
    if (snow) {
        snow->setScale(kGrowFrom);
        snow->runAction(eng::EaseBackOut::create(eng::ScaleTo::create(kGrowTime, 1.f)));
    }
    // The mission is passed the defence, not one: snow of defence 2 counts as 2.
    if (m_Mission) m_Mission->MissionPlusCount(MissionType::IceCream, MissionKind::IceCream, chosen.defence);
    AWPlayBoardEffect("snowman_grows");
}

// The typeid test accepts exactly AWNormalBlock and refuses classes derived from it, which a
// dynamic_cast would let through. The m_Item test must stay ahead of it, since typeid of a
// dereferenced null pointer throws.
bool AWIceCreamStep::isCopyPossible(AWCell* cell) const {
    return cell && cell->IsNowItemBrust() && cell->m_Item && typeid(*cell->m_Item) == typeid(AWNormalBlock) &&
           cell->IsPanelDestory() && !cell->m_ConveyerBelt;
}

std::vector<AWCell*> AWIceCreamStep::GetCopyPossibleNeighbor(AWCell* cell) const {
    std::vector<AWCell*> cells;
    if (!cell) return cells;
    for (SQR_DIR dir : {SQR_DIR::Top, SQR_DIR::Bottom, SQR_DIR::Left, SQR_DIR::Right})
        if (AWCell* next = cell->get(dir, true); isCopyPossible(next)) cells.push_back(next);
    return cells;
}
