// A finished cake: a big light over the 2 x 2 cake, then seven rings of hits outward from it,
// which cover the whole board wherever the cake stands. Other cakes keep their quarters.
#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "board/AWMatchDefine.h"
#include "pieces/AWAbilityManager.h"
#include "pieces/AWPanelManager.h"

namespace {
constexpr int kRings = 7;
constexpr float kFuse = 0.3f;
constexpr float kRingStep = 0.15f;
}  // namespace

void AWAbilityManager::Co_Ability_CakePanel(AWCell* anchor, Step done) {
    if (!anchor || !m_pBoard) return;
    AWBoard* board = m_pBoard;
    SetSpecialEffect(true);
    const AWMatchDefine* geometry = AWMatchDefine::Instance();
    const eng::Vec3 middle{geometry->m_fCellWidth / 2.f, -geometry->m_fCellHeight / 2.f, 0.f};
    PlayEffect(EffectKind::BombBig, board->m_GameField, anchor->GetPos() + middle);
    After(kFuse, [this, board, anchor, done = std::move(done)] {
        if (done) done();
        EffectShake();
        if (board->m_PanelManager) board->m_PanelManager->m_bCakeBrusting = true;
        const bool jam = anchor->m_Jam;
        for (int k = 1; k <= kRings; ++k) {
            After(static_cast<float>(k - 1) * kRingStep, [anchor, k, jam] {
                for (AWCell* cell : anchor->GetBoardAround2X2Run(k, true)) {
                    if (cell->m_Cake) continue;
                    Hit(cell);
                    if (jam) cell->JamPanelCreate(0.f);
                }
            });
        }
        // Registered after the rings, so it runs right after the last one.
        After(static_cast<float>(kRings - 1) * kRingStep, [this, board] {
            SetSpecialEffect(false);
            if (board->m_PanelManager) board->m_PanelManager->m_bCakeBrusting = false;
        });
    });
}
