#pragma once
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tables/AWCommon.h"
#include "tables/AWTableStage.h"

// A stage source as read, before it becomes stage records (stage_source.cpp
// reads it, stage_record.cpp turns it into records).
namespace pack {

inline constexpr int kSide = 9;

// Reports a problem at a line of the source.
using ErrorFn = std::function<void(int line, const std::string& message)>;

struct Weights {
    bool set = false;
    std::array<int32_t, AWTableStage::kColors> w{};
};

struct Goal {
    MissionType type;
    MissionKind kind;
    int32_t count;
    int line;
};

// 9 rows of 9 tokens under a keyword line.
struct Grid {
    int line = 0;  // the keyword line; 0 when absent
    std::vector<std::vector<std::string>> rows;
    int rowLine(std::size_t r) const { return line + 1 + static_cast<int>(r); }
};

// A floor layer named on a line of its own.
struct PanelLine {
    int line = 0;
    int column = 0;
    int row = 0;
    PanelData data;
};

// The spawn rule of one kind: its spawn line and its numbers, each when given.
struct KindRule {
    int line = 0;
    std::optional<std::array<bool, kSide>> lines;
    std::map<std::string, int32_t> numbers;  // "min", "max", "interval", "count", "start", ...
};

struct BoardDraft {
    int line = 0;
    Weights weights[3];
    std::vector<Goal> goals;
    std::array<bool, kSide> spawn;
    int next = 1;
    int nextLine = 0;
    Grid cells;
    Grid fall;
    // Floor grids and panel lines, in file order: each adds one layer on its cells.
    std::deque<Grid> floors;
    std::vector<PanelLine> panels;
    struct LayerStep {
        bool floor;
        std::size_t index;
    };
    std::vector<LayerStep> layers;
    std::map<std::string, KindRule> rules;  // by keyword: "food", "spiral", "bear", ...
    std::vector<HiddenInfo> stones;
    std::optional<int32_t> tree;
    std::vector<std::pair<BlockType, ColorType>> jewels;
    BoardDraft() { spawn.fill(true); }
};

struct StageDraft {
    std::array<int32_t, 3> moves{};
    int movesLine = 0;
    std::array<int32_t, 3> stars{};
    Weights weights[3];
    std::vector<BoardDraft> boards;
};

// Board i of the stage as the game's record; problems go to error.
std::unique_ptr<AWTableStage> MakeStageRecord(const StageDraft& stage, std::size_t index,
                                              const ErrorFn& error);

}  // namespace pack
