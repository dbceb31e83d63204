/*
 * Sets up the gift box, keeps its count on the board and plays its burst. The prize is not made
 * here: the burst ends with done, and the box's cell does the replacing. Init and OnDisable form
 * the pair that counts the box in and out.
 */
#include "pieces/AWMysteryBlock.h"

#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "pieces/AWBlockManager.h"

bool AWMysteryBlock::init(int variant) {
    if (!AWBlock::init(variant)) return false;
    SetLooks("m_", "m_red.png", kScoreCreate, kScoreDestory);
    // The cell is not left empty after the burst, so nothing falls in while the prize is made.
    SetFlags({.match = true, .swap = true, .drop = true, .brust = true, .nextItem = true});
    m_BlockType = BlockType::Mystery;
    m_ColorType = ColorType::None;
    return true;
}

void AWMysteryBlock::Init(bool initFirst, AWCell* cell, BlockType type, ColorType color, int value, bool) {
    AWBlock::Init(initFirst, cell, type, color, value, false);
    CountOnBoard(AWBlockManager::kMystery);
}

void AWMysteryBlock::Brust(const Callback& done) {
    AWBlock::Brust(done);
    Co_Brust(done);
}

void AWMysteryBlock::Co_Brust(const Callback& done) {
    // The colour goes along as a number so that the effect can suit the box. Effect and sound have
    // separate switches, and done runs even with both off.
    if (m_bBrustEffect && m_Cell)
        AWPlayBoardParticle(m_Board, EffectKind::Mystery, m_Cell->GetPos(), static_cast<int>(m_ColorType));
    if (m_bBrustSound) AWPlayBoardEffect("combo1");
    if (done) done();
}

void AWMysteryBlock::CombineBrust(BlockType other, const Callback& done) {
    // A combination adds no effect or sound of the box's own and reports back at once.
    AWBlock::CombineBrust(other, done);
    if (done) done();
}

void AWMysteryBlock::OnDisable() {
    AWBlock::OnDisable();
    UncountOnBoard();
}

void AWMysteryBlock::Destroy() {
    // Destroy goes through OnDisable so that the box leaves the count before the base class
    // disposes of it.
    OnDisable();
    AWBlock::Destroy();
}
