/*
 * Sets up a hole: after the shared panel setup it adds a grid picture to the board's hole mask at
 * the cell's own position.
 */
#include "pieces/AWEmptyPanel.h"

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "board/AWMask.h"
#include "board/AWMaskManager.h"

bool AWEmptyPanel::init(int variant) {
    if (!AWPanel::init(variant)) return false;
    SetScores(kScoreCreate, kScoreDestory);
    SetFlags({});
    return true;
}

void AWEmptyPanel::Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) {
    AWPanel::Init(cell, type, defence, value, extra);
    // The hole mask paints the screen background here, above falling pieces.
    if (!m_Board || !m_Board->m_MaskManager || !cell) return;
    // Without a hole mask, as without a board or cell, the panel is still set up but no picture is
    // added.
    if (AWMask* mask = m_Board->m_MaskManager->GetMaskHandle(Mask_Type::Hole)) {
        const eng::Vec3 pos = cell->GetPos();
        mask->Add(this, "grid_1.png", {pos.x, pos.y}, 1.0f, "panel/");
    }
}
