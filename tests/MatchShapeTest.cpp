/*
 * Lays one purple shape on a board of movable pieces, marks chosen cells and runs the matching
 * step's check on them. The check reads the marks, starts the bursts and notes on one cell which
 * special piece is to appear there; the special itself comes only when that cell's burst ends. The
 * tests therefore look twice, once right after the check and once after running frames. The rule
 * for each shape is also tested alone, without a board.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "effects/AWParticle.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWBlock.h"
#include "steps/AWMatchingStep.h"

namespace {

using Cells = std::vector<std::pair<int, int>>;

class MatchShapeTest : public ::testing::Test {
protected:
    BoardWorld world;
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }

    // Purple never spawns (weight 0), so only the shape itself is purple.
    AWBoard* BuildShape(const Cells& shape) {
        // Coordinates are x, y pairs, and each one listed replaces the grid's own piece with a
        // purple one.
        std::map<std::pair<int, int>, std::string> overrides;
        for (const auto& c : shape)
            overrides[c] = "P";
        return world.Build(play::MovableGrid(overrides));
    }
    // Steps are stored under their base type, so the cast gives null if the entry is some other
    // step.
    static AWMatchingStep* Matching(AWBoard* board) {
        return dynamic_cast<AWMatchingStep*>(board->m_Steps.at(StepType::Matching));
    }
};

TEST_F(MatchShapeTest, EachShapeMakesItsSpecialOnTheMarkedCell) {
    struct Case {
        const char* name;
        Cells shape;
        Cells marked;
        Cells bursts;  // empty: the whole shape
        std::pair<int, int> lands;
        BlockType special;
    };
    // In the first case the row y 4 runs from x 0 to 4 and the column x 2 from y 2 to 6, so they
    // cross at 2,4 with five pieces each way, and the five wins over the cross. The two cases with
    // equal cells and different marks show that the result depends on where the match was
    // completed: an L marked at its corner gives a bomb, the same L marked at 4,4 bursts only its
    // row of three.
    const Case cases[] = {
        {"line of five, crossed",
         {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {2, 2}, {2, 3}, {2, 5}, {2, 6}},
         {{2, 4}},
         {},
         {2, 4},
         BlockType::Rainbow},
        {"L corner", {{2, 4}, {3, 4}, {4, 4}, {2, 5}, {2, 6}}, {{2, 4}}, {}, {2, 4}, BlockType::Bomb},
        {"L corner up and left",
         {{0, 4}, {1, 4}, {2, 4}, {2, 2}, {2, 3}},
         {{2, 4}},
         {},
         {2, 4},
         BlockType::Bomb},
        {"T", {{1, 4}, {2, 4}, {3, 4}, {2, 5}, {2, 6}}, {{2, 4}}, {}, {2, 4}, BlockType::Line_C},
        {"cross", {{1, 4}, {2, 4}, {3, 4}, {2, 3}, {2, 5}}, {{2, 4}}, {}, {2, 4}, BlockType::Line_C},
        {"vertical four", {{2, 3}, {2, 4}, {2, 5}, {2, 6}}, {{2, 4}}, {}, {2, 4}, BlockType::Line_X},
        {"horizontal four", {{1, 4}, {2, 4}, {3, 4}, {4, 4}}, {{3, 4}}, {}, {3, 4}, BlockType::Line_Y},
        {"four marked twice: first in board order",
         {{2, 3}, {2, 4}, {2, 5}, {2, 6}},
         {{2, 6}, {2, 3}},
         {},
         {2, 3},
         BlockType::Line_X},
        {"three", {{1, 4}, {2, 4}, {3, 4}}, {{2, 4}}, {}, {2, 4}, BlockType::None},
        // Only lines through marked cells count: the far end of an L gives a plain three.
        {"L completed at an arm's end",
         {{2, 4}, {3, 4}, {4, 4}, {2, 5}, {2, 6}},
         {{4, 4}},
         {{2, 4}, {3, 4}, {4, 4}},
         {4, 4},
         BlockType::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AWBoard* board = BuildShape(c.shape);
        ASSERT_NE(board, nullptr);
        for (const auto& [x, y] : c.marked)
            BoardWorld::Cell(board, x, y)->m_MatchCheck = true;
        Matching(board)->CheckMatchCondition(board->m_Cells);

        const Cells& bursts = c.bursts.empty() ? c.shape : c.bursts;
        // Used as a lookup, so the loop can check every cell of the board in both directions:
        // cells in the set burst and cells outside it do not.
        const std::set<std::pair<int, int>> expected(bursts.begin(), bursts.end());
        for (const AWCell* cell : board->m_Cells) {
            EXPECT_EQ(cell->m_ItemBrusting, expected.count({cell->X, cell->Y}) == 1)
                << "cell " << cell->X << "," << cell->Y;
            // The check uses up the marks, on the cells that burst as well as on the rest.
            EXPECT_FALSE(cell->m_MatchCheck);
            const bool target = std::pair{cell->X, cell->Y} == c.lands;
            // One cell carries the special. With two marks in a vertical four, 2,6 and 2,3, it is
            // 2,3, although 2,6 is listed first.
            EXPECT_EQ(cell->m_NextBlockType, target ? c.special : BlockType::None)
                << "cell " << cell->X << "," << cell->Y;
        }
        // The special appears when the target's burst completes.
        AWCell* target = BoardWorld::Cell(board, c.lands.first, c.lands.second);
        ASSERT_TRUE(world.harness.runUntil([target] { return !target->m_ItemBrusting; }, 60));
        if (c.special == BlockType::None) {
            EXPECT_EQ(target->m_Item, nullptr);
        } else {
            ASSERT_NE(target->m_Item, nullptr);
            EXPECT_EQ(target->m_Item->m_BlockType, c.special);
            // A rainbow has no colour; the other specials keep the purple of the pieces they were
            // made from.
            EXPECT_EQ(target->m_Item->m_ColorType,
                      c.special == BlockType::Rainbow ? ColorType::None : ColorType::PURPLE);
            // A coloured special is marked again, so the next check looks for a match with it at
            // its new place. The colourless rainbow is not.
            EXPECT_EQ(target->m_MatchCheck, c.special != BlockType::Rainbow);
        }
        world.Remove(board);
    }
}

TEST_F(MatchShapeTest, ShapeRulesByPass) {
    struct Case {
        int pass, h, v, bits;
        bool holds;
        BlockType special;
    };
    // The counts h and v leave out the cell itself: 4 with nothing across is a line of five, 3 a
    // four, 2 a three. In the bits, 3 is both horizontal neighbours and 12 both vertical ones. So
    // 5 and 10 take one from each pair, a corner, while 7 has both of one pair and one of the
    // other, a T. That is why 7 fails the bomb's pass 4 and holds in pass 3.
    const Case cases[] = {
        {6, 4, 4, 0, false, BlockType::None},    {5, 4, 0, 3, true, BlockType::Rainbow},
        {5, 0, 4, 12, true, BlockType::Rainbow}, {5, 3, 3, 5, false, BlockType::Rainbow},
        {4, 2, 2, 5, true, BlockType::Bomb},     {4, 2, 2, 10, true, BlockType::Bomb},
        {4, 2, 2, 7, false, BlockType::Bomb},    {3, 2, 2, 7, true, BlockType::Line_C},
        {2, 0, 3, 12, true, BlockType::Line_X},  {1, 3, 0, 3, true, BlockType::Line_Y},
        {1, 0, 3, 12, false, BlockType::Line_Y}, {0, 2, 0, 3, true, BlockType::None},
        {0, 3, 0, 3, false, BlockType::None},
    };
    for (const Case& c : cases) {
        // Starts at a value that no case expects, to show that the rule always writes it here. The
        // special is filled in even when the rule does not hold, so callers must go by the
        // returned bool.
        BlockType special = BlockType::Normal;
        EXPECT_EQ(AWMatchingStep::ShapeRule(c.pass, c.h, c.v, c.bits, special), c.holds) << "pass " << c.pass;
        EXPECT_EQ(special, c.special) << "pass " << c.pass;
    }
}

TEST_F(MatchShapeTest, AFourWhosePiecesCannotBurstMakesNoSpecial) {
    AWBoard* board = BuildShape({{2, 3}, {2, 4}, {2, 5}, {2, 6}});
    // All four pieces still match by colour but may not burst. The board counts it as a match, yet
    // no cell is given a special.
    for (int y = 3; y <= 6; ++y)
        BoardWorld::Cell(board, 2, y)->m_Item->m_bBrust = false;
    BoardWorld::Cell(board, 2, 4)->m_MatchCheck = true;
    Matching(board)->CheckMatchCondition(board->m_Cells);
    EXPECT_TRUE(board->m_bMatched);
    for (const AWCell* cell : board->m_Cells)
        EXPECT_EQ(cell->m_NextBlockType, BlockType::None);
    for (int y = 3; y <= 6; ++y)
        BoardWorld::Cell(board, 2, y)->m_Item->m_bBrust = true;
}

TEST_F(MatchShapeTest, OnlyAShapeWithASpecialFliesCopiesAndTheyGoBack) {
    struct Case {
        const char* name;
        Cells shape;
        size_t copies;
    };
    const Case cases[] = {
        {"three", {{1, 4}, {2, 4}, {3, 4}}, 0},
        {"vertical four", {{2, 3}, {2, 4}, {2, 5}, {2, 6}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AWBoard* board = BuildShape(c.shape);
        // The bursts' effects (tag 4000) share the field with the pieces and their copies.
        const auto shown = [board] {
            const auto& children = board->m_GameField->getChildren();
            return static_cast<size_t>(
                std::count_if(children.begin(), children.end(),
                              [](const eng::Node* n) { return n->getTag() != AWParticle::kTag; }));
        };
        // Taken before the check, so that the copies are the difference: 4 for the four, 0 for the
        // three.
        const size_t pieces = shown();
        BoardWorld::Cell(board, 2, 4)->m_MatchCheck = true;
        Matching(board)->CheckMatchCondition(board->m_Cells);
        EXPECT_EQ(shown(), pieces + c.copies);
        // The merged pieces burst late and quietly; a plain three bursts as usual.
        const AWBlock* piece = BoardWorld::Cell(board, 2, 4)->m_Item;
        EXPECT_EQ(piece->m_BrustTime, c.copies ? 0.5f : 0.25f);
        EXPECT_EQ(piece->m_bBrustScore, c.copies == 0);
        world.harness.runFrames(60);
        // An upper bound only, because the burst pieces may have left the field along with the
        // copies.
        EXPECT_LE(shown(), pieces);
        world.Remove(board);
    }
}

}  // namespace
