#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "Registry.h"
#include "tables/AWTableStage.h"

// Our stages as people write them: content/stages/<n>.stage, a few keyword
// lines and a 9 x 9 text grid per board, turned into the game's stage records.
//
//   # comment                       anywhere, to the end of the line
//   moves 20 4 4                    move limit at difficulty 0, then added at 1 and 2
//   stars 1500 3000 4500            scores of the three stars
//   weights 30 30 30 30 0 0         colour weights RED..ORANGE at difficulty 0
//   weights.normal ... / weights.easy ...   (default: the harder row)
//   board                           starts a board (one to four)
//     goal Red 20                   a goal: [family] kind count (family OrderN by default)
//     spawn all | none | 0 1 4      lines whose first cell brings new pieces
//     weights ...                   this board's own colour weights
//     next up|down|left|right       where the following board lies
//     cells                         then 9 rows of 9 cells:
//                                   o plain, . hole, x fixed block, R Y G B P O a piece of that colour
//     fall                          then 9 rows of 9 directions: v down, ^ up, > right, < left
namespace pack {

struct StageSource {
    int number = 0;
    struct Board {
        int line = 0;  // the "board" line, for messages
        std::unique_ptr<AWTableStage> record;
    };
    std::vector<Board> boards;
};

// The stage number a file name stands for ("12.stage"), if any.
std::optional<int> StageNumberOf(const fs::path& file);

// Reads one source file; reports every problem with its line and answers
// nothing when there was one.
std::optional<StageSource> ReadStageSource(const fs::path& file, Diagnostics& diag);

// All .stage files under content/stages, in stage order; a file that fails
// is reported and left out.
std::vector<StageSource> ReadStageSources(const fs::path& contentDir, Diagnostics& diag);

// The asset name of board i of a stage ("stage/12.stg", "stage/12_1.stg").
std::string StageAssetName(int stage, int board);

}  // namespace pack
