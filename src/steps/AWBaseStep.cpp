/*
 * Shared base for the steps of a board's turn. SetHandle copies the board's managers and must run
 * before the other methods, which use m_Board unchecked. CheckFood and CheckRing scan the board's
 * panel lists for pieces that have arrived, and a ring that finishes comes back through
 * Brust_BindClall to leave its list.
 */
#include "steps/AWBaseStep.h"

#include <algorithm>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "pieces/AWBlock.h"
#include "pieces/AWColorPanels.h"
#include "pieces/AWFoodBlock.h"
#include "pieces/AWPanel.h"

void AWBaseStep::SetHandle(AWBoard* board) {
    m_Board = board;
    m_Mission = board ? board->m_Mission : nullptr;
    m_BlockManager = board ? board->m_BlockManager : nullptr;
    m_PanelManager = board ? board->m_PanelManager : nullptr;
}

// True means the board has already been sent to the mission step, so the step has nothing left to
// do.
bool AWBaseStep::SpecialItmeStep_Before() {
    if (m_Board->m_bPlayerMove) return false;
    m_Board->SetStep(StepType::Mission);
    return true;
}

void AWBaseStep::SpecialItemStep_After() { m_Board->SetStep(StepType::Mission); }

void AWBaseStep::CheckFood() {
    for (AWPanel* exit : m_Board->m_FoodArrivePanels) {
        AWCell* cell = exit ? exit->m_Cell : nullptr;
        // The cast also gives null for an empty cell.
        if (!cell || !dynamic_cast<AWFoodBlock*>(cell->m_Item)) continue;
        // A food still falling in, or already being taken, waits.
        if (cell->m_ItemBrusting || cell->m_DropAnim) continue;
        cell->Take();
    }
}

void AWBaseStep::CheckRing() {
    std::vector<AWPanel*>& rings = m_Board->m_RingPanels;
    const std::vector<ColorType>& colors = m_Board->m_Colors;
    // Walks from the back, so erasing entry i does not shift the entries still to be visited.
    for (size_t i = rings.size(); i-- > 0;) {
        auto* ring = static_cast<AWRingPanel*>(rings[i]);
        AWCell* cell = ring->m_Cell;
        // A ring takes its piece from the cell above; with no such cell it can never be filled and
        // leaves the list.
        if (!cell || !cell->get(SQR_DIR::Top, true)) {
            if (cell) cell->m_Ring = false;
            rings.erase(rings.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // A ring of a colour the stage never brings would wait for ever: it goes at once.
        if (std::find(colors.begin(), colors.end(), ring->Color()) == colors.end()) {
            cell->m_Ring = false;
            rings.erase(rings.begin() + static_cast<std::ptrdiff_t>(i));
            cell->PanelDestroy(ring);
            cell->m_MatchCheck = true;
            continue;
        }
        const AWCell* above = cell->get(SQR_DIR::Top, true);
        const AWBlock* piece = above->m_Item;
        // The piece must be a normal one of the ring's colour and at rest. IsTakingIn keeps a ring
        // that is already at work from being started again.
        if (!piece || piece->m_BlockType != BlockType::Normal || piece->m_ColorType != ring->Color() ||
            above->m_ItemBrusting || above->m_DropAnim || ring->IsTakingIn())
            continue;
        ring->Brust(nullptr, [this](bool hit, AWPanel* panel) { Brust_BindClall(hit, panel); });
    }
}

void AWBaseStep::Brust_BindClall(bool, AWPanel* panel) {
    if (!panel) return;
    if (panel->m_Cell) panel->m_Cell->m_Ring = false;
    std::vector<AWPanel*>& rings = m_Board->m_RingPanels;
    // Removes by value, since indexes may have changed by the time the ring calls back; a panel no
    // longer listed does no harm.
    rings.erase(std::remove(rings.begin(), rings.end(), panel), rings.end());
}
