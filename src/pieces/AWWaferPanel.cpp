/*
 * Runs two floor panels, the wafer and the jam. The wafer loses a layer with each burst and
 * chooses its picture from m_Defence and m_bHidden, which Init sets from the stage. The jam has no
 * burst handling here and reports its goal from Create.
 */
#include "pieces/AWWaferPanel.h"

#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "tables/AWTableStage.h"

bool AWWaferPanel::init(int variant) {
    if (!AWPanel::init(variant)) return false;
    m_SpriteList.clear();
    for (const char* frame : {"shade_1.png", "shade_2.png", "shade_3.png", "hidden_shade_1.png",
                              "hidden_shade_2.png", "shade_3.png"})
        m_SpriteList.Add(frame);
    m_SpriteName = "shade_1.png";
    SetScores(68, 69);
    SetFlags({.itemExist = true,
              .itemDrop = true,
              .itemMatch = true,
              .itemSwitch = true,
              .itemBrust = true,
              .brust = true,
              .destory = true,
              .togetherMission = true});
    return true;
}

void AWWaferPanel::Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) {
    AWPanel::Init(cell, type, defence, value, extra);
    // Set before ShowLayers, which reads it; a missing cell or stage table means a plain wafer.
    m_bHidden = cell && cell->m_TableStage && cell->m_TableStage->isStoneMission;
    ShowLayers();
}

// With two layers left this asks for picture 2, or 5 on a hidden-stone stage.
void AWWaferPanel::ShowLayers() { SetSprite(m_bHidden ? m_Defence + kHiddenShift : m_Defence); }

void AWWaferPanel::UpdateInfo() {
    if (m_bHidden) ShowLayers();
}

void AWWaferPanel::Brust(AWCell*, const BrustCallback& done) {
    // Keeps the count from before the hit. The layer is already off when CheckStone runs, so it
    // finds m_Defence at 0.
    const int before = m_Defence--;
    // Only the hit that takes the last layer uncovers a stone below.
    if (before == 1 && m_Cell) m_Cell->CheckStone();
    ShowLayers();
    LayerHit(EffectKind::Wafer, m_Defence, "w_crush", done);
}

void AWWaferPanel::MissionApply() { Report(MissionType::Wafer, MissionKind::Wafer); }

bool AWJamPanel::init(int variant) {
    if (!AWPanel::init(variant)) return false;
    m_SpriteList.clear();
    m_SpriteName = "paint.png";
    SetScores(58, 59);
    SetFlags(kOpenFloor);
    return true;
}

void AWJamPanel::Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) {
    AWPanel::Init(cell, type, defence, value, extra);
    SetSprite(m_Defence);
}

void AWJamPanel::Create() {
    PlayBreak(EffectKind::Jam, 0);
    AWPlayBoardEffect("snowman_grows");
    MissionApply();
}

void AWJamPanel::MissionApply() { Report(MissionType::Jam, MissionKind::Jam); }
