#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Registry.h"
#include "tables/AWTableStage.h"

// Our stages as people write them: content/stages/<n>.stage, a few keyword
// lines and 9 x 9 text grids per board, turned into the game's stage records
// (content/stages/README.md is the reference of the syntax). A stage can also
// be written as the game's own JSON stage files, <n>.json and <n>_<i>.json
// for further boards, which are packed as they are.
namespace pack {

struct StageSource {
    int number = 0;
    fs::path file;  // the source of the first board
    struct Board {
        int line = 0;  // the "board" line, for messages
        std::unique_ptr<AWTableStage> record;
        fs::path file;               // the file the board comes from
        std::string json;            // a board written as JSON: its text, packed as it stands
        std::vector<int> goalLines;  // the line of each goal of a source board; empty for JSON
    };
    std::vector<Board> boards;
};

// The stage number a file name stands for ("12.stage", "12.json"), if any.
std::optional<int> StageNumberOf(const fs::path& file);

// Reads one source file; reports every problem with its line and answers
// nothing when there was one.
std::optional<StageSource> ReadStageSource(const fs::path& file, Diagnostics& diag);

// All stages under content/stages, in stage order; a stage that fails is
// reported and left out.
std::vector<StageSource> ReadStageSources(const fs::path& contentDir, Diagnostics& diag);

// The asset name of board i of a stage ("stage/12.stg", "stage/12_1.stg").
std::string StageAssetName(int stage, int board);

}  // namespace pack
