// The bonus cross and bonus bomb: small patterns around the piece, started a frame after its burst.
#include "board/AWBoard.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "board/AWMatchDefine.h"
#include "effects/AWLineEffect.h"
#include "pieces/AWAbilityManager.h"

namespace {
constexpr float kBonusBombFuse = 0.3f;
constexpr SQR_DIR kDiagonals[] = {SQR_DIR::TopLeft, SQR_DIR::TopRight, SQR_DIR::BottomLeft,
                                  SQR_DIR::BottomRight};
constexpr SQR_DIR kSides[] = {SQR_DIR::Top, SQR_DIR::Bottom, SQR_DIR::Left, SQR_DIR::Right};
}  // namespace

// Hands the step to the board as an action instead of calling it here, which is what After would
// do with a zero delay. Without a step or a board nothing runs.
void AWAbilityManager::NextTick(Step step) {
    if (!step || !m_pBoard) return;
    m_pBoard->runAction(eng::CallFunc::create(std::move(step)));
}

void AWAbilityManager::Co_Ability_BonusCross(AWCell* cell) {
    if (!cell || !m_pBoard) return;
    if (AWLineEffect* effect = TakeLine())
        effect->LineCEffect(cell->GetPos(), cell->m_Item ? cell->m_Item->m_ColorType : ColorType::None, true);
    AWPlayBoardEffect("line");
    const float step = m_fStepDelay + m_fStepExtra;
    for (SQR_DIR dir : kDiagonals) {
        const AWCell::Run cells = cell->GetBoardDirRun(dir, true, 2);
        // The delay goes to Brust itself rather than through After, so every burst is requested
        // within this call: index 0 with no delay, index 1 with one step.
        for (size_t i = 0; i < cells.size(); ++i)
            cells[i]->Brust(true, static_cast<float>(i) * step, true, false);
    }
}

void AWAbilityManager::Co_Ability_BonusBomb(AWCell* cell, int) {
    if (!cell || !m_pBoard) return;
    const AWMatchDefine* geometry = AWMatchDefine::Instance();
    const eng::Vec3 middle{geometry->m_fCellWidth / 2.f, -geometry->m_fCellHeight / 2.f, 0.f};
    PlayEffect(EffectKind::Bomb, m_pBoard->m_GameField, cell->GetPos() + middle);
    // Only the four side neighbours are hit, and the int argument has no part in it. Hit ignores
    // null, so a side without a neighbour needs no check.
    After(kBonusBombFuse, [this, cell] {
        EffectShake();
        AWPlayBoardEffect("bomb");
        for (SQR_DIR dir : kSides)
            Hit(cell->get(dir, true));
    });
}
