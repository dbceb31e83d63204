/*
 * Writes the boards in play as plain text without changing them. AWDumpBoards joins one
 * AWDumpBoard block per board with the goals line. Each block is a header and two grids, pieces
 * and panels, which share the AppendRows walk and differ in the function that writes a cell. Goals
 * and score belong to the whole stage, so they repeat for each board.
 */
#include "drive/AWBoardDump.h"

#include <vector>

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWCell.h"
#include "board/AWMissionSystem.h"
#include "pieces/AWBlock.h"
#include "pieces/AWPanel.h"
#include "tables/AWStageTokens.h"
#include "tables/AWTableStage.h"

namespace {

// The hole test comes first, so a fixed or missing cell prints "##" even if it holds an item.
void AppendPiece(std::string& out, const AWCell* cell) {
    if (!cell || cell->HasEmptyPanel() || cell->IsPanelFixed()) {
        out += "##";
    } else if (!cell->m_Item) {
        out += "..";
    } else {
        out += AWStageTokens::ColorLetter(cell->m_Item->m_ColorType);
        out += AWStageTokens::KindLetter(cell->m_Item->m_BlockType);
    }
}

// The panels a cell carries beside its stack, in the order the dump prefers them.
const AWPanel* OutsidePanel(const AWBoard& board, const AWCell* cell) {
    // The first match wins: a cell with both a warp and a belt shows the warp.
    for (const std::vector<AWPanel*>* list :
         {&board.m_WarpPanels, &board.m_FoodArrivePanels, &board.m_BearStartPanels, &board.m_ConveyerBelts})
        for (const AWPanel* panel : *list)
            if (panel && panel->m_Cell == cell) return panel;
    return nullptr;
}

// A jewel tree is one panel in its four cells' stacks: each cell shows its own quarter.
PanelType QuarterType(const AWPanel& panel, const AWCell* cell) {
    // The panel's m_Cell is the top left quarter, A. With it at (3, 4), cell (4, 4) shows B, (3,
    // 5) shows C and (4, 5) shows D. A tree without that cell prints its own type.
    if (panel.m_PanelType != PanelType::JewelTree_A || !panel.m_Cell || panel.m_Cell == cell)
        return panel.m_PanelType;
    const bool right = cell->X > panel.m_Cell->X, below = cell->Y > panel.m_Cell->Y;
    return right && below ? PanelType::JewelTree_D : right ? PanelType::JewelTree_B : PanelType::JewelTree_C;
}

void AppendPanel(std::string& out, const AWBoard& board, const AWCell* cell) {
    const AWPanel* panel = nullptr;
    // The lists beside the stack are searched only when the stack is empty. Defence and value come
    // from the shared panel, so all quarters of a tree print the same ones.
    if (cell) panel = cell->m_Panels.empty() ? OutsidePanel(board, cell) : cell->m_Panels.back();
    out +=
        panel ? AWStageTokens::DumpToken(QuarterType(*panel, cell), panel->m_Defence, panel->m_Value) : "--";
}

// The append function gets the text and a cell pointer that may be null, and writes one token
// without spacing.
template <class Append>
void AppendRows(std::string& out, const AWBoard& board, Append append) {
    for (int y = 0; y < AWBoard::kSide; ++y) {
        for (int x = 0; x < AWBoard::kSide; ++x) {
            if (x > 0) out += ' ';
            append(out, board.GetBoard(x, y));
        }
        out += '\n';
    }
}

}  // namespace

std::string AWDumpBoard(const AWBoard& board, int score) {
    // The move count is read from the first board's table when there is one, so later boards
    // report the same number; without a table it is 0.
    const AWTableStage* first = board.m_FirstBoard ? board.m_FirstBoard->m_TableStage : board.m_TableStage;
    std::string out = "board " + std::to_string(board.m_BoardIndex) + " step " +
                      std::to_string(static_cast<int>(board.m_StepType)) + " state " +
                      std::to_string(static_cast<int>(board.m_MatchState)) + " moves " +
                      std::to_string(first ? first->limit_Move : 0) + " score " + std::to_string(score) +
                      "\n";
    AppendRows(out, board, AppendPiece);
    out += "panels\n";
    AppendRows(out, board, [&board](std::string& s, const AWCell* cell) { AppendPanel(s, board, cell); });
    return out;
}

// Gives a line such as "goals 1:12 40:2", kind before count. Null entries are skipped.
std::string AWDumpGoals() {
    const List<MissionInfo*>& goals = AWMissionSystem::Instance()->m_Missions;
    // A stage without goals keeps the board-only layout.
    if (goals.empty()) return {};
    std::string out = "goals";
    for (const MissionInfo* goal : goals)
        if (goal) out += ' ' + std::to_string(goal->kind) + ':' + std::to_string(goal->count);
    return out + '\n';
}

// Null boards are skipped, and no boards at all give an empty text.
std::string AWDumpBoards(const AWBoardManager& boards) {
    std::string out;
    for (const AWBoard* board : boards.m_Boards)
        if (board) out += AWDumpBoard(*board, boards.GetScore()) + AWDumpGoals();
    return out;
}
