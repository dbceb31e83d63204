#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "stage_reach.h"
#include "tables/AWCommon.h"
#include "tables/AWTableStage.h"

// The goals of a board that no play can meet, as the lint refuses them.
namespace pack {

// The family that the pieces and floors of a goal kind report under when they
// go (a line piece reports Line under OrderS, a rock Bread under OrderN); a goal
// of another family never counts them. OrderN for a kind nothing reports.
MissionType ReportFamily(MissionKind kind);

// The families that name what breaks on the board for the stage's title (rocks,
// donuts, spirals, cages, ice) and count it from the goal's own number; their
// kinds report under OrderN.
bool IsTitleFamily(MissionType type);

struct GoalProblem {
    std::size_t goal;  // index in the record's goal list
    std::string why;
};

// Every goal of the board that can never be met. `source` is set for a board
// written in our stage syntax, whose board-counted goals must name the count.
std::vector<GoalProblem> GoalProblems(const AWTableStage& stage, const WeightRows& weights, bool source);

}  // namespace pack
