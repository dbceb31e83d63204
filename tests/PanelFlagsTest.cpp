/*
 * Checks how a cell answers questions about the panels stacked on it, and how floor tiles, food
 * exits and fixed panels behave. Most stacks are laid by hand from test panels with chosen flags,
 * on a board built from a text stage, so that one rule at a time decides the answer. The fixture
 * keeps the test panels it makes and takes them off the cells before deleting them. Floor tiles
 * and food exits hang on the cell or board outside the stack, which is why the cell's flag tests
 * do not see them.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "eng/render/Sprite.h"
#include "fixtures/board/OneBoardTest.h"
#include "pieces/AWBlock.h"
#include "pieces/AWPanel.h"

namespace {

// A layer with chosen flags, stacked by hand on a cell.
class TestPanel : public AWPanel {
public:
    // Flags not listed here keep the values AWPanel gives them; a test that needs another one sets
    // it after Make.
    TestPanel(PanelType type, bool brust, bool around, int defence = 1) {
        m_PanelType = type;
        m_bBrust = brust;
        m_bArountBrust = around;
        m_Defence = defence;
    }
};

// Row 4 holds the special cells: column 3 is bare floor without a piece, column 4 a hole and
// column 5 a fixed block.
constexpr const char* kStage =
    "cells\n"
    "o o o o o o o o o\no o o o o o o o o\no o o o o o o o o\n"
    "o o o o o o o o o\no o o _ . x o o o\no o o o o o o o o\n"
    "o o o o o o o o o\no o o o o o o o o\no o o o o o o o o\n";

class PanelFlagsTest : public OneBoardTest {
protected:
    PanelFlagsTest() : OneBoardTest(kStage) {}
    // A failed assertion can leave test panels on a cell. They are pulled out of the stacks first,
    // so that the board is not left with pointers to deleted panels. The board may be null if the
    // setup failed.
    void TearDown() override {
        for (AWCell* cell : board ? board->m_Cells : std::vector<AWCell*>{})
            for (TestPanel* panel : made)
                std::erase(cell->m_Panels, panel);
        for (TestPanel* panel : made)
            delete panel;
    }
    TestPanel* Make(PanelType type, bool brust, bool around, int defence = 1) {
        made.push_back(new TestPanel(type, brust, around, defence));
        return made.back();
    }
    // Owns the panels from Make until TearDown; clearing a cell's stack drops just the pointers.
    std::vector<TestPanel*> made;
};

TEST_F(PanelFlagsTest, ABurstReachesOnlyTheTopPanelOrTheTopmostThatBreaksFromNeighbours) {
    struct Case {
        const char* name;
        // Bottom of the stack first: {type, brust, around, defence}.
        std::vector<std::tuple<PanelType, bool, bool, int>> stack;
        bool fromNeighbour;
        bool pieceBreaksFromNeighbours;
        int hit;  // index in the stack, -1 none
    };
    // With the Cracker on top of the Bread_Block, the cell's own burst takes index 1. A
    // neighbour's burst passes over the Cracker, whose around flag is off, and takes index 0. An
    // own burst does not look further down: a top panel that refuses it ends the search with null.
    const Case cases[] = {
        {"own burst: top panel",
         {{PanelType::Bread_Block, true, true, 1}, {PanelType::Cracker, true, false, 1}},
         false,
         false,
         1},
        {"own burst: a top panel that takes no hit shields the one below",
         {{PanelType::Bread_Block, true, true, 1}, {PanelType::Cracker, false, true, 1}},
         false,
         false,
         -1},
        {"neighbour burst: skips layers that do not break from neighbours",
         {{PanelType::Bread_Block, true, true, 1}, {PanelType::Cracker, true, false, 1}},
         true,
         false,
         0},
        {"no layers left", {{PanelType::Bread_Block, true, true, 0}}, false, false, -1},
        {"a piece breaking from neighbours shields floor layers",
         {{PanelType::Bread_Block, true, true, 1}},
         false,
         true,
         -1},
        {"but not a cage", {{PanelType::Ice_Cage, true, true, 1}}, false, true, 0},
        {"empty stack", {}, false, false, -1},
    };
    AWCell* cell = BoardWorld::Cell(board, 1, 1);
    const AWCell* neighbour = BoardWorld::Cell(board, 1, 0);
    AWBlock* piece = cell->m_Item;
    for (const Case& c : cases) {
        // Panels of earlier rounds leave the cell but stay alive in the fixture's list, so
        // expected pointers of different rounds cannot coincide.
        cell->m_Panels.clear();
        for (const auto& [type, brust, around, defence] : c.stack)
            cell->m_Panels.push_back(Make(type, brust, around, defence));
        piece->m_bArountBrust = c.pieceBreaksFromNeighbours;
        const AWPanel* expected = c.hit < 0 ? nullptr : cell->m_Panels[static_cast<size_t>(c.hit)];
        // The argument is the cell where the burst happened; null stands for a burst on this cell
        // itself.
        EXPECT_EQ(cell->GetBrustPanel(c.fromNeighbour ? neighbour : nullptr), expected) << c.name;
    }
    // The piece belongs to the board, so its flag is put back, and the stack is left empty as it
    // was found.
    piece->m_bArountBrust = false;
    cell->m_Panels.clear();
}

TEST_F(PanelFlagsTest, TheCellReadsItsStackNeverItsFloor) {
    const AWCell* plain = BoardWorld::Cell(board, 0, 0);
    const AWCell* bare = BoardWorld::Cell(board, 3, 4);
    const AWCell* hole = BoardWorld::Cell(board, 4, 4);
    const AWCell* fixed = BoardWorld::Cell(board, 5, 4);
    // The floor tile is not in the stack: an empty stack passes every test over
    // all panels and fails every test over some panel.
    ASSERT_NE(plain->m_DefaultPanel, nullptr);
    EXPECT_TRUE(plain->m_Panels.empty());
    EXPECT_TRUE(plain->IsPanelItemExist() && plain->IsPanelItemDrop() && plain->IsPanelBrust());
    EXPECT_FALSE(plain->IsPanelArountBrust() || plain->IsPanelTogetherMission() || plain->IsPanelFixed());
    EXPECT_TRUE(plain->IsNowItemDrop());
    // Empty means ready to hold a piece: the bare cell qualifies, while the hole and the fixed
    // block below do not, because their panels refuse pieces.
    EXPECT_TRUE(bare->IsNowItemEmpty());
    for (const AWCell* blocked : {hole, fixed}) {
        EXPECT_TRUE(blocked->IsPanelFixed());
        EXPECT_FALSE(blocked->IsNowItemEmpty());
        EXPECT_FALSE(blocked->IsPanelItemExist());
        EXPECT_TRUE(blocked->IsPanelNeverMission());
    }
    EXPECT_TRUE(fixed->IsPanelItemMatch()) << "a fixed block still lets lines pass its flag test";
    EXPECT_FALSE(hole->IsPanelItemMatch());

    AWCell* caged = BoardWorld::Cell(board, 2, 2);
    caged->m_Panels.push_back(Make(PanelType::Ice_Cage, true, true));
    // made.back() is the cage just pushed. The cell holds the same pointer, so the change shows
    // through it at once.
    made.back()->m_bItemDrop = false;
    EXPECT_TRUE(caged->IsPanelCage());
    EXPECT_FALSE(caged->IsNowItemDrop());
    EXPECT_FALSE(caged->IsPanelFixed()) << "a cage goes away when burst";
    caged->m_Panels.clear();
}

TEST_F(PanelFlagsTest, FloorTilesAlternateBetweenTwoFrames) {
    auto frame = [this](int x, int y) {
        return BoardWorld::Cell(board, x, y)->m_DefaultPanel->m_Sprite->getName();
    };
    // The sum x + y picks the frame: 0 and 2 are even and give grid_1, while 1 is odd and gives
    // grid_2.
    EXPECT_EQ(frame(0, 0), "grid_1.png");
    EXPECT_EQ(frame(1, 0), "grid_2.png");
    EXPECT_EQ(frame(0, 1), "grid_2.png");
    EXPECT_EQ(frame(1, 1), "grid_1.png");
    // The same cell always gets the same tile.
    AWPanel* tile = BoardWorld::Cell(board, 1, 0)->m_DefaultPanel;
    // The number passed in does not matter for a floor tile: (1, 0) has the odd sum 1 and keeps
    // grid_2.
    tile->SetSprite(7);
    EXPECT_EQ(tile->m_Sprite->getName(), "grid_2.png");
}

TEST_F(PanelFlagsTest, FoodExitArrowsPointAlongTheirCellsFall) {
    auto record = StageFromGrid(
        "cells\n"
        "o o o o o o o o o\no o o o o o o o o\no o o o o o o o o\n"
        "o o o o o o o o o\no o o o o o o o o\no o o o o o o o o\n"
        "o o o o o o o o o\no o o o o o o o o\nov o^ o> o< o o o o o\n");
    // Cells are stored row by row, nine to a row, so column 2 of the last row is 2 + 8 * 9 = 74.
    // The exits must be added before the record is handed over to Build.
    for (int x = 0; x < 4; ++x) {
        auto* exit = new PanelData;
        exit->type = static_cast<int>(PanelType::FoodArrive);
        record->panels[x + 8 * 9].Add(exit);
    }
    AWBoard* exits = world.Build(std::move(record));
    ASSERT_EQ(exits->m_FoodArrivePanels.size(), 4u);
    // In column order the cells fall down, up, right and left, as their marks v ^ > < in the stage
    // text say.
    const float rotations[] = {0.f, -180.f, -90.f, -270.f};
    for (int x = 0; x < 4; ++x) {
        const AWPanel* arrow = exits->m_FoodArrivePanels[static_cast<size_t>(x)];
        EXPECT_EQ(arrow->m_Cell, BoardWorld::Cell(exits, x, 8));
        EXPECT_EQ(arrow->getRotation(), rotations[x]) << "gravity " << x;
        EXPECT_EQ(arrow->getLocalZOrder(), 120);
        ASSERT_NE(arrow->m_Sprite, nullptr);
        // The offset is the same for all four arrows, half a 70-point cell below the panel's
        // centre; the panel's rotation swings it round to the edge the cell falls towards.
        EXPECT_EQ(arrow->m_Sprite->getPosition(), (eng::Vec2{0.f, -35.f}));
        // Not in the stack: the cell's tests do not see it.
        EXPECT_TRUE(arrow->m_Cell->m_Panels.empty());
    }
}

TEST_F(PanelFlagsTest, FloorPanelsTakeNoHit) {
    const AWCell* hole = BoardWorld::Cell(board, 4, 4);
    const AWCell* fixed = BoardWorld::Cell(board, 5, 4);
    for (AWPanel* panel :
         {BoardWorld::Cell(board, 0, 0)->m_DefaultPanel, hole->m_Panels.front(), fixed->m_Panels.back()}) {
        int calls = 0;
        // Set beforehand, so that the check after the call shows that Brust itself clears it.
        panel->m_bBrustHit = true;
        panel->Brust(nullptr, [&calls, panel](bool hit, AWPanel* who) {
            ++calls;
            EXPECT_FALSE(hit);
            EXPECT_EQ(who, panel);
        });
        // The count is read as soon as Brust returns, so the callback has to run inside the call,
        // and exactly once. Code waiting for a burst to finish gets its answer even when nothing
        // was hit.
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(panel->m_bBrustHit);
    }
    EXPECT_EQ(hole->GetBrustPanel(nullptr), nullptr);
    EXPECT_EQ(fixed->GetBrustPanel(nullptr), nullptr);
}

}  // namespace
