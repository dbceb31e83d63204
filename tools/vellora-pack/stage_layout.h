#pragma once
#include <string>
#include <vector>

#include "tables/AWCommon.h"
#include "tables/AWTableStage.h"

// How pieces move over one board of a stage record, as the game's fill moves
// them: each cell's source up its fall (past holes, through warps), the cells
// where refills start, and where new pieces enter. The lint's view of the
// board; the game's own is AWCell.
namespace pack {

class BoardLayout {
public:
    explicit BoardLayout(const AWTableStage& stage);

    static std::string CellName(int cell);

    bool Has(int cell, PanelType type) const;
    bool IsHole(int cell) const { return Has(cell, PanelType::Default_Empty); }
    // A cell that never holds a piece: a hole, a fixed block, a creator, a jewel tree.
    bool IsFixed(int cell) const;
    bool IsCreator(int cell) const;
    // The first creator kind of the cell, or Default_Full when it has none.
    PanelType CreatorOf(int cell) const;
    // A neighbour by an offset in the cell's own frame (Top is (0, -1)); -1 off the board.
    int Neighbour(int cell, int dc, int dr) const;
    int Next(int cell) const { return Neighbour(cell, 0, 1); }
    // Where a cell takes its pieces from: the entrance of a warp exit, else up its fall
    // past holes; -1 off the board.
    int Source(int cell) const;
    // The warp ends on the cell and their partners; -1 when the cell has none or its pair is missing.
    int WarpExitOf(int entrance) const;
    int WarpEntranceOf(int exit) const;
    bool IsWarpIn(int cell) const { return Has(cell, PanelType::Warp_In); }
    bool IsWarpOut(int cell) const { return Has(cell, PanelType::Warp_Out); }
    // The cell's line in the default spawn line brings new pieces.
    bool Spawns(int cell) const;
    bool IsDropStart(int cell) const;
    // Cells that make new pieces by the spawn rules: the top of a fall, or the cell after a
    // spawn-square marker (not a creator or a warp).
    std::vector<int> TopSpawnCells() const;

private:
    int WarpPartner(int cell, PanelType own, PanelType other) const;
    const AWTableStage& m_Stage;
};

}  // namespace pack
