/*
 * Sets up the key piece, keeps its count on the board and, on a burst, passes the hit to the
 * board's bottle cages. Init adds the piece to the count and OnDisable takes it off, with Destroy
 * going through OnDisable.
 */
#include "pieces/AWKeyBlock.h"

#include <vector>

#include "board/AWBoard.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "pieces/AWBlockManager.h"
#include "pieces/AWCagePanels.h"

bool AWKeyBlock::init(int variant) {
    if (!AWBlock::init(variant)) return false;
    SetLooks("key_", "key_red.png", kScoreCreate, kScoreDestory);
    SetFlags({.match = true, .swap = true, .drop = true, .brust = true});
    m_BlockType = BlockType::Key;
    // The colour stays None until Init is given the real one.
    m_ColorType = ColorType::None;
    return true;
}

void AWKeyBlock::Init(bool initFirst, AWCell* cell, BlockType type, ColorType color, int value, bool) {
    AWBlock::Init(initFirst, cell, type, color, value, false);
    CountOnBoard(AWBlockManager::kKey);
}

void AWKeyBlock::Brust(const Callback& done) {
    AWBlock::Brust(done);
    Co_Brust(done);
}

void AWKeyBlock::Co_Brust(const Callback& done) {
    if (m_bBrustEffect && m_Cell) AWPlayBoardParticle(m_Board, EffectKind::Default, m_Cell->GetPos());
    if (m_bBrustSound) AWPlayBoardEffect("cage_destroy");
    // The cages are told before done runs, so the caller goes on with the keys already sent.
    BottleBrust();
    if (done) done();
}

void AWKeyBlock::BottleBrust() {
    if (!m_Board) return;
    // The board's own list is walked by reference, so BottleBrust on a cage must not add or remove
    // entries during the loop. Entries of another panel type are skipped by the cast.
    const std::vector<AWPanel*>& cages = m_Board->m_BottleCages;
    for (auto it = cages.rbegin(); it != cages.rend(); ++it)
        if (auto* cage = dynamic_cast<AWBottleCagePanel*>(*it)) cage->BottleBrust(this);
}

void AWKeyBlock::OnDisable() {
    AWBlock::OnDisable();
    UncountOnBoard();
}

void AWKeyBlock::Destroy() {
    // Takes the piece off the board's count before the base class disposes of it.
    OnDisable();
    AWBlock::Destroy();
}
