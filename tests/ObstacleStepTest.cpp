/*
 * Drives the board steps and bursts behind three obstacles: cakes that are queued by hits and
 * clear the board, snow that spreads or comes from a source, and trees that leave a piece behind.
 * The tests build a board from a pattern grid plus panel lines, make their hits with Burst, and
 * then set a step directly instead of playing a move. Frames or seconds must pass before the
 * result is read, as the steps work over time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "board/AWMission.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWBlock.h"
#include "pieces/AWBlockManager.h"
#include "pieces/AWCakePanel.h"
#include "pieces/AWIceCreamPanel.h"
#include "pieces/AWPanelManager.h"
#include "steps/AWTurnSteps.h"
#include "tables/AWTableStage.h"
#include "tables/S_TreeData.h"

namespace {

class ObstacleStepTest : public ::testing::Test {
protected:
    BoardWorld world;
    AWBoard* board = nullptr;
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }
    void Build(const std::string& head, const std::string& after = "") {
        board = world.Build(play::PatternGrid({}, head) + after);
        // In this state no refill comes, so cells emptied by a burst, a cake or snow stay empty
        // for the checks.
        board->m_MatchState = MatchState::Playing;
    }
    AWCell* Cell(int x, int y) const { return BoardWorld::Cell(board, x, y); }
    int Goal(MissionKind kind) const { return board->m_Mission->GetMissionLeftCntEx(kind); }
    void Burst(int x, int y) {
        Cell(x, y)->Brust(false, 0.f, false, false);
        world.harness.runFrames(60);
    }
    int Count(PanelType type) const {
        int n = 0;
        for (const AWCell* cell : board->m_Cells)
            n += cell->GetPanel(type) ? 1 : 0;
        return n;
    }
};

// Cakes ------------------------------------------------------------------------------------

std::string Cake(int layers) {
    std::string out;
    // Four quarters form a square of two by two cells, with A at the top left, B to its right, C
    // below A and D across from it.
    const char* quarters[] = {"3 3 Cake_A", "4 3 Cake_B", "3 4 Cake_C", "4 4 Cake_D"};
    for (const char* q : quarters)
        out += std::string("panel ") + q + " " + std::to_string(layers) + "\n";
    return out;
}

TEST_F(ObstacleStepTest, TheEighthHitOnACakeQueuesItOnce) {
    struct Case {
        int layers;
        int hitsPerQuarter;  // bursts on each quarter's cell
        int counted;
        int queued;
    };
    // Each quarter counts one hit fewer than it has layers, so the whole cake counts 4 x 2 = 8 for
    // three layers, 4 for two and 12 for four.
    const Case cases[] = {
        {3, 3, 8, 1},   // two hits a quarter; the third finds it at its last layer
        {2, 2, 4, 0},   // one hit a quarter: the cake never bursts
        {4, 3, 12, 5},  // every hit from the eighth queues the same cake again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.layers) + " layers");
        Build("set isGodFaceMission true\ngoal Cake Cake 8\n", Cake(c.layers));
        // The hits on all four quarters are added up in the A quarter, so its count is the one to
        // read.
        auto* anchor = dynamic_cast<AWCakePanel*>(Cell(3, 3)->GetPanel(PanelType::Cake_A));
        ASSERT_NE(anchor, nullptr);
        const int goal = Goal(MissionKind::Cake);
        for (int round = 0; round < c.hitsPerQuarter; ++round)
            for (auto [x, y] : {std::pair{3, 3}, {4, 3}, {3, 4}, {4, 4}})
                Burst(x, y);
        EXPECT_EQ(anchor->HitCount(), c.counted);
        // The goal starts at 8, so the twelve hits on the cake of four layers can take no more
        // than 8 from it.
        EXPECT_EQ(goal - Goal(MissionKind::Cake), std::min(goal, c.counted));
        EXPECT_EQ(board->m_PanelManager->m_CakeCount, c.queued);
        EXPECT_EQ(static_cast<int>(board->m_PanelManager->m_CakeList.size()), c.queued);
        world.Remove(board);
    }
}

TEST_F(ObstacleStepTest, TheCakeStepBurstsTheWholeBoardButAnotherCake) {
    Build("set isGodFaceMission true\ngoal Cake Cake 16\n",
          Cake(3) + "panel 0 7 Cake_A 3\npanel 1 7 Cake_B 3\npanel 0 8 Cake_C 3\npanel 1 8 Cake_D 3\n");
    // Two rounds over four quarters make eight hits, just enough to queue the cake of three layers
    // once.
    for (int round = 0; round < 2; ++round)
        for (auto [x, y] : {std::pair{3, 3}, {4, 3}, {3, 4}, {4, 4}})
            Burst(x, y);
    ASSERT_EQ(board->m_PanelManager->m_CakeCount, 1);
    // Read after the bursts and before the step, so a later difference could only come from the
    // rings.
    const int other = Cell(0, 7)->GetPanel(PanelType::Cake_A)->m_Defence;
    board->m_bPlayerMove = false;
    board->SetStep(StepType::Cake);
    // The step takes the cake off the queue as soon as it starts, before any quarter has gone.
    EXPECT_EQ(board->m_PanelManager->m_CakeCount, 0);
    EXPECT_TRUE(board->m_PanelManager->m_CakeList.empty());
    world.harness.advance(0.29);
    EXPECT_NE(Cell(3, 3)->GetPanel(PanelType::Cake_A), nullptr) << "the quarters go when the rings start";
    world.harness.advance(1.5);
    for (auto [x, y] : {std::pair{3, 3}, {4, 3}, {3, 4}, {4, 4}}) {
        EXPECT_TRUE(Cell(x, y)->m_Panels.empty() || !Cell(x, y)->m_Cake) << x << "," << y;
        EXPECT_EQ(Cell(x, y)->GetPanel(PanelType::Cake_A), nullptr);
    }
    EXPECT_EQ(Cell(3, 3)->GetPanel(PanelType::Cake_A), nullptr);
    EXPECT_EQ(Cell(4, 4)->GetPanel(PanelType::Cake_D), nullptr);
    // Seven rings reach every corner of the board.
    for (auto [x, y] : {std::pair{0, 0}, {8, 0}, {8, 8}, {5, 4}})
        EXPECT_EQ(Cell(x, y)->m_Item, nullptr) << x << "," << y;
    ASSERT_NE(Cell(0, 7)->GetPanel(PanelType::Cake_A), nullptr);
    EXPECT_EQ(Cell(0, 7)->GetPanel(PanelType::Cake_A)->m_Defence, other) << "the rings skip another cake";
    // The flag has to be down again once the rings are finished.
    EXPECT_FALSE(board->m_PanelManager->m_bCakeBrusting);
}

// Snow -------------------------------------------------------------------------------------

class SnowTest : public ObstacleStepTest {
protected:
    // One player move reaching the snow step; hit: the move took a layer off the snow at (4, 4).
    void Move(bool hit) {
        // The hit lands and its frames run before the step starts, so the step finds the move
        // already marked by it.
        if (hit) Burst(4, 4);
        board->m_bPlayerMove = true;
        board->SetStep(StepType::IceCream);
        world.harness.runFrames(40);
    }
};

TEST_F(SnowTest, SnowGrowsOnlyAfterMovesThatHitNone) {
    Build(
        "set isIceCreamMission true\ngoal IceCream IceCream 9\nset IceCream_Interval 2\n"
        "set IceCreamCreator_Interval 99\n",
        "panel 4 4 IceCream_Block 2\n");
    struct Step {
        bool hit;
        int snow;  // blocks on the board after the move
    };
    // With an interval of 2, snow grows on the second move in a row that hits none. Move 2 grows
    // it and move 3 starts a new count. The hit in move 4 starts the count over, so move 5 adds
    // nothing and the next block comes with move 6.
    const Step moves[] = {{false, 1}, {false, 2}, {false, 2}, {true, 2}, {false, 2}, {false, 3}};
    for (size_t i = 0; i < std::size(moves); ++i) {
        SCOPED_TRACE("move " + std::to_string(i + 1));
        Move(moves[i].hit);
        EXPECT_EQ(Count(PanelType::IceCream_Block), moves[i].snow);
        EXPECT_EQ(board->m_PanelManager->m_SnowCount, moves[i].snow);
        // A spread copies its source's layers, and the goal grows by them.
        int layers = 0;
        for (const AWCell* cell : board->m_Cells)
            if (const AWPanel* snow = cell->GetPanel(PanelType::IceCream_Block)) layers += snow->m_Defence;
        // After the first move the counter must read 2, the layers on the board, and not the 9
        // from the stage text.
        EXPECT_EQ(Goal(MissionKind::IceCream), layers);
    }
}

TEST_F(SnowTest, ASourceGrowsOneLayerOntoPlainPiecesOnly) {
    // The source at (4, 4): a special above, a cage below, a plain piece left, a hole right.
    Build("set IceCream_Interval 99\nset IceCreamCreator_Interval 1\n",
          "panel 4 4 IceCream_Creator 1\npiece 4 3 Line_X RED\npanel 4 5 Ice_Cage 1\n");
    Cell(5, 4)->ItemDestroy();
    board->m_bPlayerMove = true;
    board->SetStep(StepType::IceCream);
    world.harness.runFrames(40);
    const AWPanel* snow = Cell(3, 4)->GetPanel(PanelType::IceCream_Block);
    ASSERT_NE(snow, nullptr);
    EXPECT_EQ(snow->m_Defence, 1);
    EXPECT_EQ(Cell(3, 4)->m_Item, nullptr) << "the snow takes the piece's place";
    // One block in total also shows that the special, the caged piece and the hole got no snow.
    EXPECT_EQ(Count(PanelType::IceCream_Block), 1);
}

TEST_F(SnowTest, TheSourcesBackTurnsAtItsOwnSpeed) {
    Build("", "panel 4 4 IceCream_Creator 1\n");
    const auto* source =
        dynamic_cast<const AWIceCreamCreatePanel*>(Cell(4, 4)->GetPanel(PanelType::IceCream_Creator));
    ASSERT_NE(source, nullptr);
    world.harness.advance(2.0);
    // A turn of -300 degrees in 2 seconds is -150 a second; the margin of 3 degrees allows for
    // about 0.02 seconds.
    EXPECT_NEAR(source->Angle(), -300.f, 3.f);
}

// Trees ------------------------------------------------------------------------------------

TEST_F(ObstacleStepTest, ATreeLeavesThePieceItsRowDraws) {
    // The block manager gets a pointer to this table, so the table has to outlive the boards that
    // use it.
    S_TreeData weights;
    struct Case {
        int column;
        BlockType left;
    };
    const Case cases[] = {
        {0, BlockType::Normal}, {1, BlockType::Line_X}, {9, BlockType::TimeBomb}, {14, BlockType::Key}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        Build("set isOrderNMission true\ngoal S_Tree 3\n", "panel 4 4 S_Tree 3\n");
        // One column weighs 1 and the others 0, so the draw can end only one way: column 1 gives
        // 0,1,0 and so on, and must leave a Line_X.
        std::string row;
        for (int i = 0; i < S_TreeData::kColumns; ++i)
            row += std::string(i ? "," : "") + (i == c.column ? "1" : "0");
        // The same table serves each case, so the old row is emptied before the new one is read,
        // and the totals are set up after that.
        weights.m_Rows.clear();
        weights.m_RowSizes.clear();
        ASSERT_TRUE(weights.LoadFromText("{\"List_Prob\": [[" + row + "]]}"));
        weights.InitTotal();
        board->m_BlockManager->m_STreeData = &weights;
        // Only one row is loaded, so the stage has to point at row 0.
        board->m_TableStage->S_Tree_SettingType = 0;

        Cell(3, 4)->GenItem(false, BlockType::Normal, ColorType::RED, 0, false, false, false, false, 0);
        Burst(3, 4);
        EXPECT_EQ(Cell(4, 4)->GetPanel(PanelType::S_Tree)->m_Defence, 3) << "a burst beside never touches it";
        // Three bursts on its own cell use up the three layers, and each counts toward the goal,
        // which goes from 3 to 0.
        for (int hit = 0; hit < 3; ++hit)
            Burst(4, 4);
        EXPECT_EQ(Cell(4, 4)->GetPanel(PanelType::S_Tree), nullptr);
        EXPECT_EQ(Goal(MissionKind::S_Tree), 0);
        // The drawn piece takes the place of the tree, so the cell must not be empty after the
        // last hit.
        ASSERT_NE(Cell(4, 4)->m_Item, nullptr);
        EXPECT_EQ(Cell(4, 4)->m_Item->m_BlockType, c.left);
        world.Remove(board);
    }
}

}  // namespace
