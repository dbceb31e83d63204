#pragma once
#include <string>
#include <vector>

#include "tables/AWCommon.h"

class AWTableStage;

// Faults of one board's record that leave part of it doing nothing: a warp end
// without its pair, a creator that can never make one of its kinds, or a hidden
// stone off the board, over another one or under no wafer. The content lint
// refuses them; a board built from such a record logs them, makes no unpaired
// warp or such a stone, and lets the creator make plain pieces.
std::vector<std::string> AWStageRuleProblems(const AWTableStage& stage);

// The pieces a creator kind makes, in the order it tries them (food, spiral, time bomb, key).
std::vector<BlockType> AWCreatorKinds(PanelType creator);

// The spawn rules of the record can ever bring a piece of the kind (spiral, time
// bomb, key or a food); creators ask these rules without the spawn lines.
bool AWCanEverCreate(const AWTableStage& stage, BlockType kind);
