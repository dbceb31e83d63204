#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "eng/base/Random.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWBlock.h"
#include "steps/AWMatchingStep.h"

struct AWCellTestAccess {
    // The cell's kept answers next to the ones its panel stack, its chain and the board give now.
    static std::string Stale(const AWCell* cell) {
        const AWCell::DropFacts& kept = cell->Facts();
        std::string out;
        if (kept.above != cell->WalkPastHoles(SQR_DIR::Top)) out += " above";
        if (kept.fixedBlocker != cell->IsPanelFixed()) out += " fixed";
        if (kept.itemExist != cell->IsPanelItemExist()) out += " exist";
        if (kept.itemDrop != cell->IsPanelItemDrop()) out += " drop";
        for (int d = 0; d <= static_cast<int>(SQR_DIR::BottomRight); ++d)
            for (bool abs : {true, false})
                if (cell->get(static_cast<SQR_DIR>(d), abs) != cell->LookUp(static_cast<SQR_DIR>(d), abs))
                    out += " neighbour " + std::to_string(d) + (abs ? " on screen" : " by gravity");
        return out;
    }
};

namespace {

std::string At(const AWCell* cell) {
    return cell ? std::to_string(cell->X) + "," + std::to_string(cell->Y) : "none";
}

// What a refill leaves in each cell: the piece's kind and colour, a fall under way, the side it slides
// from, and the fill pass's record (its source, filled, chain and side cell).
std::string Picture(const AWBoard* board) {
    std::string out;
    for (const AWCell* cell : board->m_Cells) {
        out += "[" + At(cell->m_DropTopCell) + (cell->m_DropFilled ? " f" : "") +
               (cell->m_DropChain ? " c" : "") + " " + At(cell->m_SideDropCell) + "]";
        if (const AWBlock* piece = cell->m_Item)
            out += std::to_string(static_cast<int>(piece->m_BlockType)) + ":" +
                   std::to_string(static_cast<int>(piece->m_ColorType));
        else
            out += "-";
        out += cell->m_DropAnim ? "v" : "";
        out += std::to_string(static_cast<int>(cell->m_SideDropDir)) + (cell->X == 8 ? "\n" : " ");
    }
    return out;
}

class RefillWalkTest : public ::testing::Test {
protected:
    BoardWorld world;
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }

    using Refill = std::function<void(AWBoard*)>;
    using Edit = std::function<void(AWBoard*)>;
    static constexpr int kEditFrame = 10;

    // The board of grid, settled, with the cells emptied; then each frame a refill and the engine's frame,
    // and the edit before the refill of frame kEditFrame.
    std::vector<std::string> Frames(const std::string& grid, const std::vector<std::pair<int, int>>& emptied,
                                    const Edit& edit, const Refill& refill) {
        eng::seedSharedRandom(7);
        AWBoard* board = world.Build(grid);
        play::StartPlay(world, board);
        EXPECT_GE(play::Settle(world, board, 600, true), 0) << play::BusyCells(board);
        for (const auto& [x, y] : emptied)
            BoardWorld::Cell(board, x, y)->ItemDestroy();
        std::vector<std::string> frames;
        for (int frame = 0; frame < 90; ++frame) {
            if (frame == kEditFrame && edit) edit(board);
            refill(board);
            frames.push_back(Picture(board));
            world.harness.step(1.f / 60.f);
        }
        world.Remove(board);
        return frames;
    }
};

// The matching step skips the walk of a chain in which no cell could take a piece; every frame must
// leave the board as walking each chain from its start leaves it.
TEST_F(RefillWalkTest, TheStepsRefillLeavesWhatAWalkOfEveryChainLeaves) {
    struct Case {
        const char* name;
        std::string grid;
        std::vector<std::pair<int, int>> emptied;
        Edit edit;
    };
    const std::string full = play::PatternGrid();
    const std::string blocked = play::PatternGrid({{{5, 3}, "x"}});
    const auto cell = [](AWBoard* board, int x, int y) { return BoardWorld::Cell(board, x, y); };
    const Case cases[] = {
        {"nothing to fill", full, {}, nullptr},
        {"a column's bottom", full, {{4, 8}, {4, 7}}, nullptr},
        {"under a hole", play::PatternGrid({{{3, 4}, "."}}), {{3, 5}, {3, 8}}, nullptr},
        // Only the upper diagonals feed the cell under the block, one piece every few frames.
        {"side drop under a block", blocked, {{5, 4}, {5, 5}}, nullptr},
        {"a cell out of every spawn line", "spawn 0 1 2 3 5 6 7 8\n" + full, {{4, 0}}, nullptr},
        // The column below the block now reaches past it: its walk takes in the freed cell.
        {"a fixed block taken away",
         blocked,
         {{5, 6}},
         [&](AWBoard* b) { cell(b, 5, 3)->PanelDestroy(PanelType::Fixed_Block); }},
        {"a piece taken in a full board", full, {}, [&](AWBoard* b) { cell(b, 2, 7)->ItemDestroy(); }},
    };
    const Refill step = [](AWBoard* board) {
        dynamic_cast<AWMatchingStep*>(board->m_Steps.at(StepType::Matching))->Drop();
    };
    const Refill everyChain = [](AWBoard* board) {
        for (AWCell* start : board->m_DropStartCells)
            start->DropItemRow(nullptr);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> expected = Frames(c.grid, c.emptied, c.edit, everyChain);
        const std::vector<std::string> got = Frames(c.grid, c.emptied, c.edit, step);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t frame = 0; frame < got.size(); ++frame)
            ASSERT_EQ(got[frame], expected[frame]) << "frame " << frame;
    }
}

// Each cell keeps its neighbours and what the refill asks of its panels and of the chain above it;
// after any change of a stack or a gravity, what it kept must be what it would find.
TEST_F(RefillWalkTest, WhatACellKeepsForTheRefillFollowsEveryChangeOfTheBoard) {
    struct Case {
        const char* name;
        std::string grid;
        std::function<void(AWBoard*)> edit;
    };
    const auto cell = [](AWBoard* board, int x, int y) { return BoardWorld::Cell(board, x, y); };
    const std::string full = play::PatternGrid();
    const Case cases[] = {
        {"a cage laid on a piece", full,
         [&](AWBoard* b) { cell(b, 4, 4)->GenPanel(PanelType::Ice_Cage, 1, 0, std::string()); }},
        {"a cage broken", full + "panel 4 4 Ice_Cage\n",
         [&](AWBoard* b) { cell(b, 4, 4)->PanelDestroy(PanelType::Ice_Cage); }},
        {"a cell's whole stack cleared", full + "panel 2 6 Lolly_Cage\n",
         [&](AWBoard* b) { cell(b, 2, 6)->PanelDestroy(); }},
        // The cells below now look past it, up to the cell above.
        {"a hole opened in a column", full,
         [&](AWBoard* b) { cell(b, 3, 3)->GenPanel(PanelType::Default_Empty, 0, 0, std::string()); }},
        {"a fixed block taken away", play::PatternGrid({{{5, 3}, "x"}}),
         [&](AWBoard* b) { cell(b, 5, 3)->PanelDestroy(PanelType::Fixed_Block); }},
        {"a gravity turned", play::PatternGrid({{{6, 4}, "."}}),
         [&](AWBoard* b) { cell(b, 6, 5)->SetCardinalDir(2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AWBoard* board = world.Build(c.grid);
        for (const AWCell* each : board->m_Cells)
            ASSERT_EQ(AWCellTestAccess::Stale(each), "")
                << "before the change, cell " << each->X << "," << each->Y;
        c.edit(board);
        for (const AWCell* each : board->m_Cells)
            EXPECT_EQ(AWCellTestAccess::Stale(each), "") << "cell " << each->X << "," << each->Y;
        world.Remove(board);
    }
}

}  // namespace
