// A burst mystery piece's prize: one outcome drawn by weight from the stage's
// row of the mystery table.
#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "pieces/AWBlock.h"
#include "pieces/AWBlockManager.h"
#include "tables/AWTableStage.h"
#include "tables/MysteryData.h"

namespace {

// The pieces of the first five columns, repeated with a cage in the next five.
BlockType PiecePrize(int column, ColorType& color) {
    // The remainder lets columns 0 to 4 and 5 to 9 share one list: column 7 gives 2, a bomb, just
    // as column 2 does. The caller adds the cage.
    switch (column % 5) {
        case 1:
            return AWBoardRandom(2) == 0 ? BlockType::Line_X : BlockType::Line_Y;
        case 2:
            return BlockType::Bomb;
        case 3:
            return BlockType::Line_X;
        case 4:
            // The colour is a reference, so this changes the caller's prizeColor; the other cases
            // leave the burst colour in it.
            color = ColorType::None;
            return BlockType::Rainbow;
        default:
            return BlockType::Normal;
    }
}

}  // namespace

void AWCell::MysteryChange(ColorType color) {
    const MysteryData* weights = m_BlockMgr ? m_BlockMgr->m_MysteryData : nullptr;
    const AWBoardManager* boards = AWBoardManager::Instance();
    const int row = m_TableStage ? m_TableStage->Mystery_SettingType : 0;
    const bool seeded = boards && boards->m_bTutorial;
    const int column =
        weights ? weights->DrawColumn(row, seeded, m_ConveyerBelt) : MysteryData::kNormalColumn;
    // These defaults stand wherever the branches below set nothing, so a column above 20 gives a
    // normal piece in the caller's colour and no panel.
    ColorType prizeColor = color;
    BlockType prize = BlockType::Normal;
    PanelType panel = PanelType::Default_Full;
    int defence = 1;
    if (column <= 9) {
        prize = PiecePrize(column, prizeColor);
        if (column >= 5) panel = PanelType::Ice_Cage;
    } else if (column <= 14) {
        prize = BlockType::None;
        panel = PanelType::Bread_Block;
        // Columns 10 to 14 become defence 1 to 5.
        defence = column - 9;
    } else if (column == 15) {
        prize = BlockType::None;
        panel = PanelType::IceCream_Block;
    } else if (column == 16) {
        prize = BlockType::JellyBear;
    } else if (column == 17) {
        prize = BlockType::Spiral;
        prizeColor = ColorType::None;
    } else if (column == 18) {
        prize = BlockType::TimeBomb;
    } else if (column == 19) {
        // The prize stays Normal, so a piece in the caller's colour is made as well as the cage.
        panel = PanelType::Lolly_Cage;
    } else if (column == 20) {
        prize = BlockType::Chameleon;
    }
    // BlockType::None marks a prize that is a panel alone: the cell's piece is destroyed, and the
    // panel follows below.
    if (prize == BlockType::None) {
        ItemDestroy();
    } else {
        GenItem(false, prize, prizeColor, 0, false, false, false, false, 0);
    }
    if (panel != PanelType::Default_Full) GenPanel(panel, defence, 0, std::string());
}
