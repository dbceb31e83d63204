/*
 * Draws the floor tile of a cell and gives the floor mask a copy of the same frame. Init lets the
 * base set the cell and sprite first, as SetSprite works out the tile from the cell's position.
 */
#include "pieces/AWDefaultPanel.h"

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "board/AWMask.h"
#include "board/AWMaskManager.h"
#include "eng/render/Sprite.h"

bool AWDefaultPanel::init(int variant) {
    if (!AWPanel::init(variant)) return false;
    m_SpriteList = {"grid_1.png", "grid_2.png"};
    m_SpriteName = "grid_1.png";
    SetScores(kScoreCreate, kScoreDestory);
    SetFlags(kOpenFloor);
    return true;
}

void AWDefaultPanel::Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) {
    AWPanel::Init(cell, type, defence, value, extra);
    SetSprite(m_Defence);
}

bool AWDefaultPanel::SetSprite(int) {
    if (!m_Sprite || !m_Cell) return false;
    // As 9 is odd, neighbours in a row or column differ in parity: cells (1,0) and (0,1) give 1
    // and 9, both frame 2, while (1,1) gives 10, frame 1.
    const int index = m_Cell->X + m_Cell->Y * 9;
    const int layer = index % 2 == 1 ? 2 : 1;
    AWPanel::SetSprite(layer);
    // A copy of the tile lets the floor mask paint over pieces that sink into a warp or a belt.
    if (m_Board && m_Board->m_MaskManager) {
        if (AWMask* mask = m_Board->m_MaskManager->GetMaskHandle(Mask_Type::Floor))
            mask->Add_ClipNode(m_SpriteList[static_cast<size_t>(layer - 1)], m_Cell->GetPos(), "panel/");
    }
    return true;
}
