/*
 * Provides the two panels for spawn squares, one without a picture and one with a dispenser whose
 * handle spins. The handle is taken from the pool once in init and kept for the life of the panel;
 * Init hangs it on the current sprite, AddAction turns it and Destroy takes it off again.
 */
#include "pieces/AWCreatorPanel.h"

#include <iterator>

#include "board/AWCell.h"
#include "board/AWMatchDefine.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/Ease.h"
#include "eng/actions/InstantActions.h"
#include "eng/actions/IntervalActions.h"
#include "eng/render/Sprite.h"
#include "services/AWObjectPool.h"

namespace {
// Frame base names by variant.
constexpr const char* kFrames[] = {
    "creator_food",     "creator_food_shield", "creator_food_bomb",   "creator_key",  "creator_food_key",
    "creator_bomb_key", "creator_shield",      "creator_shield_bomb", "creator_bomb",
};
constexpr float kHandleDrop = 19.12f;
}  // namespace

bool AWCreatorEmptyPanel::init(int variant) {
    if (!AWPanel::init(variant)) return false;
    SetScores(kScoreCreate, kScoreDestory);
    SetFlags({});
    return true;
}

void AWCreatorEmptyPanel::Init(AWCell* cell, PanelType type, int defence, int value, const std::string&) {
    AWPanel::Init(cell, type, defence, value, std::string());
}

bool AWCreatorPanel::init(int variant) {
    if (!AWPanel::init(variant)) return false;
    // The variant indexes kFrames, so anything outside 0 to 8 is refused before the lookup.
    if (variant < 0 || variant >= static_cast<int>(std::size(kFrames))) return false;
    m_SpriteName = std::string(kFrames[variant]) + ".png";
    SetScores(kScoreCreate, kScoreDestory);
    SetFlags({.togetherMission = true});
    m_Handle = AWObjectPool::Instance()->GetSpriteHandle("creator_handle.png", nullptr, "panel/");
    if (!m_Handle) return false;
    // This reference keeps the handle alive while it hangs on no sprite.
    m_Handle->retain();
    m_Handle->setAnchorPoint({0.5f, 0.5f});
    m_Handle->setLocalZOrder(1);
    const AWMatchDefine* geometry = AWMatchDefine::Instance();
    // Measured from the sprite's lower left corner: a cell 80 high gives 40 - 19.12 = 20.88, a
    // little below the middle.
    m_Handle->setPosition(geometry->m_fCellWidth * 0.5f, geometry->m_fCellHeight * 0.5f - kHandleDrop);
    return true;
}

AWCreatorPanel::~AWCreatorPanel() {
    if (m_Handle) m_Handle->release();
}

void AWCreatorPanel::Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) {
    AWPanel::Init(cell, type, defence, value, extra);
    if (m_Sprite && m_Handle) {
        // A node can have only one parent, so a repeated Init has to detach the handle first.
        if (m_Handle->getParent()) m_Handle->removeFromParentAndCleanup(true);
        m_Handle->setRotation(0.f);
        m_Handle->setVisible(true);
        m_Sprite->addChild(m_Handle);
        // The handle is a child of the sprite and turns with it towards the cell's drop direction.
        m_Sprite->setRotation(GravityRotation(cell ? cell->m_DropDir : 0));
    }
    m_SpinCount = 0;
}

void AWCreatorPanel::AddAction() {
    if (!m_Handle) return;
    // Counted before the spin starts, so the closing callback sets the angle from the count: -1080
    // after three dispenses. This removes drift from spins that overlap.
    ++m_SpinCount;
    m_Handle->runAction(eng::Sequence::create(
        eng::EaseQuadOut::create(eng::RotateBy::create(kSpinSeconds, -360.f)),
        eng::CallFunc::create([this] { m_Handle->setRotation(static_cast<float>(m_SpinCount) * -360.f); })));
}

void AWCreatorPanel::Destroy() {
    // The handle belongs to the panel for its whole life; only its place on the sprite goes.
    if (m_Handle && m_Handle->getParent()) m_Handle->removeFromParentAndCleanup(true);
    AWPanel::Destroy();
}
