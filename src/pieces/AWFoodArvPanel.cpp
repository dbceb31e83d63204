/*
 * Places an arrow at the edge of a cell that its pieces fall towards, in two steps: an offset of
 * the sprite, then a turn of the whole panel.
 */
#include "pieces/AWFoodArvPanel.h"

#include "board/AWCell.h"
#include "board/AWMatchDefine.h"
#include "eng/render/Sprite.h"

bool AWFoodArvPanel::init(int variant) {
    if (!AWPanel::init(variant)) return false;
    m_SpriteName = "arrow_food.png";
    SetFlags(kOpenFloor);
    return true;
}

void AWFoodArvPanel::Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) {
    AWPanel::Init(cell, type, defence, value, extra);
    // The offset is set for a downward fall.
    if (m_Sprite) m_Sprite->setPosition(0.f, -0.5f * AWMatchDefine::Instance()->m_fCellHeight);
    setRotation(GravityRotation(cell ? cell->m_DropDir : 0));
}
