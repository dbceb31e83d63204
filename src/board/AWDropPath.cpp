// The drop-path display: a graph from the cells where pieces enter down to
// the lowest cell of every gravity column, lit up arrow by arrow.
#include <algorithm>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "ui/AWPopupSystem.h"

namespace {

bool HasFloor(const AWCell* cell) { return cell && cell->m_DefaultPanel; }
bool HasFixed(const AWCell* cell) { return cell->GetPanel(PanelType::Fixed_Block) != nullptr; }

// Adds item once; false when it was there already.
bool AddOnce(std::vector<AWCell*>& list, AWCell* item) {
    if (std::find(list.begin(), list.end(), item) != list.end()) return false;
    list.push_back(item);
    return true;
}

}  // namespace

void AWBoard::Build_PathAnimaton() {
    m_PathStartCells.clear();
    for (AWCell* cell : m_DropStartCells)
        Recursive_PathAnimaton(cell);
    Play_PathAnimaton();
}

void AWBoard::Recursive_PathAnimaton(AWCell* cell) {
    AWCell* top = cell->Top(false);
    if (!top) {
        RecursiveSide_PathAnimaton(cell);
        return;
    }
    if (HasFloor(top)) {
        if (HasFixed(top)) {
            RecursiveSide_PathAnimaton(cell);
            return;
        }
        if (!AddOnce(top->m_DropPathNext, cell)) return;
        if (!top->m_WarpOut) {
            Recursive_PathAnimaton(top);
            return;
        }
        AWCell* entry = top->m_WarpInCell;
        if (!entry) return;
        // A second arrival at the exit still walks on past the entry: AddOnce stops any loop.
        AddOnce(entry->m_DropPathNext, top);
        Recursive_PathAnimaton(entry);
        return;
    }
    if (top->HasEmptyPanel()) {
        // A gap: pieces fall through to the first floor cell above it.
        int guard = AWCell::kMaxWalk;
        for (AWCell* above = top->Top(false); above && guard-- > 0; above = above->Top(false)) {
            if (!HasFloor(above)) continue;
            if (AddOnce(above->m_DropPathNext, cell)) Recursive_PathAnimaton(above);
            return;
        }
        AddOnce(m_PathStartCells, cell);
        return;
    }
    if (top->m_CreatorEmpty)
        AddOnce(m_PathStartCells, cell);
    else
        RecursiveSide_PathAnimaton(cell);
}

void AWBoard::RecursiveSide_PathAnimaton(AWCell* cell) {
    auto usable = [](const AWCell* d) {
        return HasFloor(d) && !HasFixed(d) && !d->m_WarpOut && !d->m_WarpIn;
    };
    AWCell* side = cell->TopLeft(false);
    if (!usable(side)) side = cell->TopRight(false);
    if (usable(side)) {
        if (AddOnce(side->m_DropPathNext, cell)) Recursive_PathAnimaton(side);
        return;
    }
    if (!HasFixed(cell)) AddOnce(m_PathStartCells, cell);
}

void AWBoard::Play_PathAnimaton() {
    for (AWCell* start : m_PathStartCells)
        start->Play_PathAnimation();
}

void AWBoard::CheckWarning_PathAnimaton() {
    Play_PathAnimaton();
    auto fed = [](const AWCell* cell) { return HasFloor(cell) && !cell->HasEmptyPanel() && !HasFixed(cell); };
    for (AWCell* cell : m_Cells)
        if (fed(cell)) cell->m_DropPathChecked = false;
    for (AWCell* start : m_PathStartCells)
        start->CheckPlay_PathAnimation();
    for (const AWCell* cell : m_Cells) {
        if (!fed(cell) || cell->m_DropPathChecked) continue;
        if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Open(PopupType::Warning, 0);
        return;
    }
}

void AWBoard::Reset_ExitMonCell() {
    if (m_ExitMonCell) m_ExitMonCell->ItemDestroy();
    m_ExitMonCell = nullptr;
}
