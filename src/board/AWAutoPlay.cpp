/*
 * Keeps the settings of an automatic player and picks the cell where a booster would serve a given
 * goal. GetMissionCell turns the goal's kind into a search: some kinds look only through the
 * candidates passed in, others scan the whole board in play and ignore them. The searches share
 * one helper that takes the first match in list order, so the order of the list decides between
 * equal cells. The two numbers in the settings file are read at most once per instance.
 */
#include "board/AWAutoPlay.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/AWEditor.h"
#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWCell.h"
#include "pieces/AWBlock.h"
#include "pieces/AWCakePanel.h"

AWAutoPlay* AWAutoPlay::m_pInstance = nullptr;

namespace {

constexpr int kConfigBytes = 128;
constexpr int kDefaultMoveCount = 30;

// A piece without a colour matches whatever colour is asked for, while asking for None finds only
// colourless pieces. A null cell or a cell without a piece never matches.
bool IsBlock(const AWCell* cell, BlockType type, ColorType color) {
    const AWBlock* piece = cell ? cell->m_Item : nullptr;
    return piece && piece->m_BlockType == type &&
           (piece->m_ColorType == ColorType::None || piece->m_ColorType == color);
}

// Skips null entries, so a test may use its cell without checking it, but not the cell's piece,
// which can be null. A null list gives null.
template <class Test>
AWCell* First(const std::vector<AWCell*>* cells, Test test) {
    if (!cells) return nullptr;
    for (AWCell* cell : *cells)
        if (cell && test(cell)) return cell;
    return nullptr;
}

// A goal piece that has to leave the board at its bottom is only worth a booster with room below it.
AWCell* WithRoomBelow(AWCell* cell) { return cell && cell->Bottom(false) ? cell : nullptr; }

}  // namespace

// Made on first use. After release the next call makes a new one with the default settings, and
// the file may be read again.
AWAutoPlay* AWAutoPlay::Instance() {
    if (!m_pInstance) m_pInstance = new AWAutoPlay();
    return m_pInstance;
}

void AWAutoPlay::release() {
    delete m_pInstance;
    m_pInstance = nullptr;
}

void AWAutoPlay::Apply_Auto(bool on) {
    m_bAutoPlay = on;
    m_bTools = on;
}

AWBoard* AWAutoPlay::PlayBoard() {
    AWBoardManager* boards = AWBoardManager::Instance();
    return boards ? boards->m_CurBoard : nullptr;
}

AWCell* AWAutoPlay::FindCell_Block(List<AWCell*>* cells, BlockType type, ColorType color) {
    return First(cells, [&](const AWCell* cell) { return IsBlock(cell, type, color); });
}

AWCell* AWAutoPlay::FindCell_Panel(List<AWCell*>* cells, PanelType type) {
    return First(cells, [&](const AWCell* cell) { return cell->GetPanel(type) != nullptr; });
}

// The hits are counted on the cake's anchor panel, not on the panel found in the cell, so a panel
// without an anchor is passed over.
AWCell* AWAutoPlay::FindCell_Panel_Cake(List<AWCell*>* cells, PanelType type) {
    return First(cells, [&](const AWCell* cell) {
        const auto* cake = dynamic_cast<const AWCakePanel*>(cell->GetPanel(type));
        const AWCakePanel* anchor = cake ? cake->Anchor() : nullptr;
        return anchor && anchor->HitCount() < AWCakePanel::kHitsToBurst;
    });
}

AWCell* AWAutoPlay::FindCell_Block_All(BlockType type) {
    const AWBoard* board = PlayBoard();
    return board
               ? First(&board->m_Cells,
                       [&](const AWCell* cell) { return cell->m_Item && cell->m_Item->m_BlockType == type; })
               : nullptr;
}

AWCell* AWAutoPlay::FindCell_Panel_All(PanelType type) {
    const AWBoard* board = PlayBoard();
    return board ? First(&board->m_Cells, [&](const AWCell* cell) { return cell->GetPanel(type) != nullptr; })
                 : nullptr;
}

AWCell* AWAutoPlay::GetMissionCell(MissionKind kind, List<AWCell*>* candidates) {
    const int k = static_cast<int>(kind);
    auto colourless = [&](BlockType type) { return FindCell_Block(candidates, type, ColorType::None); };
    // The goal's number is used directly as the colour, so MissionKind and ColorType must keep
    // equal values from Red to Orange.
    if (k >= static_cast<int>(MissionKind::Red) && k <= static_cast<int>(MissionKind::Orange))
        return FindCell_Block(candidates, BlockType::Normal, static_cast<ColorType>(k));
    // Food goals run parallel to the food pieces: the kind two places after StrawberryCake looks
    // for the piece type Misson_Food1 + 2. Both enums must keep the same order over this range.
    if (k >= static_cast<int>(MissionKind::StrawberryCake) && k <= static_cast<int>(MissionKind::Hamburger))
        return WithRoomBelow(FindCell_Block_All(static_cast<BlockType>(
            static_cast<int>(BlockType::Misson_Food1) + k - static_cast<int>(MissionKind::StrawberryCake))));
    switch (kind) {
        case MissionKind::Donut:
        case MissionKind::Spiral:
            // Either piece serves either goal, whichever comes first among the candidates.
            return First(candidates, [](const AWCell* cell) {
                return IsBlock(cell, BlockType::Donut, ColorType::None) ||
                       IsBlock(cell, BlockType::Spiral, ColorType::None);
            });
        case MissionKind::Bread:
            return FindCell_Panel_All(PanelType::Bread_Block);
        case MissionKind::LollyCage:
            return FindCell_Panel_All(PanelType::Lolly_Cage);
        case MissionKind::IceCage:
            return FindCell_Panel_All(PanelType::Ice_Cage);
        case MissionKind::Cracker:
            return FindCell_Panel_All(PanelType::Cracker);
        case MissionKind::Bottle:
            return FindCell_Panel_All(PanelType::Bottle_Cage);
        case MissionKind::S_Tree:
            return FindCell_Panel_All(PanelType::S_Tree);
        case MissionKind::Line:
        case MissionKind::Line_Line:
            // Two passes: a Line_X anywhere among the candidates wins over a Line_Y listed before
            // it.
            if (AWCell* cell = colourless(BlockType::Line_X)) return cell;
            return colourless(BlockType::Line_Y);
        case MissionKind::Cross:
        case MissionKind::Cross_Line:
        case MissionKind::Cross_Cros:
            return colourless(BlockType::Line_C);
        case MissionKind::Bomb:
        case MissionKind::Bomb_Line:
        case MissionKind::Bomb_Cross:
        case MissionKind::Bomb_Bomb:
            return colourless(BlockType::Bomb);
        case MissionKind::Rainbow:
        case MissionKind::Rainbow_Line:
        case MissionKind::Rainbow_Cross:
        case MissionKind::Rainbow_Bomb:
        case MissionKind::Rainbow_Rainbow:
            return colourless(BlockType::Rainbow);
        case MissionKind::TimeBomb:
            return colourless(BlockType::TimeBomb);
        case MissionKind::Wafer:
        case MissionKind::Hidden:
            return FindCell_Panel(candidates, PanelType::Wafer_floor);
        case MissionKind::Bear:
            return WithRoomBelow(colourless(BlockType::JellyBear));
        case MissionKind::IceCream:
            return FindCell_Panel_All(PanelType::IceCream_Block);
        case MissionKind::Cake:
            return FindCell_Panel_All(PanelType::Cake_A);
        default:
            return nullptr;
    }
}

void AWAutoPlay::Read_AutoConfig() {
    if (m_bConfigRead) return;
    // Set before the file is opened, so a failed read or write is not tried again by this
    // instance.
    m_bConfigRead = true;
    const char* name = AWEditor::m_bEditorProcess ? kConfigFileEditor : kConfigFile;
    if (FILE* in = std::fopen(name, "rb")) {
        // The extra byte leaves room for the terminator when the file fills all 128 bytes;
        // anything after them is ignored.
        char text[kConfigBytes + 1] = {};
        const size_t n = std::fread(text, 1, kConfigBytes, in);
        std::fclose(in);
        text[n] = '\0';
        char* comma = std::strchr(text, ',');
        m_nPlaysPerStage = std::atoi(text);
        // "5, 20" gives 5 plays and 20 moves, as atoi skips the space after the comma. "5" alone
        // gives 5 plays and the default 30 moves, because a missing or zero move count falls back.
        const int moves = comma ? std::atoi(comma + 1) : 0;
        m_nMoveCount = moves == 0 ? kDefaultMoveCount : moves;
        return;
    }
    // Reached when the file could not be opened for reading. With the members untouched it writes
    // "3, 30", which reads back as the same values.
    if (FILE* out = std::fopen(name, "wb")) {
        std::fprintf(out, "%d, %d", m_nPlaysPerStage, m_nMoveCount);
        std::fclose(out);
    }
}
