// The in-game boosters on the board: hammer, cross bomb and colour thunder. The
// screen owns the stock, the selection and the show; these only burst cells.
#include <memory>

#include "app/AWGameDefine.h"
#include "board/AWBoard.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "pieces/AWAbilityManager.h"

namespace {
constexpr float kThunderHold = 1.2f;
constexpr float kThunderBoom = 1.5f;
constexpr float kThunderJam = 0.1f;
}  // namespace

void AWAbilityManager::Hammer(AWCell* cell, const Callback& done) {
    if (cell && m_pBoard) {
        PlayEffect(EffectKind::Smoke, m_pBoard->m_GameField, cell->GetPos());
        AWPlayBoardEffect("bomb");
        if (const AWGameDefine* define = AWGameDefine::Instance()) {
            const float* shake = define->m_fHammerShake;
            Co_Shake(shake[0], shake[1], static_cast<int>(shake[2]));
        }
        Hit(cell);
        m_pBoard->ComboPlus(false);
    }
    if (done) done();
}

void AWAbilityManager::CrossBomb(AWCell* cell, const Callback& done) {
    if (cell && m_pBoard) {
        PlayEffect(EffectKind::Smoke, m_pBoard->m_GameField, cell->GetPos());
        AWPlayBoardEffect("bomb");
        EffectShake();
        Hit(cell);
        Co_Ability_LineX(cell);
        Co_Ability_LineY(cell);
        m_pBoard->ComboPlus(false);
    }
    if (done) done();
}

void AWAbilityManager::ColorThunder(AWCell* cell, const Callback& done) {
    if (!cell || !m_pBoard) return;
    eng::Node* field = m_pBoard->m_GameField;
    PlayEffect(EffectKind::Smoke, field, cell->GetPos());
    AWPlayBoardEffect("lightning");
    After(kThunderBoom, [] { AWPlayBoardEffect("bomb"); });
    if (const AWBlock* source = cell->m_Item) {
        const ColorType color = source->m_ColorType;
        const bool jam = cell->m_Jam;
        // Shared by every hit of this use; a step holds too little for the callback itself.
        struct Use {
            Callback done;
            bool hit = false;
        };
        auto use = std::make_shared<Use>(Use{done});
        const eng::Vec3 from = source->GetPos();
        for (AWCell* target : m_pBoard->m_Cells) {
            AWBlock* piece = target->m_Item;
            if (!piece || piece->m_ColorType != color) continue;
            Wiggle(piece);
            After(kThunderHold, [target, piece, use] {
                // A piece taken meanwhile is not hit and does not count.
                if (!target->m_Item) return;
                Unwiggle(piece);
                Unwiggle(target->m_Item);
                Hit(target);
                use->hit = true;
                if (use->done) use->done();
            });
            PlayRay(from, piece->GetPos(), true, true);
            if (jam) target->JamPanelCreate(kThunderJam);
        }
        // When every piece was taken during the wiggle the use still ends, once.
        After(kThunderHold, [use] {
            if (!use->hit && use->done) use->done();
        });
    }
    m_pBoard->ComboPlus(false);
}
