// The move search: which swaps make a line or a combination.
#include "board/AWBoardSearch.h"
#include "board/AWBoardUtil.h"

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "pieces/AWBlock.h"

namespace {

constexpr SQR_DIR kFourDirs[] = {SQR_DIR::Top, SQR_DIR::Bottom, SQR_DIR::Left, SQR_DIR::Right};

// The row and column runs a piece of color would join on target, each kept only from two cells on.
void PossibleRuns(const AWCell* target, ColorType color, SQR_DIR back, List<AWCell*>& row,
                  List<AWCell*>& col) {
    row.clear();
    col.clear();
    if (back != SQR_DIR::Left) target->FindMatches_Dir_Recursive(color, row, SQR_DIR::Left);
    if (back != SQR_DIR::Right) target->FindMatches_Dir_Recursive(color, row, SQR_DIR::Right);
    if (back != SQR_DIR::Top) target->FindMatches_Dir_Recursive(color, col, SQR_DIR::Top);
    if (back != SQR_DIR::Bottom) target->FindMatches_Dir_Recursive(color, col, SQR_DIR::Bottom);
    if (row.size() < 2) row.clear();
    if (col.size() < 2) col.clear();
}

}  // namespace

SQR_DIR AWOppositeDir(SQR_DIR dir) {
    switch (dir) {
        case SQR_DIR::Top:
            return SQR_DIR::Bottom;
        case SQR_DIR::Bottom:
            return SQR_DIR::Top;
        case SQR_DIR::Left:
            return SQR_DIR::Right;
        case SQR_DIR::Right:
            return SQR_DIR::Left;
        default:
            return SQR_DIR::None;
    }
}

bool AWCombines(const AWCell* a, const AWCell* b) {
    if (!a || !b || !a->IsNowItemSwitch() || !b->IsNowItemSwitch()) return false;
    return a->m_Item->CheckCombine(b->m_Item->m_BlockType) || b->m_Item->CheckCombine(a->m_Item->m_BlockType);
}

bool AWMakesLine(const AWCell* cell, ColorType color) {
    // Lists of its own: a caller may be walking the board's work lists.
    static List<AWCell*> row, col;
    PossibleRuns(cell, color, SQR_DIR::None, row, col);
    return !row.empty() || !col.empty();
}

ColorType AWBoard::DrawColorWithoutLine(const AWCell* cell, ColorType except, ColorType also) const {
    auto allowed = [&](ColorType color) {
        return color != except && color != also && !AWMakesLine(cell, color);
    };
    int total = 0;
    for (ColorType color : m_Colors)
        if (allowed(color)) total += m_ColorWeights[static_cast<size_t>(color) - 1];
    if (total <= 0) return ColorType::None;
    int r = AWBoardRandom(total);
    for (ColorType color : m_Colors) {
        if (!allowed(color)) continue;
        r -= m_ColorWeights[static_cast<size_t>(color) - 1];
        if (r < 0) return color;
    }
    return ColorType::None;
}

bool AWBoard::IsPossibleMatch(AWCell* target, ColorType color, SQR_DIR back) {
    static List<AWCell*> row, col;
    if (!target || !target->IsNowItemSwitch()) return false;
    PossibleRuns(target, color, back, row, col);
    return !row.empty() || !col.empty();
}

bool AWBoard::PossibleMatchRuns(AWCell* target, ColorType color, SQR_DIR back) {
    m_MatchRowList.clear();
    m_MatchColList.clear();
    if (!target || !target->IsNowItemSwitch()) return false;
    PossibleRuns(target, color, back, m_MatchRowList, m_MatchColList);
    return !m_MatchRowList.empty() || !m_MatchColList.empty();
}

std::vector<AWCell*> AWBoard::GetPossibleMatch(AWCell* target, ColorType color, SQR_DIR back) {
    if (!PossibleMatchRuns(target, color, back)) return {};
    std::vector<AWCell*> out(m_MatchRowList.begin(), m_MatchRowList.end());
    out.insert(out.end(), m_MatchColList.begin(), m_MatchColList.end());
    return out;
}

bool AWBoard::IsPossibleCombin(AWCell* a, AWCell* b) { return AWCombines(a, b); }

namespace {

// Calls take(neighbour) for every move of the cell's piece in GetCanSwitching's order, until take returns
// false.
template <class Take>
void ForEachSwitch(AWBoard* board, AWCell* cell, Take take) {
    if (!cell || !cell->IsNowItemSwitch()) return;
    if (cell->IsNowItemMatch()) {
        for (SQR_DIR dir : kFourDirs) {
            AWCell* next = cell->get(dir, true);
            if (board->IsPossibleMatch(next, cell->m_Item->m_ColorType, AWOppositeDir(dir)) && !take(next))
                return;
        }
    }
    for (SQR_DIR dir : kFourDirs) {
        AWCell* next = cell->get(dir, true);
        if (AWCombines(cell, next) && !take(next)) return;
    }
}

}  // namespace

std::vector<AWCell*> AWBoard::GetCanSwitching(AWCell* cell) {
    std::vector<AWCell*> out;
    ForEachSwitch(this, cell, [&](AWCell* next) {
        out.push_back(next);
        return true;
    });
    return out;
}

bool AWBoard::ShufflingCheck() {
    if (!m_bFirstCheck) {
        m_bFirstCheck = true;
        int pieces = 0;
        for (const AWCell* cell : m_Cells)
            if (cell->m_Item) ++pieces;
        // Too few pieces to ever make a line: a fresh board like that is left as it is.
        if (pieces <= 2) return false;
    }
    // Runs on every wait: stop at the first move, and allocate nothing.
    for (AWCell* cell : m_Cells) {
        bool found = false;
        ForEachSwitch(this, cell, [&](AWCell*) { return !(found = true); });
        if (found) return false;
    }
    return true;
}
