/*
 * Adds a turning badge to the base block. init takes the badge from the pool and holds it for the
 * life of the object, while Init resets it for each placement, starts the frame job that turns it
 * and counts the piece on the board. Destroy stops that job and, through OnDisable, takes the
 * piece off the count before the base gives it up.
 */
#include "pieces/AWChameleonBlock.h"

#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "eng/render/Sprite.h"
#include "pieces/AWBlockManager.h"
#include "services/AWObjectPool.h"

namespace {
constexpr int kBadgeZ = 20;
}  // namespace

bool AWChameleonBlock::init(int variant) {
    if (!AWBlock::init(variant)) return false;
    SetLooks("n_", "n_red.png", kScoreCreate, kScoreDestory);
    SetFlags({.match = true, .swap = true, .drop = true, .brust = true});
    m_BlockType = BlockType::Chameleon;
    m_ColorType = ColorType::None;
    m_pChameleon = AWObjectPool::Instance()->GetSpriteHandle("chameleon.png", this, "piece/");
    if (!m_pChameleon) return false;
    // This reference is given back in the destructor, so the badge outlives any detaching in
    // between.
    m_pChameleon->retain();
    m_pChameleon->setLocalZOrder(kBadgeZ);
    return true;
}

AWChameleonBlock::~AWChameleonBlock() {
    if (m_pChameleon) m_pChameleon->release();
}

void AWChameleonBlock::Init(bool initFirst, AWCell* cell, BlockType type, ColorType color, int value, bool) {
    AWBlock::Init(initFirst, cell, type, color, value, false);
    m_fRotate = 0.f;
    if (m_pChameleon) {
        m_pChameleon->setRotation(0.f);
        m_pChameleon->setVisible(true);
    }
    if (m_UpdateKey.empty()) m_UpdateKey = AWScheduleKey("sch_chameleon_");
    // The key is made once and kept, so a repeated Init finds the running job and does not start a
    // second one, which would double the speed.
    if (!isScheduled(m_UpdateKey)) schedule([this](float dt) { Update(dt); }, m_UpdateKey);
    CountOnBoard(AWBlockManager::kChameleon);
}

void AWChameleonBlock::Update(float dt) {
    // At the default 150 degrees a second a full turn takes 2.4 seconds; the angle keeps growing
    // downwards until the next Init.
    m_fRotate -= m_fRotateSpeed * dt;
    if (m_pChameleon) m_pChameleon->setRotation(m_fRotate);
}

void AWChameleonBlock::Brust(const Callback& done) {
    AWBlock::Brust(done);
    // The cell hides only the colour sprite; the badge must not linger over the empty cell.
    if (m_pChameleon) m_pChameleon->setVisible(false);
    Co_Brust(done);
}

void AWChameleonBlock::Co_Brust(const Callback& done) {
    if (m_bBrustEffect && m_Cell) AWPlayBoardParticle(m_Board, EffectKind::Default, m_Cell->GetPos());
    if (m_bBrustSound) AWPlayBoardEffect("combo1");
    if (done) done();
}

void AWChameleonBlock::OnDisable() {
    AWBlock::OnDisable();
    UncountOnBoard();
}

void AWChameleonBlock::Destroy() {
    if (!m_UpdateKey.empty() && isScheduled(m_UpdateKey)) unschedule(m_UpdateKey);
    OnDisable();
    AWBlock::Destroy();
}
