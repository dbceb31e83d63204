#pragma once
#include <string>

class AWTableStage;

// Why a board cannot be built from this record: a cell names a piece or a
// floor kind that no class of the object pool makes; empty when it can.
std::string AWStageRefusal(const AWTableStage& stage, int stageNo, int boardIndex);
