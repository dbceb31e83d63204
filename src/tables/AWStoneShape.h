#pragma once
#include <string>
#include <utility>
#include <vector>

class AWTableStage;
struct HiddenInfo;

// Where hidden stones lie: shared by the board that lays them and the content lint.
namespace stoneshape {

// The (column, row) offsets from its anchor of the cells a stone covers, anchor first, in the order the
// stone lists them; empty for a type outside 1 to 3. A stone always covers cells right of and below
// its anchor.
std::vector<std::pair<int, int>> Offsets(const HiddenInfo& stone);

// The board indices (column + row * 9) of the covered cells, anchor first; empty when the type is
// unknown or a cell lies off the board.
std::vector<int> Cells(const HiddenInfo& stone);

// For each entry of the record's hidden list (in order), whether a board lays it: a stone is skipped
// when a cell of it lies off the board, when it shares a cell with an earlier stone, or when no cell of
// it holds a wafer (nothing would ever uncover it). Each skipped stone adds a line to problems. A record
// without the stone goal lays none and reports nothing.
std::vector<bool> Laid(const AWTableStage& stage, std::vector<std::string>* problems = nullptr);

// How many stones a board lays.
int LaidCount(const AWTableStage& stage);

}  // namespace stoneshape
