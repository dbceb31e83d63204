// Row, column and diagonal blasts and the line + line combinations.
#include <span>

#include "board/AWBoard.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "effects/AWLineEffect.h"
#include "pieces/AWAbilityManager.h"

namespace {
constexpr SQR_DIR kRow[] = {SQR_DIR::Left, SQR_DIR::Right};
constexpr SQR_DIR kColumn[] = {SQR_DIR::Top, SQR_DIR::Bottom};
constexpr SQR_DIR kDiagonals[] = {SQR_DIR::TopLeft, SQR_DIR::TopRight, SQR_DIR::BottomLeft,
                                  SQR_DIR::BottomRight};
}  // namespace

void AWAbilityManager::LineBlast(AWCell* origin, std::span<const SQR_DIR> dirs, eBlast blast) {
    if (!origin) return;
    if (AWLineEffect* effect = TakeLine()) {
        // The colour of the piece there now; a cell without one shows a random colour.
        const ColorType color = origin->m_Item ? origin->m_Item->m_ColorType : ColorType::None;
        switch (blast) {
            case eBlast::Row:
                effect->LineXEffect(origin->GetPos(), color);
                break;
            case eBlast::Column:
                effect->LineYEffect(origin->GetPos(), color);
                break;
            case eBlast::Cross:
                effect->LineCEffect(origin->GetPos(), color, false);
                break;
        }
    }
    AWPlayBoardEffect("line");
    // Screen directions whatever the cells' gravity; the origin's jam rides along each shot.
    for (SQR_DIR dir : dirs)
        Shot_Dir(origin->get(dir, true), dir, origin->m_Jam);
}

void AWAbilityManager::Co_Ability_LineX(AWCell* cell) { LineBlast(cell, kRow, eBlast::Row); }

void AWAbilityManager::Co_Ability_LineY(AWCell* cell) { LineBlast(cell, kColumn, eBlast::Column); }

void AWAbilityManager::Co_Ability_Cross(AWCell* cell) { LineBlast(cell, kDiagonals, eBlast::Cross); }

void AWAbilityManager::Ability_LineLine(ColorType) {
    AWCell* dragged = nullptr;
    AWCell* partner = nullptr;
    if (!SwapPair(dragged, partner)) return;
    // The piece that started the combination is bursting already and is left alone.
    dragged->CombineBrust(BlockType::None);
    partner->CombineBrust(BlockType::None);
    Co_Ability_LineX(partner);
    Co_Ability_LineY(partner);
}

void AWAbilityManager::Ability_CrossLine(ColorType color) {
    AWCell* dragged = nullptr;
    AWCell* partner = nullptr;
    if (!SwapPair(dragged, partner)) return;
    Ability_LineLine(color);
    Co_Ability_Cross(partner);
}
