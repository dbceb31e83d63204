/*
 * Gathers, as lines of text, the parts of a stage record that can't work on a board.
 * AWStageRuleProblems runs the warp, belt, creator and stone checks in turn and joins their
 * findings in one list; an empty list means that none of them reported anything. The creator check
 * takes its kinds from AWCreatorKinds and tests each with AWCanEverCreate, which reads the spawn
 * limits and goals of the same record.
 */
#include "tables/AWStageChecks.h"

#include <algorithm>
#include <map>

#include "tables/AWBeltLayout.h"
#include "tables/AWStageCounts.h"
#include "tables/AWStoneShape.h"
#include "tables/AWTableStage.h"

namespace {

std::string CellName(int index) {
    // Nine cells to a row, column named first: index 13 gives cell (4, 1).
    return "cell (" + std::to_string(index % 9) + ", " + std::to_string(index / 9) + ")";
}

// The rule of a kind can make one when room is left on the board and either the
// minimum or the count per move lets a piece through.
bool RuleAllows(int minExist, int maxExist, int spawnCnt) {
    // A maximum of 3 with a minimum of 1 passes even when the count per move is 0; a maximum of 0
    // fails whatever the others say.
    return maxExist > 0 && (minExist > 0 || spawnCnt > 0);
}

bool HasFoodGoal(const AWTableStage& stage) {
    // Both the switch and a goal of type Food are needed: a listed goal with the switch off
    // doesn't count. Null goals are passed over.
    return stage.isFoodMission &&
           std::any_of(stage.missionInfo.begin(), stage.missionInfo.end(), [](const MissionInfo* goal) {
               return goal && goal->type == static_cast<int32_t>(MissionType::Food);
           });
}

const char* KindWord(BlockType kind) {
    switch (kind) {
        case BlockType::Spiral:
            return "spirals";
        case BlockType::TimeBomb:
            return "time bombs";
        case BlockType::Key:
            return "keys";
        // Of the kinds AWCreatorKinds lists, only Misson_Food1 lands here.
        default:
            return "food";
    }
}

void CheckWarps(const AWTableStage& stage, std::vector<std::string>& out) {
    // Each pair number names one entrance and one exit.
    std::map<int, int> entrances, exits;
    // Counting finishes before anything is judged, as the partner of an end may lie in a later
    // cell.
    for (const List<PanelData*>& cell : stage.panels)
        for (const PanelData* panel : cell) {
            if (panel->type == static_cast<int32_t>(PanelType::Warp_In)) ++entrances[panel->value];
            if (panel->type == static_cast<int32_t>(PanelType::Warp_Out)) ++exits[panel->value];
        }
    for (int index = 0; index < AWTableStage::kCells; ++index)
        for (const PanelData* panel : stage.panels[index]) {
            const bool in = panel->type == static_cast<int32_t>(PanelType::Warp_In);
            if (!in && panel->type != static_cast<int32_t>(PanelType::Warp_Out)) continue;
            // A map gives 0 for a number it lacks, which is how a missing partner shows. Two
            // entrances and one exit numbered 2 bring one line for each entrance and none for the
            // exit; without the exit, each entrance would get both lines.
            const int same = (in ? entrances : exits)[panel->value];
            const int pair = (in ? exits : entrances)[panel->value];
            const std::string end =
                std::string(in ? "warp entrance " : "warp exit ") + std::to_string(panel->value);
            if (pair == 0)
                out.push_back(CellName(index) + ": " + end + " has no " + (in ? "exit" : "entrance"));
            if (same > 1) out.push_back(CellName(index) + ": " + end + " is one of " + std::to_string(same));
        }
}

}  // namespace

// Food is represented by Misson_Food1 alone, and the paired key creators list the key first. Other
// panels, Creator_Empty and IceCream_Creator among them, give an empty list, so the loop in
// AWStageRuleProblems passes over them.
std::vector<BlockType> AWCreatorKinds(PanelType creator) {
    switch (creator) {
        case PanelType::Creator_Food:
            return {BlockType::Misson_Food1};
        case PanelType::Creator_Sprial:
            return {BlockType::Spiral};
        case PanelType::Creator_TimeBomb:
            return {BlockType::TimeBomb};
        case PanelType::Creator_Food_Sprial:
            return {BlockType::Misson_Food1, BlockType::Spiral};
        case PanelType::Creator_Food_TimeBomb:
            return {BlockType::Misson_Food1, BlockType::TimeBomb};
        case PanelType::Creator_Sprial_TimeBomb:
            return {BlockType::Spiral, BlockType::TimeBomb};
        case PanelType::Creator_Key:
            return {BlockType::Key};
        case PanelType::Creator_Key_Food:
            return {BlockType::Key, BlockType::Misson_Food1};
        case PanelType::Creator_Key_TimeBomb:
            return {BlockType::Key, BlockType::TimeBomb};
        default:
            return {};
    }
}

bool AWCanEverCreate(const AWTableStage& s, BlockType kind) {
    switch (kind) {
        case BlockType::Spiral:
            return RuleAllows(s.Spiral_MinExist, s.Spiral_MaxExist, s.Spiral_SpawnCnt);
        case BlockType::TimeBomb:
            return RuleAllows(s.TimeBomb_MinExist, s.TimeBomb_MaxExist, s.TimeBomb_SpawnCnt);
        case BlockType::Key:
            // Keys come only while a bottle cage waits for them.
            return RuleAllows(s.Key_MinExist, s.Key_MaxExist, s.Key_SpawnCnt) &&
                   stagecounts::Panels(s, PanelType::Bottle_Cage) > 0;
        default:
            // Takes in any kind not named above, so callers should pass only kinds these rules
            // cover. Food has no minimum to fall back on: with a count per move of 0 it can't
            // come, whatever its maximum.
            return HasFoodGoal(s) && s.food_MaxExist > 0 && s.food_SpawnCnt > 0;
    }
}

std::vector<std::string> AWStageRuleProblems(const AWTableStage& stage) {
    std::vector<std::string> out;
    CheckWarps(stage, out);
    for (std::string& problem : AWBeltProblems(stage))
        out.push_back(std::move(problem));
    for (int index = 0; index < AWTableStage::kCells; ++index)
        for (const PanelData* panel : stage.panels[index]) {
            const auto type = static_cast<PanelType>(panel->type);
            // Each impossible kind gets its own line, so a Creator_Food_Sprial that can make
            // neither is listed twice.
            for (BlockType kind : AWCreatorKinds(type))
                if (!AWCanEverCreate(stage, kind))
                    out.push_back(CellName(index) + ": its creator can never make " + KindWord(kind));
        }
    // Hands over out so that stone faults join the end of the same list; nothing else of the call
    // is used here.
    stoneshape::Laid(stage, &out);
    return out;
}
