/*
 * Sets up the plain piece, plays its burst and reports it to the stage's goals by colour. Its
 * bursts finish at once: done is called in the same call, without waiting for the effect.
 */
#include "pieces/AWNormalBlock.h"

#include "board/AWBoard.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "board/AWMission.h"
#include "effects/AWParticleNormal.h"
#include "services/AWObjectPool.h"

bool AWNormalBlock::init(int variant) {
    if (!AWBlock::init(variant)) return false;
    SetLooks("n_", "n_red.png", kScoreCreate, kScoreDestory);
    SetFlags({.match = true, .swap = true, .drop = true, .brust = true});
    m_BlockType = BlockType::Normal;
    return true;
}

void AWNormalBlock::Brust(const Callback& done) {
    AWBlock::Brust(done);
    Co_Brust(done);
}

void AWNormalBlock::Co_Brust(const Callback& done) {
    // The effect is placed in the game field, so it is left out when the board, the field or the
    // cell is absent. Sound and done do not depend on them.
    if (m_bBrustEffect && m_Board && m_Board->m_GameField && m_Cell)
        AWParticleNormal::PlayAt(EffectKind::Default, m_Board->m_GameField, m_Board, m_Cell->GetPos());
    if (m_bBrustSound) AWPlayBoardEffect("combo1");
    if (done) done();
}

void AWNormalBlock::CombineBrust(BlockType other, const Callback& done) {
    AWBlock::CombineBrust(other, done);
    if (done) done();
}

void AWNormalBlock::Co_CombineBrust(BlockType, const Callback& done) {
    if (done) done();
}

void AWNormalBlock::MissionApply() {
    const int color = static_cast<int>(m_ColorType);
    // The colour's number is used directly as the goal kind, so colour 3 reports kind 3 of OrderN.
    // A piece with a number outside 1 to 6 reports nothing, and the two enums must keep the same
    // numbering.
    if (m_Mission && color >= 1 && color <= 6)
        m_Mission->MissionApply(this, MissionType::OrderN, static_cast<MissionKind>(color),
                                ObjPropType::Block);
}
