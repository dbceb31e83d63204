/*
 * Keeps a piece's countdown and shows it on a pooled label. Init chooses the starting count and
 * registers the piece with the block manager; SwitchingApply lowers the count, and SetTimeBombCnt
 * later writes it to m_Value and the label and starts the pulse when it is low. Destroy returns
 * the label, ends the registration and stops the fire and the pulse, so the pooled piece can go
 * through Init again.
 */
#include "pieces/AWTimeBombBlock.h"

#include "board/AWBoard.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "board/AWMission.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/InstantActions.h"
#include "eng/actions/IntervalActions.h"
#include "eng/particles/ParticleSystem.h"
#include "eng/text/Label.h"
#include "pieces/AWBlockManager.h"
#include "services/AWObjectPool.h"
#include "tables/AWTableStage.h"

namespace {
// The pool's index for the label; fetching and restoring must use the same one.
constexpr int kLabelKind = 4;
// Serves as the limit for pulsing and as the starting count when there is no stage table.
constexpr int kLowCount = 5;
constexpr float kPulse = 0.3f;
constexpr float kPulseScale = 1.5f;
const eng::Vec2 kLabelAt{30.f, -30.f};
const eng::Color4B kLabelOutline{60, 30, 20, 255};
}  // namespace

bool AWTimeBombBlock::init(int variant) {
    if (!AWBlock::init(variant)) return false;
    SetLooks("t_", "t_red.png", kScoreCreate, kScoreDestory);
    SetFlags({.match = true, .swap = true, .drop = true, .brust = true});
    m_BlockType = BlockType::TimeBomb;
    m_ColorType = ColorType::None;
    m_TimeBombCnt = kLowCount;
    m_pFire = CarryParticle("BombFire.plist", "BombFire.png", {26.f, 22.f});
    return true;
}

void AWTimeBombBlock::Init(bool initFirst, AWCell* cell, BlockType type, ColorType color, int value,
                           bool initLast) {
    AWBlock::Init(initFirst, cell, type, color, value, false);
    // Must be set before SetTimeBombCnt runs below, which reads and then clears it.
    m_bFirstCount = true;
    // Fetched only when missing, so an Init without a Destroy in between does not take a second
    // label.
    if (!m_pCountLabel)
        m_pCountLabel = dynamic_cast<eng::Label*>(
            AWObjectPool::Instance()->GetObjectHandle(ObjPropType::ETC, kLabelKind, this, nullptr));
    if (m_pCountLabel) {
        m_pCountLabel->setLocalZOrder(2);
        m_pCountLabel->setGlobalZOrder(1.f);
        m_pCountLabel->setAnchorPoint({1.f, 0.f});
        m_pCountLabel->setPosition(kLabelAt);
        m_pCountLabel->setVisible(true);
        // White digits alone vanish on the white and yellow bombs.
        m_pCountLabel->enableOutline(kLabelOutline, 2);
    }
    const AWTableStage* stage = m_Board ? m_Board->m_TableStage : nullptr;
    // A re-made piece with value 3 goes on from 3; a new one takes the stage's first count.
    const int count = initLast ? value : stage ? stage->TimeBomb_FirstCount : kLowCount;
    StopPulse();
    setScale(1.f);
    SetTimeBombCnt(static_cast<float>(count));
    if (m_BlockManager) m_BlockManager->Add_SwitchApply(this);
    if (m_pFire) m_pFire->resetSystem();
    CountOnBoard(AWBlockManager::kTimeBomb);
}

void AWTimeBombBlock::StopPulse() {
    if (!m_pPulseAction) return;
    stopAction(m_pPulseAction);
    m_pPulseAction = nullptr;
    // A pulse cut off halfway would otherwise leave the piece enlarged.
    setScale(1.f);
}

void AWTimeBombBlock::SetTimeBombCnt(float value) {
    m_TimeBombCnt = static_cast<int>(value);
    m_Value = m_TimeBombCnt;
    if (m_pCountLabel) m_pCountLabel->setString(std::to_string(m_TimeBombCnt));
    if (m_TimeBombCnt <= kLowCount && !m_bFirstCount) {
        // ScaleBy multiplies the current scale, so the old pulse is ended first. Started at 1.2, a
        // new one would swing between 1.2 and 1.8.
        StopPulse();
        auto* grow = eng::ScaleBy::create(kPulse, kPulseScale);
        // Two beats of 0.3 seconds up and 0.3 down, 1.2 seconds in all; the last step clears the
        // pointer that IsPulsing reads.
        m_pPulseAction =
            eng::Sequence::create(eng::Repeat::create(eng::Sequence::create(grow, grow->reverse()), 2),
                                  eng::CallFunc::create([this] {
                                      setScale(1.f);
                                      m_pPulseAction = nullptr;
                                  }));
        runAction(m_pPulseAction);
        AWPlayBoardEffect("timebomb_ticking");
    }
    m_bFirstCount = false;
}

bool AWTimeBombBlock::IsBurning() const { return m_pFire && m_pFire->isActive(); }

std::string AWTimeBombBlock::CountText() const {
    return m_pCountLabel ? m_pCountLabel->getString() : std::string();
}

// m_Value and the label keep the old number until the next SetTimeBombCnt.
void AWTimeBombBlock::SwitchingApply() { --m_TimeBombCnt; }

void AWTimeBombBlock::SetStopAction() {
    AWBlock::SetStopAction();
    StopPulse();
}

void AWTimeBombBlock::Update_GlobalZorder(bool raise) {
    if (m_pFire) m_pFire->setGlobalZOrder(CarriedZ(raise));
    if (m_pCountLabel) m_pCountLabel->setGlobalZOrder(raise ? 1.f : 0.f);
}

void AWTimeBombBlock::Brust(const Callback& done) {
    if (m_pCountLabel) m_pCountLabel->setVisible(false);
    AWBlock::Brust(done);
    if (m_Cell) AWPlayBoardParticle(m_Board, EffectKind::Default, m_Cell->GetPos());
    AWPlayBoardEffect("timebomb_destroy");
    if (done) done();
}

void AWTimeBombBlock::MissionApply() {
    if (m_Mission)
        m_Mission->MissionApply(this, MissionType::OrderS, MissionKind::TimeBomb, ObjPropType::Block);
}

void AWTimeBombBlock::OnDisable() {
    AWBlock::OnDisable();
    UncountOnBoard();
}

void AWTimeBombBlock::Destroy() {
    // The fire stays with the pooled piece; its next Init lights it again.
    if (m_pFire) m_pFire->stopSystem();
    // Cleared by hand, because stopAllActions below ends the pulse without running its last step.
    m_pPulseAction = nullptr;
    if (m_pCountLabel) {
        AWObjectPool::Instance()->Restore(ObjPropType::ETC, kLabelKind, m_pCountLabel);
        m_pCountLabel = nullptr;
    }
    if (m_BlockManager) m_BlockManager->Del_SwitchApply(this);
    stopAllActions();
    OnDisable();
    AWBlock::Destroy();
}
