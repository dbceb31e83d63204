/*
 * Answers where pieces on a board come from and go to, straight from the stage record. Cells are
 * numbered row by row, nine to a row. Neighbour turns an offset by the cell's direction of fall,
 * and Source, Next and the drop start test all step through it, so they work alike for all four
 * directions. Nothing is stored between calls, and the record must outlive the layout, which only
 * refers to it.
 */
#include "stage_layout.h"

#include <algorithm>

#include "tables/AWStageChecks.h"

namespace pack {

namespace {
constexpr int kSide = 9;
}

BoardLayout::BoardLayout(const AWTableStage& stage) : m_Stage(stage) {}

std::string BoardLayout::CellName(int cell) {
    return "cell (" + std::to_string(cell % kSide) + ", " + std::to_string(cell / kSide) + ")";
}

bool BoardLayout::Has(int cell, PanelType type) const {
    const auto& layers = m_Stage.panels[cell];
    return std::any_of(layers.begin(), layers.end(),
                       [type](const PanelData* p) { return p->type == static_cast<int32_t>(type); });
}

PanelType BoardLayout::CreatorOf(int cell) const {
    for (const PanelData* p : m_Stage.panels[cell]) {
        const auto type = static_cast<PanelType>(p->type);
        if (type == PanelType::Creator_Empty || !AWCreatorKinds(type).empty()) return type;
    }
    return PanelType::Default_Full;
}

bool BoardLayout::IsCreator(int cell) const { return CreatorOf(cell) != PanelType::Default_Full; }

bool BoardLayout::IsFixed(int cell) const {
    // The jewel tree's four quarters hold no piece for the whole stage.
    return IsHole(cell) || Has(cell, PanelType::Fixed_Block) || IsCreator(cell) ||
           Has(cell, PanelType::JewelTree_A) || Has(cell, PanelType::JewelTree_B) ||
           Has(cell, PanelType::JewelTree_C) || Has(cell, PanelType::JewelTree_D);
}

int BoardLayout::Neighbour(int cell, int dc, int dr) const {
    int c = dc;
    int r = dr;
    // With direction 2 the offset (0, -1) becomes (-1, 0), so cell 40 at (4, 4) takes from 39 on
    // its left and pieces move right. Direction 3 mirrors that, and 1 makes them rise.
    switch (m_Stage.dropDirections[cell]) {
        case 1:
            c = -dc;
            r = -dr;
            break;
        case 2:
            c = dr;
            r = -dc;
            break;
        case 3:
            c = -dr;
            r = dc;
            break;
        default:
            break;
    }
    c += cell % kSide;
    r += cell / kSide;
    // Column and row are tested before they are joined: column 9 of row 0 would otherwise pass as
    // cell 9, the start of the next row.
    return c < 0 || c >= kSide || r < 0 || r >= kSide ? -1 : c + r * kSide;
}

int BoardLayout::WarpPartner(int cell, PanelType own, PanelType other) const {
    for (const PanelData* p : m_Stage.panels[cell]) {
        if (p->type != static_cast<int32_t>(own)) continue;
        // Ends pair up by equal value; if several cells match, the lowest cell number wins.
        for (int i = 0; i < AWTableStage::kCells; ++i)
            for (const PanelData* q : m_Stage.panels[i])
                if (q->type == static_cast<int32_t>(other) && q->value == p->value) return i;
    }
    return -1;
}

int BoardLayout::WarpExitOf(int entrance) const {
    return WarpPartner(entrance, PanelType::Warp_In, PanelType::Warp_Out);
}

int BoardLayout::WarpEntranceOf(int exit) const {
    return WarpPartner(exit, PanelType::Warp_Out, PanelType::Warp_In);
}

int BoardLayout::Source(int cell) const {
    if (const int entrance = WarpEntranceOf(cell); entrance >= 0) return entrance;
    int source = Neighbour(cell, 0, -1);
    // Each hole is asked for its own neighbour, so its direction steers the walk. Holes can point
    // at each other, and the step limit ends such a loop, which then counts as no source.
    for (int steps = 0; source >= 0 && IsHole(source) && steps < AWTableStage::kCells; ++steps)
        source = Neighbour(source, 0, -1);
    return source >= 0 && IsHole(source) ? -1 : source;
}

bool BoardLayout::Spawns(int cell) const {
    const int line = m_Stage.dropDirections[cell] <= 1 ? cell % kSide : cell / kSide;
    return m_Stage.defaultSpawnLine[line];
}

// As the game chooses them: the last cell of each fall before the edge, a
// fixed cell, a hole that leads nowhere or a warp exit; never a warp entrance.
bool BoardLayout::IsDropStart(int cell) const {
    if (IsFixed(cell) || (IsWarpIn(cell) && WarpExitOf(cell) >= 0)) return false;
    const int next = Next(cell);
    if (next < 0) return true;
    // Passes over holes to what lies beyond. The walk may come back to the cell itself, which ends
    // it and makes the cell a start.
    int walked = next;
    for (int steps = 0; walked >= 0 && walked != cell && IsHole(walked) && steps < AWTableStage::kCells;
         ++steps)
        walked = Next(walked);
    if (walked < 0 || walked == cell || IsFixed(walked) || IsWarpOut(walked)) return true;
    return IsFixed(next) || IsWarpOut(next);
}

std::vector<int> BoardLayout::TopSpawnCells() const {
    std::vector<int> cells;
    // A spawn-square marker lets the cell after it spawn as the top of a fall does.
    for (int cell = 0; cell < AWTableStage::kCells; ++cell) {
        if (IsFixed(cell) || !Spawns(cell)) continue;
        const int source = Source(cell);
        if (source < 0 || CreatorOf(source) == PanelType::Creator_Empty) cells.push_back(cell);
    }
    return cells;
}

}  // namespace pack
