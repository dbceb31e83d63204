/*
 * Fills a cell with a coloured block that breaks in a single hit. The stage's defence value
 * carries the colour, which SetColorSprite settles and Brust then compares with the piece in the
 * bursting cell.
 */
#include "pieces/AWCrackerPanel.h"

#include "board/AWBoard.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "pieces/AWBlock.h"

bool AWCrackerPanel::init(int variant) {
    if (!AWPanel::init(variant)) return false;
    m_SpriteList.clear();
    // The order has to follow the colour numbers, because SetSprite picks the frame by colour.
    for (const char* color : {"red", "yellow", "green", "blue", "purple", "white"})
        m_SpriteList.Add(std::string("color_block_") + color + ".png");
    m_SpriteName = "color_block_red.png";
    SetScores(39, 40);
    SetFlags({.brust = true, .destory = true, .arountBrust = true, .togetherMission = true});
    return true;
}

void AWCrackerPanel::Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) {
    AWPanel::Init(cell, type, defence, value, extra);
    SetColorSprite(m_Defence);
}

void AWCrackerPanel::SetColorSprite(int color) {
    m_Color = color;
    // A random colour becomes a real one here; otherwise no neighbouring piece could match it.
    if (color == static_cast<int>(ColorType::Rnd) && m_Board && !m_Board->m_Colors.empty()) {
        const int index = AWBoardRandom(static_cast<int>(m_Board->m_Colors.size()));
        m_Color = static_cast<int>(m_Board->m_Colors[static_cast<size_t>(index)]);
    }
    SetSprite(m_Color);
}

// A null source skips the colour test, and a source cell without a piece never passes it.
void AWCrackerPanel::Brust(AWCell* source, const BrustCallback& done) {
    // Beside it only a piece of its own colour breaks it.
    if (source && (!source->m_Item || static_cast<int>(source->m_Item->m_ColorType) != m_Color)) {
        BrustUnchanged(done);
        return;
    }
    // Defence held the colour until now and drops to zero as the block breaks, so the effect takes
    // its colour from m_Color.
    m_Defence = 0;
    LayerHit(EffectKind::Cracker, m_Color, "spiral_destroy", done);
}

void AWCrackerPanel::MissionApply() { Report(MissionType::OrderN, MissionKind::Cracker); }
