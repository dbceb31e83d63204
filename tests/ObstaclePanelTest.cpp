/*
 * Hits obstacle panels on a built board and checks their layers, pictures, effects and goals, what
 * a caged piece may do, and how flying keys open bottle cages. The fixture collects effect lines
 * from the trace, builds a board from text, and lands a hit either on the panel's own cell or by
 * bursting a piece next to it. Table rows each build their own board and remove it before the next
 * one. Results of a hit are read only after frames have run, since bursts and key flights take
 * time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Trace.h"
#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "board/AWMission.h"
#include "eng/render/Sprite.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/EffectLines.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWBlock.h"
#include "pieces/AWBlockManager.h"
#include "pieces/AWPanel.h"
#include "pieces/AWPanelManager.h"
#include "tables/AWCommon.h"

namespace {

// Where a hit comes from: a burst on the panel's own cell, or a piece of a colour bursting beside it.
enum class From { Own, BesideRed, BesideBlue };

class ObstaclePanelTest : public ::testing::Test {
protected:
    BoardWorld world;
    AWBoard* board = nullptr;
    std::vector<std::string> effects;

    void SetUp() override {
        ASSERT_TRUE(world.Ready()) << world.harness.lastFailure();
        vellora::setTraceEnabled(true);
        vellora::setTraceSink([this](const std::string& line) {
            // Searching from position 0 only matches a line that starts with the word, so other
            // trace lines are dropped.
            if (line.rfind("effect ", 0) == 0) effects.push_back(line);
        });
    }
    // The sink holds a pointer to this fixture, so it must be taken off here; a trace line written
    // later would otherwise reach a destroyed object.
    void TearDown() override {
        vellora::setTraceSink({});
        vellora::setTraceEnabled(false);
    }
    // Piece lines go after the grid, which would overwrite them.
    void Build(const std::string& head, const std::string& pieces = "") {
        board = world.Build(play::PatternGrid({}, head) + pieces);
        // The refill stays off, so a burst cell stays empty.
        board->m_MatchState = MatchState::Playing;
    }
    AWCell* Cell(int x, int y) const { return BoardWorld::Cell(board, x, y); }
    int Goal(MissionKind kind) const { return board->m_Mission->GetMissionLeftCntEx(kind); }
    void Hit(From from) {
        if (from == From::Own) {
            Cell(4, 4)->Brust(false, 0.f, false, false);
        } else {
            const ColorType color = from == From::BesideRed ? ColorType::RED : ColorType::BLUE;
            AWCell* beside = Cell(3, 4);
            // The refill is off, so an earlier hit has left this cell empty. A new plain piece of
            // the wanted colour goes in before each burst, whatever the pattern had there.
            beside->ItemDestroy();
            beside->GenItem(false, BlockType::Normal, color, 0, false, false, false, false, 0);
            beside->Brust(false, 0.f, false, false);
        }
        world.harness.runFrames(90);
    }
    static std::string Frame(const AWPanel* panel) {
        // A missing panel or sprite gives a text that matches no frame name, so a comparison fails
        // with a message and does not crash.
        return panel && panel->m_Sprite ? panel->m_Sprite->getFrameName() : std::string("(none)");
    }
};

TEST_F(ObstaclePanelTest, EachHitTakesALayerAndShowsTheLayersLeft) {
    struct Case {
        const char* name;
        const char* panel;  // kind defence [value]
        PanelType type;
        MissionKind goal;
        From from;
        // The frame after the build, then after each hit; "" once the panel is gone.
        std::vector<std::string> frames;
        EffectKind effect;
        // Extra stage settings, placed ahead of the goal and the panel; rows that leave them out
        // get none.
        const char* extra = "";
    };
    // Each list starts with the picture after the build. A bottle cage of 7 is first shown as
    // bottle_1.png, but one hit later as bottle_6.png, so the first picture does not tell how many
    // layers there are. The rock of 6 behaves the same way and goes on to rock_5.png.
    const Case cases[] = {
        {"lolly cage, on its cell",
         "Lolly_Cage 3",
         PanelType::Lolly_Cage,
         MissionKind::LollyCage,
         From::Own,
         {"cage_3.png", "cage_2.png", "cage_1.png", ""},
         EffectKind::LollyCage},
        {"ice cage, from beside",
         "Ice_Cage 2",
         PanelType::Ice_Cage,
         MissionKind::IceCage,
         From::BesideBlue,
         {"ice cage_2.png", "ice cage_1.png", ""},
         EffectKind::IceCage},
        {"bottle cage, on its cell",
         "Bottle_Cage 2",
         PanelType::Bottle_Cage,
         MissionKind::Bottle,
         From::Own,
         {"bottle_2.png", "bottle_1.png", ""},
         EffectKind::Bottle},
        {"bottle beyond its pictures keeps the first",
         "Bottle_Cage 7",
         PanelType::Bottle_Cage,
         MissionKind::Bottle,
         From::Own,
         {"bottle_1.png", "bottle_6.png"},
         EffectKind::Bottle},
        {"indirect cage, on its cell",
         "Indirect_Cage 1",
         PanelType::Indirect_Cage,
         MissionKind::OrderN,
         From::Own,
         {"down_cage.png", ""},
         EffectKind::IndirectCage},
        {"rock of five, from beside",
         "Bread_Block 5",
         PanelType::Bread_Block,
         MissionKind::Bread,
         From::BesideBlue,
         {"rock_5.png", "rock_4.png", "rock_3.png", "rock_2.png", "rock_1.png", ""},
         EffectKind::Bread},
        {"rock beyond its pictures keeps the first",
         "Bread_Block 6",
         PanelType::Bread_Block,
         MissionKind::Bread,
         From::Own,
         {"rock_1.png", "rock_5.png"},
         EffectKind::Bread},
        {"red colour block, a red piece beside",
         "Cracker 1",
         PanelType::Cracker,
         MissionKind::Cracker,
         From::BesideRed,
         {"color_block_red.png", ""},
         EffectKind::Cracker},
        {"white colour block, on its cell",
         "Cracker 6",
         PanelType::Cracker,
         MissionKind::Cracker,
         From::Own,
         {"color_block_white.png", ""},
         EffectKind::Cracker},
        {"wafer of three",
         "Wafer_floor 3",
         PanelType::Wafer_floor,
         MissionKind::Wafer,
         From::Own,
         {"shade_3.png", "shade_2.png", "shade_1.png", ""},
         EffectKind::Wafer,
         "set isWaferMission true\n"},
        // Three layers look alike on both kinds of stage.
        {"wafer of three over hidden stones",
         "Wafer_floor 3",
         PanelType::Wafer_floor,
         MissionKind::Wafer,
         From::Own,
         {"shade_3.png", "hidden_shade_2.png", "hidden_shade_1.png", ""},
         EffectKind::Wafer,
         "set isWaferMission true\nset isStoneMission true\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The longest row makes five hits, far fewer than the goal of 99, so the counter cannot
        // reach zero and hide a hit.
        Build(std::string(c.extra) + "set isOrderNMission true\ngoal " +
              VocabName(MissionKindNames(), c.goal) + " 99\npanel 4 4 " + c.panel + "\n");
        const int goalAtStart = Goal(c.goal);
        EXPECT_EQ(Frame(Cell(4, 4)->GetPanel(c.type)), c.frames[0]);
        for (size_t hit = 1; hit < c.frames.size(); ++hit) {
            // Emptied before each hit, so an effect found below was played by this hit and not by
            // an earlier one.
            effects.clear();
            Hit(c.from);
            // The panel is looked up again after each hit, because the last hit takes it off the
            // cell and an older pointer could no longer be used.
            AWPanel* panel = Cell(4, 4)->GetPanel(c.type);
            if (c.frames[hit].empty()) {
                EXPECT_EQ(panel, nullptr) << "hit " << hit;
            } else {
                EXPECT_EQ(Frame(panel), c.frames[hit]) << "hit " << hit;
            }
            EXPECT_NE(std::find(effects.begin(), effects.end(), Played(c.effect)), effects.end())
                << "hit " << hit;
        }
        // The list has one picture more than there are hits: the rock of five has six entries and
        // takes five hits.
        const int hits = static_cast<int>(c.frames.size()) - 1;
        // The indirect cage reports to no goal.
        if (c.goal != MissionKind::OrderN) {
            // Each hit counts once toward the goal, including the one that removes the panel.
            EXPECT_EQ(goalAtStart - Goal(c.goal), hits);
        }
        // The next Build overwrites the board pointer, so this board has to go first.
        world.Remove(board);
    }
}

TEST_F(ObstaclePanelTest, OnlyTheIceCageAndTheBlockersBreakFromBeside) {
    struct Case {
        const char* panel;
        PanelType type;
        bool breaks;
    };
    const Case cases[] = {
        {"Lolly_Cage 1", PanelType::Lolly_Cage, false},
        {"Ice_Cage 1", PanelType::Ice_Cage, true},
        {"Bottle_Cage 1", PanelType::Bottle_Cage, false},
        {"Indirect_Cage 1", PanelType::Indirect_Cage, false},
        {"Bread_Block 1", PanelType::Bread_Block, true},
        {"Cracker 4", PanelType::Cracker, true},
        {"Cracker 1", PanelType::Cracker, false},
        {"Wafer_floor 1", PanelType::Wafer_floor, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        Build(std::string("panel 4 4 ") + c.panel + "\n");
        // Each panel has one layer here, so a single hit decides. From beside, a Cracker goes by
        // colour: a blue piece breaks value 4 but not value 1, which the table above breaks with a
        // red piece.
        Hit(From::BesideBlue);
        EXPECT_EQ(Cell(4, 4)->GetPanel(c.type) == nullptr, c.breaks);
        world.Remove(board);
    }
}

TEST_F(ObstaclePanelTest, ACagedPieceDoesWhatItsCageAllows) {
    struct Case {
        const char* panel;
        bool match, swap, drop;
    };
    // None of the four cages allows a swap. The piece in a lolly cage can still be matched, and
    // the one in an indirect cage can be matched and can also fall.
    const Case cases[] = {
        {"Lolly_Cage 1", true, false, false},
        {"Ice_Cage 1", false, false, false},
        {"Bottle_Cage 1", false, false, false},
        {"Indirect_Cage 1", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        Build(std::string("panel 4 4 ") + c.panel + "\n");
        const AWCell* cell = Cell(4, 4);
        // The cage is laid over the pattern's piece, and the three questions below are about that
        // piece, so it has to be there.
        ASSERT_NE(cell->m_Item, nullptr);
        EXPECT_EQ(cell->IsNowItemMatch(), c.match);
        EXPECT_EQ(cell->IsNowItemSwitch(), c.swap);
        EXPECT_EQ(cell->IsPanelItemDrop(), c.drop);
        world.Remove(board);
    }
}

// Keys ---------------------------------------------------------------------------------

class KeyTest : public ObstaclePanelTest {
protected:
    // Bottle cages at (1, 1) and (7, 1); the keys wherever the case puts them.
    void BuildCages(int first, int second, const std::string& pieces) {
        // The two numbers are the layers of the left and the right cage. The goal of 99 leaves
        // room to count the hits.
        Build("set isOrderNMission true\ngoal Bottle 99\npanel 1 1 Bottle_Cage " + std::to_string(first) +
                  "\npanel 7 1 Bottle_Cage " + std::to_string(second) + "\n",
              pieces);
    }
    // Null once the cage has been opened.
    AWPanel* Cage(int x) const { return Cell(x, 1)->GetPanel(PanelType::Bottle_Cage); }
    void BurstKey(int x, int y) {
        // A failed assert leaves only this helper, and the test that called it goes on.
        ASSERT_NE(Cell(x, y)->m_Item, nullptr);
        ASSERT_EQ(Cell(x, y)->m_Item->m_BlockType, BlockType::Key);
        Cell(x, y)->Brust(false, 0.f, false, false);
    }
};

TEST_F(KeyTest, EveryKeyBurstSendsOneKeyToEveryCageWhichLandsAfterItsFlight) {
    BuildCages(2, 2, "piece 4 6 Key RED\n");
    const int goal = Goal(MissionKind::Bottle);
    BurstKey(4, 6);
    world.harness.advance(0.5);
    // One burst key sends one key to each of the two cages, and after half a second both are still
    // on their way.
    EXPECT_EQ(board->m_PanelManager->FlightCount(), 2);
    EXPECT_EQ(Cage(1)->m_Defence, 2) << "still in flight";
    EXPECT_FALSE(play::Still(board)) << "a key in flight keeps the board from deciding";
    world.harness.advance(0.4);
    EXPECT_EQ(board->m_PanelManager->FlightCount(), 0);
    // The layer goes when the key lands, not when the key piece bursts: 2 during the flight and 1
    // after it.
    EXPECT_EQ(Cage(1)->m_Defence, 1);
    EXPECT_EQ(Cage(7)->m_Defence, 1);
    EXPECT_EQ(goal - Goal(MissionKind::Bottle), 2);
}

TEST_F(KeyTest, TheKeyThatOpensTheLastCageTurnsTheKeysLeftPlain) {
    struct Case {
        const char* name;
        bool byKey;
        BlockType left;
    };
    // How the last cage was opened decides what becomes of the unused green key: a flying key
    // turns it into a plain piece, bursts on the cages leave it a key. Its colour stays in both
    // cases.
    const Case cases[] = {
        {"opened by a flying key", true, BlockType::Normal},
        {"opened by a burst on its cell", false, BlockType::Key},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildCages(1, 1, "piece 4 6 Key RED\npiece 2 7 Key GREEN\n");
        if (c.byKey) {
            // One key serves both cages, while the other way needs a burst on each cage's cell.
            BurstKey(4, 6);
        } else {
            Cell(1, 1)->Brust(false, 0.f, false, false);
            Cell(7, 1)->Brust(false, 0.f, false, false);
        }
        world.harness.runFrames(90);
        EXPECT_EQ(Cage(1), nullptr);
        EXPECT_EQ(Cage(7), nullptr);
        EXPECT_TRUE(board->m_BottleCages.empty());
        const AWBlock* left = Cell(2, 7)->m_Item;
        ASSERT_NE(left, nullptr);
        EXPECT_EQ(left->m_BlockType, c.left);
        EXPECT_EQ(left->m_ColorType, ColorType::GREEN);
        world.Remove(board);
    }
}

TEST_F(KeyTest, AKeyArrivingLateChangesNothing) {
    // Two keys for a cage of one layer: the second arrives after the cage is gone.
    BuildCages(1, 3, "piece 4 6 Key RED\npiece 5 6 Key BLUE\n");
    const int goal = Goal(MissionKind::Bottle);
    // Two bursts send four keys, two to each cage. The left cage opens at the first and has
    // nothing left for the second; the right one goes from 3 layers to 1.
    BurstKey(4, 6);
    BurstKey(5, 6);
    world.harness.runFrames(90);
    EXPECT_EQ(Cage(1), nullptr);
    ASSERT_NE(Cage(7), nullptr);
    EXPECT_EQ(Cage(7)->m_Defence, 1);
    EXPECT_EQ(goal - Goal(MissionKind::Bottle), 3) << "one for the opened cage, two for the other";
    EXPECT_EQ(board->m_PanelManager->FlightCount(), 0);
    // The late key must not leave this counter of the opened cage's cell above zero.
    EXPECT_EQ(Cell(1, 1)->m_PanelBrusting_Ctn, 0);

    // A cage opened while its key flies and placed again by the pool is a new cage: the key passes it by.
    Cell(4, 6)->GenItem(false, BlockType::Key, ColorType::RED, 0, false, false, false, false, 0);
    AWPanel* opened = Cage(7);
    BurstKey(4, 6);
    // The right cage has one layer left, so this burst opens it while the key is still flying
    // toward it.
    Cell(7, 1)->Brust(false, 0.f, false, false);
    world.harness.advance(0.1);
    ASSERT_EQ(Cage(7), nullptr);
    // Both opened cages are in the pool now; two hand-outs give the one the key flies to.
    AWPanel* again[] = {Cell(4, 1)->GenPanel(PanelType::Bottle_Cage, 2, 0, std::string()),
                        Cell(5, 1)->GenPanel(PanelType::Bottle_Cage, 2, 0, std::string())};
    // Without this match the last check would read a cage that was not placed again.
    ASSERT_TRUE(again[0] == opened || again[1] == opened) << "the pool hands the same cage out again";
    world.harness.runFrames(90);
    // The reused cage still has both layers, although the key was sent to the same object.
    EXPECT_EQ(opened->m_Defence, 2);

    // A key still flying when the board goes lands nowhere.
    Cell(4, 6)->GenItem(false, BlockType::Key, ColorType::RED, 0, false, false, false, false, 0);
    BurstKey(4, 6);
    // Keys are still flying after half a second, so at 0.2 the board is removed in the middle of
    // the flight.
    world.harness.advance(0.2);
    world.Remove(board);
    board = nullptr;
    // Frames run on past the landing time, and the test passes if the key does no harm without its
    // board.
    world.harness.runFrames(60);
}

}  // namespace
