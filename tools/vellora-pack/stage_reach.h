#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "stage_layout.h"
#include "tables/AWCommon.h"
#include "tables/AWTableStage.h"

// What can come onto one board of a stage record in play: the pieces it
// starts with, those its spawn rules, creators and bear starts bring, and what
// mystery boxes, trees and jewel trees leave behind. Shared by the goal lint
// and the usage report.
namespace pack {

// The rows of the two weight tables (content/Item or the built stage/Item).
struct WeightRows {
    std::vector<std::vector<int>> mystery;
    std::vector<std::vector<int>> tree;
    // Reads both tables from a folder: "<name>.json" in plain content, or the
    // scrambled "<name>.data" of the asset tree. Empty rows for a table it cannot read.
    static WeightRows Read(const std::filesystem::path& folder);
};

class StageReach {
public:
    StageReach(const AWTableStage& stage, const WeightRows& weights);

    // The board starts with a piece of the kind.
    bool Places(BlockType kind) const;
    // The spawn rules, a creator, a bear start or a food goal bring the kind during play.
    bool Spawns(BlockType kind) const;
    // A mystery box, a tree or a jewel tree can leave the kind behind.
    bool LeftBehind(BlockType kind) const;
    bool Reaches(BlockType kind) const { return Places(kind) || Spawns(kind) || LeftBehind(kind); }
    // A mystery box or a tree can turn into a floor layer of the kind (rock, cages, ice cream).
    bool MakesLayer(PanelType kind) const;

    // Mystery boxes come onto the board (placed, spawned or left by a tree).
    bool MysteryComes() const;
    // The longest run of cells that can hold a piece, along a row or a column.
    int LongestRun() const;
    // Some cell has two more cells that hold pieces to one side and two more up or down.
    bool HasCorner() const;

    // A spawned kind's line begins where a fall makes new pieces.
    bool LineEnters(const bool* line) const;
    // Some creator of the board has the kind among its own.
    bool CreatorMakes(BlockType kind) const;

private:
    bool Holds(int cell) const;
    bool TreeGives(BlockType kind) const;
    bool MysteryGives(BlockType kind) const;
    const std::vector<int>* Row(const std::vector<std::vector<int>>& table, int row) const;

    const AWTableStage& m_Stage;
    const WeightRows& m_Weights;
    BoardLayout m_Layout;
};

}  // namespace pack
