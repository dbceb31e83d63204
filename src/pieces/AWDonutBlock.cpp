/*
 * Implements two pieces that differ only in a table of values: type, frame, scores, counter,
 * effect, sound and mission goal. AWBreakBlock does the work for both, and each subclass just
 * passes its table to Setup, which must succeed before the other methods read m_Values.
 */
#include "pieces/AWDonutBlock.h"

#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "board/AWMission.h"
#include "pieces/AWBlockManager.h"
#include "services/AWObjectPool.h"

namespace {
constexpr AWBreakBlock::stValues kDonut = {
    BlockType::Donut,  "cheese.png",       5, 6, AWBlockManager::kDonut, EffectKind::Donut,
    "defense_destroy", MissionKind::Donut,
};
constexpr AWBreakBlock::stValues kSpiral = {
    BlockType::Spiral, "shield.png",        29, 30, AWBlockManager::kSpiral, EffectKind::Spiral,
    "spiral_destroy",  MissionKind::Spiral,
};
}  // namespace

bool AWBreakBlock::Setup(int variant, const stValues& values) {
    if (!AWBlock::init(variant)) return false;
    // Only the address is kept, so the table must outlive the block; both tables here are
    // constants that last as long as the program.
    m_Values = &values;
    SetLooks(nullptr, values.frame, values.createId, values.destoryId);
    // The match flag is left out and the colour is None: these pieces break from bursts around
    // them, not by lining up.
    SetFlags({.swap = true, .drop = true, .brust = true, .arountBrust = true});
    m_BlockType = values.type;
    m_ColorType = ColorType::None;
    return true;
}

void AWBreakBlock::Init(bool initFirst, AWCell* cell, BlockType type, ColorType color, int value, bool) {
    AWBlock::Init(initFirst, cell, type, color, value, false);
    // The counter comes from the table, so each kind is counted apart; OnDisable takes the piece
    // off again.
    CountOnBoard(m_Values->onBoard);
}

void AWBreakBlock::Brust(const Callback& done) {
    AWBlock::Brust(done);
    // The break always shows and sounds, whatever the match asked of the piece.
    if (m_Cell) AWPlayBoardParticle(m_Board, m_Values->effect, m_Cell->GetPos());
    AWPlayBoardEffect(m_Values->sound);
    if (done) done();
}

void AWBreakBlock::MissionApply() {
    if (m_Mission) m_Mission->MissionApply(this, MissionType::OrderN, m_Values->goal, ObjPropType::Block);
}

void AWBreakBlock::OnDisable() {
    AWBlock::OnDisable();
    UncountOnBoard();
}

void AWBreakBlock::Destroy() {
    OnDisable();
    AWBlock::Destroy();
}

bool AWDonutBlock::init(int variant) { return Setup(variant, kDonut); }

bool AWSpiralBlock::init(int variant) { return Setup(variant, kSpiral); }
