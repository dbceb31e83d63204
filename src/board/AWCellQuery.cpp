// What a cell's piece may do, read from its piece and its panel stack (the
// floor panel is never asked). A test over every panel holds for an empty stack.
#include <algorithm>

#include "board/AWCell.h"
#include "pieces/AWBlock.h"
#include "pieces/AWPanel.h"

namespace {

template <class Test>
bool Every(const std::vector<AWPanel*>& panels, Test test) {
    return std::all_of(panels.begin(), panels.end(), test);
}

// False for an empty stack, the opposite of Every, so a cell without panels is never fixed, caged
// or barred from a mission.
template <class Test>
bool Some(const std::vector<AWPanel*>& panels, Test test) {
    return std::any_of(panels.begin(), panels.end(), test);
}

}  // namespace

// The IsItem tests read the piece alone and are false without one. Panels come in through the
// IsNow tests further down.
bool AWCell::IsItemMatch() const { return m_Item && m_Item->m_bMatch; }
bool AWCell::IsItemSwitch() const { return m_Item && m_Item->m_bSwitch; }
bool AWCell::IsItemDrop() const { return m_Item && m_Item->m_bDrop; }
bool AWCell::IsItemBrust() const { return m_Item && m_Item->m_bBrust; }
bool AWCell::IsItemArountBrust() const { return m_Item && m_Item->m_bArountBrust; }
bool AWCell::IsItemHaveNextItem() const { return m_Item && m_Item->m_bHaveNextItem; }
bool AWCell::IsItemCreateAnim() const { return m_Item && m_Item->m_CreateAnim; }

// The Every tests work as a veto: one panel in the stack with the flag off turns the answer to
// false.
bool AWCell::IsPanelItemExist() const {
    return Every(m_Panels, [](const AWPanel* p) { return p->m_bItemExist; });
}
bool AWCell::IsPanelItemDrop() const {
    return Every(m_Panels, [](const AWPanel* p) { return p->m_bItemDrop; });
}
bool AWCell::IsPanelItemMatch() const {
    return Every(m_Panels, [](const AWPanel* p) { return p->m_bItemMatch; });
}
bool AWCell::IsPanelItemSwitch() const {
    return Every(m_Panels, [](const AWPanel* p) { return p->m_bItemSwitch; });
}
bool AWCell::IsPanelItemBrust() const {
    return Every(m_Panels, [](const AWPanel* p) { return p->m_bItemBrust; });
}
bool AWCell::IsPanelBrust() const {
    return Every(m_Panels, [](const AWPanel* p) { return p->m_bBrust; });
}
bool AWCell::IsPanelDestory() const {
    return Every(m_Panels, [](const AWPanel* p) { return p->m_bDestory; });
}
bool AWCell::IsPanelArountBrust() const {
    return Some(m_Panels, [](const AWPanel* p) { return p->m_bArountBrust; });
}
bool AWCell::IsPanelTogetherMission() const {
    return Some(m_Panels, [](const AWPanel* p) { return p->m_bTogetherMission; });
}
// Both conditions must hold on the same panel. A panel that keeps pieces out but can be destroyed
// does not make the cell fixed.
bool AWCell::IsPanelFixed() const {
    return Some(m_Panels, [](const AWPanel* p) { return !p->m_bItemExist && !p->m_bDestory; });
}
bool AWCell::IsPanelNeverMission() const {
    return Some(m_Panels, [](const AWPanel* p) { return !p->m_bTogetherMission && !p->m_bDestory; });
}
// A cage is a panel that lets a piece exist in the cell but does not let it drop.
bool AWCell::IsPanelCage() const {
    return Some(m_Panels, [](const AWPanel* p) { return p->m_bItemExist && !p->m_bItemDrop; });
}

bool AWCell::IsNowItemMatch() const { return IsItemMatch() && IsPanelItemMatch(); }
bool AWCell::IsNowItemSwitch() const { return IsItemSwitch() && IsPanelItemSwitch(); }
// Leaves out IsPanelItemMatch, so a piece under a panel that bars matches but allows switches
// still passes here, while IsNowItemMatch refuses it.
bool AWCell::IsNowMatchSwitch() const { return IsItemMatch() && IsItemSwitch() && IsPanelItemSwitch(); }
bool AWCell::IsNowItemBrust() const { return IsItemBrust() && IsPanelItemBrust(); }

// Needs a piece at rest: one that is bursting or already in its drop animation is refused, even if
// its own flags and the panels allow a drop.
bool AWCell::IsNowItemDrop() const {
    return !m_ItemBrusting && !m_DropAnim && IsItemDrop() && !IsWarpUsedUp() && IsPanelItemDrop();
}

// Having no piece is not enough. A cell whose panel keeps pieces out is not empty in this sense,
// as it could not take one.
bool AWCell::IsNowItemEmpty() const { return !m_Item && IsPanelItemExist(); }

// Looser than IsNowItemDrop: a cell without a piece passes if its panels allow, and a running
// burst or drop animation is not looked at.
bool AWCell::IsCondItemDrop() const {
    if (m_Item && (!m_Item->m_bDrop || IsWarpUsedUp())) return false;
    return IsPanelItemExist() && IsPanelItemDrop();
}

// Each panel must pass the whole test by itself. Two panels cannot make up for each other's
// missing flags.
bool AWCell::IsJamPanelPossible() const {
    return Every(m_Panels, [](const AWPanel* p) {
        return p->m_bItemExist && p->m_bItemBrust && (p->m_bTogetherMission || p->m_bDestory);
    });
}
