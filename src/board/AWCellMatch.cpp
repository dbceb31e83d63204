// Runs of one colour through a cell, along screen rows and columns.
#include "board/AWCell.h"
#include "pieces/AWBlock.h"

// Tests a neighbour against a wanted colour. m_Item is checked first because the other piece tests
// read through it, and one panel that refuses matches rules the cell out.
bool AWCell::IsMatchable(ColorType color) const {
    return m_Item && m_Item->m_bMatch && IsPanelItemMatch() && !m_ItemBrusting && !m_DropAnim &&
           m_Item->m_ColorType == color;
}

// Starts at the neighbour, so this cell itself is never added, and stops at the first cell that
// fails. With red, red, blue to the right, a red cell gets two entries.
void AWCell::FindMatches_Dir_Recursive(ColorType color, List<AWCell*>& list, SQR_DIR dir) const {
    for (AWCell* cell = get(dir, true); cell && cell->IsMatchable(color); cell = cell->get(dir, true))
        list.Add(cell);
}

void AWCell::FindRun(SQR_DIR a, SQR_DIR b, List<AWCell*>& out) const {
    out.clear();
    if (!m_Item) return;
    FindMatches_Dir_Recursive(m_Item->m_ColorType, out, a);
    FindMatches_Dir_Recursive(m_Item->m_ColorType, out, b);
    // The centre cell is not in the list, so two neighbours mean three in line. One on the left
    // and one on the right are kept; a single one is dropped.
    if (out.size() < 2) out.clear();
}

List<AWCell*> AWCell::FindMatchesHorizontal() const {
    List<AWCell*> list;
    FindRun(SQR_DIR::Left, SQR_DIR::Right, list);
    return list;
}

List<AWCell*> AWCell::FindMatchesVertical() const {
    List<AWCell*> list;
    FindRun(SQR_DIR::Top, SQR_DIR::Bottom, list);
    return list;
}

int AWCell::RunLength(ColorType color, SQR_DIR dir) const {
    int n = 0;
    for (AWCell* cell = get(dir, true); cell && cell->IsMatchable(color); cell = cell->get(dir, true))
        ++n;
    return n;
}

// The centre is left out of n too. With n = 2, a row of 2 and a column of 1 give 2; two of each
// give 4.
int AWCell::CountMatchesAround(int n) const {
    if (!m_Item || !m_Item->m_bMatch) return 0;
    const ColorType color = m_Item->m_ColorType;
    const int row = RunLength(color, SQR_DIR::Left) + RunLength(color, SQR_DIR::Right);
    const int column = RunLength(color, SQR_DIR::Top) + RunLength(color, SQR_DIR::Bottom);
    return (row >= n ? row : 0) + (column >= n ? column : 0);
}
