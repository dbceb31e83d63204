/*
 * Turns the boards into plain text: a header line, then a grid with one two-character token per
 * cell, then the open goals. AWDumpBoards joins these for each board it holds, building on
 * AWDumpBoard and AWDumpGoals. Nothing on the boards is changed.
 */
#include "board/AWBoardDump.h"

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWCell.h"
#include "board/AWMissionSystem.h"
#include "pieces/AWBlock.h"
#include "tables/AWTableStage.h"

namespace {

char ColorLetter(ColorType color) {
    switch (color) {
        case ColorType::RED:
            return 'R';
        case ColorType::YELLOW:
            return 'Y';
        case ColorType::GREEN:
            return 'G';
        case ColorType::BLUE:
            return 'B';
        case ColorType::PURPLE:
            return 'P';
        case ColorType::ORANGE:
            return 'O';
        default:
            return '-';
    }
}

// Kinds without a letter here all become '?', so a dump cannot tell them apart.
char KindLetter(BlockType type) {
    switch (type) {
        case BlockType::Normal:
            return 'n';
        case BlockType::Line_X:
            return 'h';
        case BlockType::Line_Y:
            return 'v';
        case BlockType::Line_C:
            return 'x';
        case BlockType::Bomb:
            return 'b';
        case BlockType::Rainbow:
            return 'r';
        default:
            return '?';
    }
}

// The blocked test comes first, so such a cell prints ## even if it holds a piece. A red bomb
// gives Rb, and a rainbow without a colour gives -r.
void AppendToken(std::string& out, const AWCell* cell) {
    if (!cell || cell->HasEmptyPanel() || cell->IsPanelFixed()) {
        out += "##";
    } else if (!cell->m_Item) {
        out += "..";
    } else {
        out += ColorLetter(cell->m_Item->m_ColorType);
        out += KindLetter(cell->m_Item->m_BlockType);
    }
}

}  // namespace

// The move limit comes from the first board's table, or from this board's own when no first board
// is set; without a table it prints 0. Rows run from y = 0 with no trailing space.
std::string AWDumpBoard(const AWBoard& board, int score) {
    const AWTableStage* first = board.m_FirstBoard ? board.m_FirstBoard->m_TableStage : board.m_TableStage;
    std::string out = "board " + std::to_string(board.m_BoardIndex) + " step " +
                      std::to_string(static_cast<int>(board.m_StepType)) + " state " +
                      std::to_string(static_cast<int>(board.m_MatchState)) + " moves " +
                      std::to_string(first ? first->limit_Move : 0) + " score " + std::to_string(score) +
                      "\n";
    for (int y = 0; y < AWBoard::kSide; ++y) {
        for (int x = 0; x < AWBoard::kSide; ++x) {
            if (x > 0) out += ' ';
            AppendToken(out, board.GetBoard(x, y));
        }
        out += '\n';
    }
    return out;
}

std::string AWDumpGoals() {
    const List<MissionInfo*>& goals = AWMissionSystem::Instance()->m_Missions;
    // A stage without goals keeps the board-only layout.
    if (goals.empty()) return {};
    // Each goal adds its kind and count: kind 3 with 12 and kind 5 with 0 give "goals 3:12 5:0".
    std::string out = "goals";
    for (const MissionInfo* goal : goals)
        if (goal) out += ' ' + std::to_string(goal->kind) + ':' + std::to_string(goal->count);
    return out + '\n';
}

std::string AWDumpBoards(const AWBoardManager& boards) {
    std::string out;
    // Score and goals are shared, so they repeat unchanged after each board.
    for (const AWBoard* board : boards.m_Boards)
        if (board) out += AWDumpBoard(*board, boards.GetScore()) + AWDumpGoals();
    return out;
}
