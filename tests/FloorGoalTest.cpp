#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "board/AWMission.h"
#include "board/AWStoneUnderLayer.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "steps/AWMatchingStep.h"
#include "tables/AWStageChecks.h"
#include "tables/AWTableStage.h"

namespace {

using Cells = std::vector<std::pair<int, int>>;

class FloorGoalTest : public ::testing::Test {
protected:
    BoardWorld world;
    AWBoard* board = nullptr;
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }
    AWCell* Cell(int x, int y) const { return BoardWorld::Cell(board, x, y); }
    int Goal(MissionKind kind) const { return board->m_Mission->GetMissionLeftCntEx(kind); }
    void Burst(int x, int y) {
        Cell(x, y)->Brust(false, 0.f, false, false);
        world.harness.runFrames(60);
    }
};

TEST_F(FloorGoalTest, JamOnOneCellOfAMatchSpreadsOverTheGroup) {
    struct Case {
        const char* name;
        Cells jam;
        Cells painted;  // after the match
    };
    const Cells line = {{2, 4}, {3, 4}, {4, 4}};
    const Case cases[] = {
        {"jam at the end of a line", {{4, 4}}, line},
        {"jam in the middle", {{3, 4}}, line},
        {"no jam in the group", {{6, 1}}, {{6, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::pair<int, int>, std::string> shape;
        for (const auto& cell : line)
            shape[cell] = "P";
        std::string jam;
        for (const auto& [x, y] : c.jam)
            jam += "panel " + std::to_string(x) + " " + std::to_string(y) + " Jam\n";
        board = world.Build(play::MovableGrid(shape, "set isJamMission true\ngoal Jam Jam 99\n") + jam);
        board->m_MatchState = MatchState::Playing;
        const int atStart = Goal(MissionKind::Jam);
        EXPECT_EQ(atStart, 81 - static_cast<int>(c.jam.size())) << "the stage's own jam is not announced";

        Cell(3, 4)->m_MatchCheck = true;
        dynamic_cast<AWMatchingStep*>(board->m_Steps.at(StepType::Matching))
            ->CheckMatchCondition(board->m_Cells);
        world.harness.runFrames(60);
        int painted = 0;
        for (const AWCell* cell : board->m_Cells)
            painted += cell->m_Jam ? 1 : 0;
        EXPECT_EQ(painted, static_cast<int>(c.painted.size()));
        for (const auto& [x, y] : c.painted) {
            EXPECT_TRUE(Cell(x, y)->m_Jam) << x << "," << y;
            EXPECT_NE(Cell(x, y)->GetPanel(PanelType::Jam), nullptr) << x << "," << y;
        }
        EXPECT_EQ(atStart - Goal(MissionKind::Jam), static_cast<int>(c.painted.size() - c.jam.size()));
        world.Remove(board);
    }
}

// Wafers over a 2 x 2 stone at (3, 3): two layers on the anchor, one on (4, 3) and (3, 4), none on (4, 4).
class HiddenStoneTest : public FloorGoalTest {
protected:
    void BuildStones(const std::vector<HiddenInfo>& stones) {
        std::unique_ptr<AWTableStage> record =
            StageFromGrid(play::PatternGrid({}, "set isStoneMission true\ngoal Hidden Hidden 9\n") +
                          "panel 3 3 Wafer_floor 2\npanel 4 3 Wafer_floor 1\npanel 3 4 Wafer_floor 1\n");
        for (const HiddenInfo& stone : stones)
            record->hiddenInfo.Add(new HiddenInfo(stone));
        board = world.Build(std::move(record));
        board->m_MatchState = MatchState::Playing;
    }
};

TEST_F(HiddenStoneTest, AStoneShowsWhenTheLastWaferOverItGoes) {
    BuildStones({{2, 0, 3, 3}});
    ASSERT_EQ(board->m_StoneLayers.size(), 1u);
    const AWStoneUnderLayer* stone = board->m_StoneLayers[0];
    EXPECT_EQ(stone->ShadeCells().size(), 3u) << "the cell without a wafer holds nothing back";
    EXPECT_EQ(Goal(MissionKind::Hidden), 1);

    const Cells hits = {{3, 3}, {4, 3}, {3, 3}, {3, 4}};
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_FALSE(stone->IsRevealed()) << "before hit " << i;
        Burst(hits[i].first, hits[i].second);
    }
    EXPECT_EQ(Goal(MissionKind::Hidden), 0);
    // The reveal bursts every covered cell, the one that never had a wafer too.
    EXPECT_EQ(Cell(4, 4)->m_Item, nullptr);
    EXPECT_NE(Cell(5, 4)->m_Item, nullptr);
}

TEST_F(HiddenStoneTest, StonesOffTheBoardOrOverAnotherAreLeftOut) {
    struct Case {
        const char* name;
        std::vector<HiddenInfo> stones;
        size_t laid;
        const char* problem;
    };
    const Case cases[] = {
        {"a stone reaching off the board", {{2, 0, 3, 3}, {3, 1, 7, 3}}, 1, "reaches off the board"},
        {"a stone over another", {{2, 0, 3, 3}, {1, 1, 4, 4}}, 1, "lies over another stone"},
        {"a stone under no wafer", {{1, 0, 0, 0}}, 0, "has no wafer over it"},
        {"a stone of no shape", {{4, 0, 3, 3}}, 0, "has no shape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildStones(c.stones);
        EXPECT_EQ(board->m_StoneLayers.size(), c.laid);
        EXPECT_EQ(Goal(MissionKind::Hidden), static_cast<int>(c.laid)) << "the goal counts the stones laid";
        const std::vector<std::string> problems = AWStageRuleProblems(*board->m_TableStage);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        world.Remove(board);
    }
}

}  // namespace
