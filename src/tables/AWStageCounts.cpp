/*
 * Counts what a stage record puts on its board and works out from that how much a goal asks for.
 * GoalCount starts from the number written in the goal and replaces it with a count of the board
 * where the goal's family is switched on and a rule matches. ContentCount picks the counter that
 * suits a kind, by items, by panels or by their layers. FamilySwitch finds the flag in the record
 * that turns a family of goals on.
 */
#include "tables/AWStageCounts.h"

#include <algorithm>
#include <iterator>

#include "tables/AWStoneShape.h"
#include "tables/AWTableStage.h"

namespace stagecounts {

int Items(const AWTableStage& stage, BlockType type) {
    // Matches one exact type: asking for Misson_Food1 does not count Misson_Food2.
    return static_cast<int>(
        std::count(std::begin(stage.items), std::end(stage.items), static_cast<int32_t>(type)));
}

// Defences of 2, 1 and -1 add up to 3, because a negative one counts as nothing instead of
// lowering the sum.
int PanelLayers(const AWTableStage& stage, PanelType type) {
    int sum = 0;
    for (const List<PanelData*>& cell : stage.panels)
        for (const PanelData* panel : cell)
            if (panel && panel->type == static_cast<int32_t>(type)) sum += std::max(panel->defence, 0);
    return sum;
}

// Counts panels whatever their defence, and two of the type in one cell count twice.
int Panels(const AWTableStage& stage, PanelType type) {
    int n = 0;
    for (const List<PanelData*>& cell : stage.panels)
        for (const PanelData* panel : cell)
            if (panel && panel->type == static_cast<int32_t>(type)) ++n;
    return n;
}

int NotJamCells(const AWTableStage& stage) {
    int n = 0;
    for (const List<PanelData*>& cell : stage.panels) {
        if (cell.empty()) continue;
        // One Jam or Default_Empty panel anywhere in the cell rules it out: Default_Full with Jam
        // is not counted, Default_Full alone is.
        const bool blocked = std::any_of(cell.begin(), cell.end(), [](const PanelData* panel) {
            return panel && (panel->type == static_cast<int32_t>(PanelType::Jam) ||
                             panel->type == static_cast<int32_t>(PanelType::Default_Empty));
        });
        if (!blocked) ++n;
    }
    return n;
}

// Returns a pointer into the record, so the flag can be read or set, and it is valid only as long
// as the record. Two flags are named unlike their type: isGodFaceMission serves Cake and
// isStoneMission serves Hidden.
bool* FamilySwitch(AWTableStage& s, MissionType type) {
    switch (type) {
        case MissionType::OrderN:
            return &s.isOrderNMission;
        case MissionType::OrderS:
            return &s.isOrderSMission;
        case MissionType::Wafer:
            return &s.isWaferMission;
        case MissionType::Food:
            return &s.isFoodMission;
        case MissionType::Bear:
            return &s.isBearMission;
        case MissionType::IceCream:
            return &s.isIceCreamMission;
        case MissionType::Jam:
            return &s.isJamMission;
        case MissionType::Cake:
            return &s.isGodFaceMission;
        case MissionType::Hidden:
            return &s.isStoneMission;
        default:
            // Rock, Cheese, Shield, Cage and Ice end here, so callers must test the pointer before
            // using it.
            return nullptr;
    }
}

const bool* FamilySwitch(const AWTableStage& s, MissionType type) {
    // The cast selects the overload above instead of calling this one again. That overload only
    // takes an address, and the result is const once more on return.
    return FamilySwitch(const_cast<AWTableStage&>(s), type);
}

int ContentCount(const AWTableStage& stage, MissionKind kind) {
    switch (kind) {
        case MissionKind::Donut:
            return Items(stage, BlockType::Donut);
        case MissionKind::Spiral:
            return Items(stage, BlockType::Spiral);
        case MissionKind::Bread:
            return PanelLayers(stage, PanelType::Bread_Block);
        case MissionKind::LollyCage:
            return PanelLayers(stage, PanelType::Lolly_Cage);
        case MissionKind::IceCage:
            return PanelLayers(stage, PanelType::Ice_Cage);
        case MissionKind::Cracker:
            return Panels(stage, PanelType::Cracker);
        case MissionKind::Bottle:
            return PanelLayers(stage, PanelType::Bottle_Cage);
        case MissionKind::S_Tree:
            return PanelLayers(stage, PanelType::S_Tree);
        default:
            // -1 means the kind is not counted from the board, while 0 means it is and none is
            // there.
            return -1;
    }
}

int GoalCount(const AWTableStage& stage, const MissionInfo& goal) {
    const auto type = static_cast<MissionType>(goal.type);
    const auto kind = static_cast<MissionKind>(goal.kind);
    int count = goal.count;
    // Zero passes this test too, so a donut goal of 10 on a board without donuts becomes 0.
    if (stage.isOrderNMission && type == MissionType::OrderN && ContentCount(stage, kind) >= 0)
        count = ContentCount(stage, kind);
    if (stage.isOrderSMission && type == MissionType::OrderS && kind == MissionKind::TimeBomb)
        count = Items(stage, BlockType::TimeBomb);
    if (stage.isWaferMission && kind == MissionKind::Wafer)
        count = PanelLayers(stage, PanelType::Wafer_floor);
    if (stage.isIceCreamMission && type == MissionType::IceCream)
        count = PanelLayers(stage, PanelType::IceCream_Block);
    if (stage.isJamMission && type == MissionType::Jam) count = NotJamCells(stage);
    if (stage.isStoneMission && type == MissionType::Hidden) count = stoneshape::LaidCount(stage);
    // Eight pieces of cake to each cake.
    if (stage.isGodFaceMission && type == MissionType::Cake) count = 8 * Panels(stage, PanelType::Cake_A);
    // A goal that no rule matched, or whose family is switched off, keeps the number written in
    // it.
    return count;
}

}  // namespace stagecounts
