/*
 * Works out which cells a hidden stone covers and which stones of a stage record can be laid.
 * Offsets turns type and rotation into a shape, Cells moves the shape to the stone's anchor and
 * checks the board's edges, and Laid walks the list in order, testing each stone against those
 * already accepted. LaidCount counts the result of that same walk, so the two cannot disagree.
 */
#include "tables/AWStoneShape.h"

#include <algorithm>
#include <bitset>

#include "tables/AWCommon.h"
#include "tables/AWTableStage.h"

namespace stoneshape {

namespace {
constexpr int kSide = 9;

// Counts from 1 for the reader: list index 0 is "hidden stone 1".
std::string StoneName(size_t index, const HiddenInfo& stone) {
    return "hidden stone " + std::to_string(index + 1) + " (type " + std::to_string(stone.type) + " at " +
           std::to_string(stone.x) + ", " + std::to_string(stone.y) + ")";
}

// Searches the cell's whole stack, so a wafer counts at any depth; null entries are passed over.
bool HasWafer(const AWTableStage& stage, int cell) {
    const auto& layers = stage.panels[static_cast<size_t>(cell)];
    return std::any_of(layers.begin(), layers.end(), [](const PanelData* p) {
        return p && p->type == static_cast<int32_t>(PanelType::Wafer_floor);
    });
}
}  // namespace

// Rotation matters only to types 1 and 3, because type 2 is a square. Any rotation other than 1 or
// 3 gives the upright shape.
std::vector<std::pair<int, int>> Offsets(const HiddenInfo& stone) {
    // Rotations 1 and 3 lay the shape on its side.
    const bool across = stone.rot == 1 || stone.rot == 3;
    switch (stone.type) {
        case 1:
            return across ? std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}
                          : std::vector<std::pair<int, int>>{{0, 0}, {0, 1}};
        case 2:
            return {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        case 3:
            if (across) return {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
            return {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}};
        default:
            return {};
    }
}

std::vector<int> Cells(const HiddenInfo& stone) {
    std::vector<int> cells;
    for (const auto& [dc, dr] : Offsets(stone)) {
        const int x = stone.x + dc;
        const int y = stone.y + dr;
        // One cell off the board empties the whole result, so callers never see part of a stone.
        // Type 1 with rotation 1 at column 8 would need column 9 and gives nothing.
        if (x < 0 || y < 0 || x >= kSide || y >= kSide) return {};
        cells.push_back(x + y * kSide);
    }
    return cells;
}

std::vector<bool> Laid(const AWTableStage& stage, std::vector<std::string>* problems) {
    std::vector<bool> laid(stage.hiddenInfo.size(), false);
    if (!stage.isStoneMission) return laid;
    std::bitset<kSide * kSide> covered;
    for (size_t i = 0; i < stage.hiddenInfo.size(); ++i) {
        const HiddenInfo& stone = *stage.hiddenInfo[i];
        const std::vector<int> cells = Cells(stone);
        std::string why;
        // The order of these tests matters. Cells is empty for an unknown type as well as for a
        // stone off the board, so the shape is checked first to tell the two apart, and the later
        // tests need at least one cell to judge.
        if (Offsets(stone).empty())
            why = "has no shape: its type is 1 to 3";
        else if (cells.empty())
            why = "reaches off the board";
        else if (std::any_of(cells.begin(), cells.end(),
                             [&](int c) { return covered.test(static_cast<size_t>(c)); }))
            why = "lies over another stone";
        else if (std::none_of(cells.begin(), cells.end(), [&](int c) { return HasWafer(stage, c); }))
            why = "has no wafer over it, so nothing ever uncovers it";
        if (!why.empty()) {
            if (problems) problems->push_back(StoneName(i, stone) + " " + why);
            continue;
        }
        // Only an accepted stone claims its cells, so a later stone may lie where a skipped one
        // would have been.
        for (int c : cells)
            covered.set(static_cast<size_t>(c));
        laid[i] = true;
    }
    return laid;
}

int LaidCount(const AWTableStage& stage) {
    const std::vector<bool> laid = Laid(stage);
    return static_cast<int>(std::count(laid.begin(), laid.end(), true));
}

}  // namespace stoneshape
