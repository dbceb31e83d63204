#include "pieces/AWFixedPanel.h"

bool AWFixedPanel::init(int variant) {
    if (!AWPanel::init(variant)) return false;
    m_SpriteName = "fixed_block.png";
    SetScores(kScoreCreate, kScoreDestory);
    SetFlags({.itemMatch = true});
    return true;
}

void AWFixedPanel::Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) {
    AWPanel::Init(cell, type, defence, value, extra);
    // Without a layer list the sprite stays the default one.
    SetSprite(m_Defence);
}
