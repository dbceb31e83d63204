#pragma once
#include "tables/AWCommon.h"

class AWTableStage;
struct MissionInfo;

// Counts over a stage record's starting board, shared by the goals of a board
// in play and by the content lint.
namespace stagecounts {

// How many of the 81 starting pieces are of the type.
int Items(const AWTableStage& stage, BlockType type);
// The sum of the defences (negative ones count 0) of the layers of the type.
int PanelLayers(const AWTableStage& stage, PanelType type);
// The number of layers of the type.
int Panels(const AWTableStage& stage, PanelType type);
// Cells with floor that holds neither jam nor a hole.
int NotJamCells(const AWTableStage& stage);
// What an OrderN goal of the kind counts on the starting board (its donuts,
// spirals, rock, cage and tree layers, colour blocks); -1 for a kind it does not count there.
int ContentCount(const AWTableStage& stage, MissionKind kind);
// The record's switch of a goal family; null for the families that always count (Rock to Ice).
const bool* FamilySwitch(const AWTableStage& stage, MissionType type);
bool* FamilySwitch(AWTableStage& stage, MissionType type);
// The count a goal starts from: the board's content for the families that
// count it there (when the stage switches the family on), else the file's count.
int GoalCount(const AWTableStage& stage, const MissionInfo& goal);

}  // namespace stagecounts
