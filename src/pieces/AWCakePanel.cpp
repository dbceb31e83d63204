/*
 * Lets four separate panels act as one cake. Init links each quarter to the top-left anchor, Brust
 * adds hits to the anchor's count and queues the anchor in the panel manager, and AllBrust later
 * starts the ability whose callback clears all four cells. The quarters stay on the board between
 * queueing and that callback.
 */
#include "pieces/AWCakePanel.h"

#include "board/AWCell.h"
#include "pieces/AWAbilityManager.h"
#include "pieces/AWPanelManager.h"

namespace {
constexpr const char* kQuarterNames[] = {"panel_cake_a", "panel_cake_b", "panel_cake_c", "panel_cake_d"};
}

bool AWCakePanel::init(int quarter) {
    // The range check protects kQuarterNames, which has just four entries.
    if (!AWPanel::init(quarter) || quarter < 0 || quarter > 3) return false;
    m_SpriteList.clear();
    // Pictures 0, 1 and 2 show one, two and three layers.
    for (int picture = 0; picture < 3; ++picture)
        m_SpriteList.Add(std::string(kQuarterNames[quarter]) + std::to_string(picture) + ".png");
    m_SpriteName = "panel_cake_a2.png";
    SetScores(37, 38);
    SetFlags({.brust = true, .destory = true, .arountBrust = true, .togetherMission = true});
    return true;
}

void AWCakePanel::Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) {
    AWPanel::Init(cell, type, defence, value, extra);
    SetSprite(m_Defence);
    m_HitCount = 0;
    if (m_PanelManager) m_PanelManager->m_bCakeBrusting = false;
    // The stage lays cells out row by row from the top, so the anchor is always placed first.
    m_Anchor = nullptr;
    if (type == PanelType::Cake_A) {
        m_Anchor = this;
        return;
    }
    // Each quarter looks back towards the anchor: B from its right, C from below, and every other
    // type diagonally.
    const SQR_DIR toAnchor = type == PanelType::Cake_B   ? SQR_DIR::Left
                             : type == PanelType::Cake_C ? SQR_DIR::Top
                                                         : SQR_DIR::TopLeft;
    const AWCell* owner = cell ? cell->get(toAnchor, true) : nullptr;
    // Without an anchor the quarter still loses layers, but its hits count towards no cake.
    m_Anchor = owner ? dynamic_cast<AWCakePanel*>(owner->GetPanel(PanelType::Cake_A)) : nullptr;
}

void AWCakePanel::Brust(AWCell* source, const BrustCallback& done) {
    // While a cake blows up, its rings wear down no other cake from beside it.
    if (source && m_PanelManager && m_PanelManager->m_bCakeBrusting) {
        BrustUnchanged(done);
        return;
    }
    LoseLayer();
    LayerHit(EffectKind::Cake, 0, "defense_destroy", done);
    // A quarter down to its last layer takes no further hit and keeps that picture.
    if (m_Defence == 1) m_Defence = -1;
    if (!m_Anchor || !m_PanelManager) return;
    // The test sees the count before the increment: the seventh hit compares 6 with 7 and fails,
    // the eighth compares 7 and queues the cake. Later hits pass too and queue the anchor again.
    if (m_Anchor->m_HitCount++ >= kHitsToBurst - 1) {
        ++m_PanelManager->m_CakeCount;
        m_PanelManager->m_CakeList.Add(m_Anchor);
    }
}

void AWCakePanel::MissionApply() { Report(MissionType::Cake, MissionKind::Cake); }

bool AWCakePanel::CakeBrustCount() { return m_HitCount++ >= kHitsToBurst - 1; }

void AWCakePanel::AllBrust() {
    if (!m_Cell) return;
    // The quarters are removed in the callback rather than here, so the ability decides when they
    // vanish.
    if (AWAbilityManager* ability = AWAbilityManager::For(m_Board))
        ability->Ability_CakePanel(m_Cell, [this] { Bind_Call_Burst(); });
}

void AWCakePanel::Bind_Call_Burst() {
    // Kept in a local because the last steps remove this very panel from its cell and then still
    // use the cell.
    AWCell* anchor = m_Cell;
    if (!anchor) return;
    const std::pair<SQR_DIR, PanelType> quarters[] = {
        {SQR_DIR::Right, PanelType::Cake_B},
        {SQR_DIR::Bottom, PanelType::Cake_C},
        {SQR_DIR::BottomRight, PanelType::Cake_D},
    };
    for (const auto& [dir, type] : quarters) {
        // A neighbour that does not exist is skipped, so the remaining quarters are still cleared.
        if (AWCell* cell = anchor->get(dir, true)) {
            cell->PanelDestroy(type);
            cell->m_Cake = false;
        }
    }
    // The anchor goes last, since this method is running on it.
    anchor->PanelDestroy(PanelType::Cake_A);
    anchor->m_Cake = false;
}
