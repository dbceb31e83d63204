/*
 * Runs two unlike panels from one class, chosen by the variant given to init: a layered rock that
 * wears down, and an arrow that is only placed and turned. Init and MissionApply branch on the
 * stored variant, so init has to come first.
 */
#include "pieces/AWBreadPanel.h"

#include <algorithm>

#include "board/AWCell.h"
#include "board/AWMatchDefine.h"
#include "eng/render/Sprite.h"

bool AWBreadPanel::init(int variant) {
    if (!AWPanel::init(variant)) return false;
    m_BreadType = variant;
    if (variant == kRock) {
        SetLayerFrames("rock_", 5);
        m_SpriteName = "rock_1.png";
        SetScores(35, 36);
        SetFlags({.brust = true, .destory = true, .arountBrust = true, .togetherMission = true});
        return true;
    }
    if (variant != kArrow) return false;
    m_SpriteName = "arrow_jumpmon.png";
    m_CreateScore = m_DestoryScore = 0;
    SetFlags(kOpenFloor);
    return true;
}

void AWBreadPanel::Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) {
    AWPanel::Init(cell, type, defence, value, extra);
    if (m_BreadType != kArrow) {
        SetSprite(m_Defence);
        return;
    }
    // The offset of half a cell sits on the sprite and the rotation on the panel, so turning the
    // panel carries the offset with it.
    if (m_Sprite) m_Sprite->setPosition(0.f, -0.5f * AWMatchDefine::Instance()->m_fCellHeight);
    setRotation(GravityRotation(cell ? cell->m_DropDir : 0));
}

void AWBreadPanel::Brust(AWCell*, const BrustCallback& done) {
    LoseLayer();
    // The layer goes first, so the effect gets the layers left, capped at 3: a rock going from
    // five to four passes 3, one going from three to two passes 2.
    LayerHit(EffectKind::Bread, std::min(m_Defence, 3), "defense_destroy", done);
}

void AWBreadPanel::MissionApply() {
    if (m_BreadType == kRock) Report(MissionType::OrderN, MissionKind::Bread);
}
