/*
 * Gives the bear piece its looks, its idle squash and its place in the bear count. Init starts the
 * squash and counts the piece, Brust stops the squash and plays particle and sound before
 * answering, and Destroy stops the squash again and gives the count back. Moving along the path is
 * not done here.
 */
#include "pieces/AWJellyBearBlock.h"

#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "board/AWMission.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/IntervalActions.h"
#include "eng/render/Sprite.h"
#include "pieces/AWBlockManager.h"
#include "services/AWObjectPool.h"

namespace {
constexpr float kSquash = 0.4f;
}  // namespace

bool AWJellyBearBlock::init(int variant) {
    if (!AWBlock::init(variant)) return false;
    SetLooks("jump_mon_", "jump_mon_red.png", kScoreCreate, kScoreDestory);
    SetFlags({.match = true, .swap = true, .drop = true, .brust = true});
    m_BlockType = BlockType::JellyBear;
    // The colour is left open here and comes with each placement through Init.
    m_ColorType = ColorType::None;
    return true;
}

void AWJellyBearBlock::Init(bool initFirst, AWCell* cell, BlockType type, ColorType color, int value, bool) {
    AWBlock::Init(initFirst, cell, type, color, value, false);
    m_pIdleAction = nullptr;
    PlayAction_Idle();
    CountOnBoard(AWBlockManager::kJellyBear);
}

void AWJellyBearBlock::PlayAction_Idle() {
    // Ending the old squash first keeps two from scaling the sprite at once.
    StopAction_Idle();
    if (!m_Sprite) return;
    // The three stages of 0.4 seconds, each with its own width and height, make a loop of 1.2
    // seconds.
    auto* squash = eng::RepeatForever::create(eng::Sequence::create(
        eng::ScaleTo::create(kSquash, 0.75f, 0.95f), eng::ScaleTo::create(kSquash, 0.95f, 0.85f),
        eng::ScaleTo::create(kSquash, 0.85f, 0.85f)));
    squash->setTag(kIdleTag);
    m_Sprite->runAction(squash);
    m_pIdleAction = squash;
}

void AWJellyBearBlock::StopAction_Idle() {
    if (m_pIdleAction && m_Sprite) m_Sprite->stopActionByTag(kIdleTag);
    m_pIdleAction = nullptr;
}

void AWJellyBearBlock::Brust(const Callback& done) {
    StopAction_Idle();
    AWBlock::Brust(done);
    // The particle needs the cell's position, so a bear without a cell bursts with sound alone.
    if (m_Cell) AWPlayBoardParticle(m_Board, EffectKind::Default, m_Cell->GetPos());
    AWPlayBoardEffect("jumpmon_destroy");
    if (done) done();
}

void AWJellyBearBlock::MissionApply() {
    if (m_Mission) m_Mission->MissionApply(this, MissionType::Bear, MissionKind::Bear, ObjPropType::Block);
}

void AWJellyBearBlock::OnDisable() {
    AWBlock::OnDisable();
    UncountOnBoard();
}

void AWJellyBearBlock::Destroy() {
    StopAction_Idle();
    // The piece leaves the bear count before the base class takes it apart.
    OnDisable();
    AWBlock::Destroy();
}
