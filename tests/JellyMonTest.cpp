/*
 * Plays a JellyMon piece at (4,4) through feeding, being tapped and being thrown at another cell,
 * and checks the board state around each step. The first fixture builds a board by hand: Build
 * places the monster, FeedTwo lays a red line through it and runs the matching step, and taps go
 * in through OnMouseUp. A monster has to be full before a tap selects it, and selected before
 * JellyMonDrop is asked to throw it. The second fixture goes through the stage flow instead,
 * leaving a stage in mid-throw and inspecting the board that comes next.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWCell.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/BuiltBoardTest.h"
#include "fixtures/board/PlaySupport.h"
#include "fixtures/board/StageRun.h"
#include "pieces/AWBlock.h"
#include "pieces/AWBlockManager.h"
#include "pieces/AWJellyMonBlock.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUISystem.h"

namespace {

class JellyMonTest : public BuiltBoardTest {
protected:
    // The tests call this first, since the helpers below work on the board it stores. A failed
    // ASSERT here leaves only Build, not the calling test, so callers check the monster pointer
    // themselves. The extra text adds grid lines after the monster's own.
    void Build(const std::string& extra = "") {
        board = world.Build(play::MovableGrid({}, "spawn none\nset frogCount 3\n") +
                            "piece 4 4 JellyMon RED\n" + extra);
        ASSERT_NE(board, nullptr);
        play::StartPlay(world, board);
        ASSERT_GE(play::Settle(world, board, 600, true), 0);
    }
    AWCell* Cell(int x, int y) const { return BoardWorld::Cell(board, x, y); }
    // Gives null for an empty cell as well as for another kind of piece, so one check covers both.
    AWJellyMonBlock* Monster(int x, int y) const {
        return dynamic_cast<AWJellyMonBlock*>(Cell(x, y)->m_Item);
    }
    void Put(int x, int y, ColorType color) {
        Cell(x, y)->GenItem(false, BlockType::Normal, color, 0, false, false, false, false, 0);
    }
    // Two red pieces beside the monster make a line of exactly three with it.
    void FeedTwo() {
        // The three marked cells (2,4), (3,4) and (4,4) are handed to the matching step directly,
        // with no swap needed to form the line.
        for (int x : {2, 3}) {
            Put(x, 4, ColorType::RED);
            Cell(x, 4)->m_MatchCheck = true;
        }
        // Rows 3 and 5 alternate blue and green in opposite phase: at x = 2 the column reads
        // green, red, blue from row 3 to row 5. No second line can form with these pieces and blur
        // the count.
        for (int x : {1, 2, 3, 4, 5}) {
            Put(x, 3, x % 2 ? ColorType::BLUE : ColorType::GREEN);
            Put(x, 5, x % 2 ? ColorType::GREEN : ColorType::BLUE);
        }
        // Yellow on both ends keeps the red group at exactly x = 2 to 4.
        Put(1, 4, ColorType::YELLOW);
        Put(5, 4, ColorType::YELLOW);
        Cell(4, 4)->m_MatchCheck = true;
        // Comes after the pieces and marks are in place, as the frames that follow work from them.
        board->SetStep(StepType::Matching);
        // Counted on the first frames: the refill after them may line up more.
        for (int frame = 0; frame < 3; ++frame)
            play::Frame(world, board);
        // A monster that has gone from its cell gives -1, so a comparison with 2 fails instead of
        // reading through a null pointer.
        eaten = Monster(4, 4) ? Monster(4, 4)->GetEatCount() : -1;
        ASSERT_GE(play::Settle(world, board, 600, true), 0);
    }
    // The monster's count three frames into the last FeedTwo, before later matches can raise it.
    int eaten = 0;
    bool FocusOpen() const { return AWPopupSystem::Instance()->IsOpen(PopupType::InBoardFocus); }
};

TEST_F(JellyMonTest, ItEatsUntilFullThenATapSelectsItAndAThrowClearsTheTargetSquare) {
    // The cage at (7,7) and the blue monster at (1,1) serve as the two refused targets; both lie
    // outside the cells FeedTwo overwrites.
    Build("panel 7 7 Ice_Cage\npiece 1 1 JellyMon BLUE\n");
    AWJellyMonBlock* monster = Monster(4, 4);
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(monster->GetFullCount(), 3);
    monster->OnMouseUp();
    EXPECT_EQ(board->m_TouchState, TouchState::Switch) << "a hungry monster ignores a tap";

    FeedTwo();
    ASSERT_EQ(Monster(4, 4), monster) << "it neither bursts nor falls";
    // The line has three cells, but the monster does not count itself, so the two red neighbours
    // give 2.
    EXPECT_EQ(eaten, 2);
    const int before = monster->GetEatCount();
    // Matches during settling may already have filled it. Otherwise a second meal takes it from 2
    // past the 3 it needs.
    if (before < 3) FeedTwo();
    EXPECT_TRUE(monster->m_IsFull());
    EXPECT_TRUE(monster->IsTouchEffectOn());
    // Full, it eats nothing more: the group bursts as any would.
    const int full = monster->GetEatCount();
    FeedTwo();
    EXPECT_EQ(monster->GetEatCount(), full);

    monster->OnMouseUp();
    EXPECT_EQ(board->m_TouchState, TouchState::JellyMonDrop);
    EXPECT_EQ(board->m_BlockManager->m_SelectJellyMon, monster);
    EXPECT_TRUE(FocusOpen());
    // Refused: another monster, and a caged piece, which cannot burst. It stays selected.
    for (AWCell* refused : {Cell(1, 1), Cell(7, 7)}) {
        EXPECT_FALSE(monster->JellyMonDrop(refused)) << refused->X << "," << refused->Y;
        EXPECT_EQ(board->m_TouchState, TouchState::JellyMonDrop);
        EXPECT_EQ(board->m_BlockManager->m_SelectJellyMon, monster);
    }

    // Four of the eight neighbours of the target (4,7), noted before the throw. They are later
    // compared by address only and not read, since a burst piece may no longer exist.
    const AWBlock* ring[] = {Cell(3, 6)->m_Item, Cell(5, 8)->m_Item, Cell(4, 8)->m_Item, Cell(3, 7)->m_Item};
    const AWBlock* beyond = Cell(2, 7)->m_Item;
    ASSERT_TRUE(monster->JellyMonDrop(Cell(4, 7)));
    for (int frame = 0; frame < 240; ++frame)
        play::Frame(world, board);
    EXPECT_FALSE(FocusOpen()) << "the throw closes the board focus";
    EXPECT_EQ(board->m_TouchState, TouchState::Switch);
    EXPECT_EQ(board->m_BlockManager->m_SelectJellyMon, nullptr);
    EXPECT_EQ(Monster(4, 4), nullptr) << "the thrown monster left its cell";
    AWJellyMonBlock* landed = Monster(4, 7);
    ASSERT_NE(landed, nullptr) << "a new monster takes the target";
    EXPECT_EQ(landed->GetEatCount(), 0);
    EXPECT_FALSE(landed->IsTouchEffectOn());
    for (const AWBlock* piece : ring) {
        bool stays = false;
        // The whole board is searched, because a piece that merely fell would have left its old
        // cell without bursting.
        for (const AWCell* cell : board->m_Cells)
            stays = stays || cell->m_Item == piece;
        EXPECT_FALSE(stays) << "the ring around the target burst";
    }
    EXPECT_EQ(Cell(2, 7)->m_Item, beyond) << "beyond the ring nothing burst";
    EXPECT_FALSE(board->m_bAbilityRun);
}

TEST_F(JellyMonTest, ASecondTapOnTheSelectedMonsterLetsItGo) {
    Build();
    // One meal gives 2 of the 3 needed, so it takes two to make the monster selectable.
    FeedTwo();
    FeedTwo();
    AWJellyMonBlock* monster = Monster(4, 4);
    ASSERT_TRUE(monster && monster->m_IsFull());
    monster->OnMouseUp();
    ASSERT_EQ(board->m_TouchState, TouchState::JellyMonDrop);
    monster->OnMouseUp();
    EXPECT_EQ(board->m_TouchState, TouchState::Switch);
    EXPECT_EQ(board->m_BlockManager->m_SelectJellyMon, nullptr);
}

TEST_F(JellyMonTest, DraggedOntoARainbowItGoesBackToItsOwnCell) {
    Build();
    AWJellyMonBlock* monster = Monster(4, 4);
    ASSERT_NE(monster, nullptr);
    // Replaces whatever the grid put to the right of the monster, so the swap partner is known to
    // be a rainbow.
    Cell(5, 4)->GenItem(false, BlockType::Rainbow, ColorType::None, 0, false, false, false, false, 0);
    board->Coroutine_Switching(monster, Cell(5, 4)->m_Item);
    ASSERT_TRUE(world.harness.runUntil([&] { return !board->m_bSwitching; }, 30));
    // The cell's item and the piece's position are checked separately: the board could be right
    // while the piece is still drawn a cell away.
    EXPECT_EQ(Cell(4, 4)->m_Item, monster);
    EXPECT_EQ(monster->GetPos().x, Cell(4, 4)->GetPos().x);
    EXPECT_EQ(monster->GetPos().y, Cell(4, 4)->GetPos().y);
    ASSERT_GE(play::Settle(world, board, 600, true), 0) << play::BusyCells(board);
    EXPECT_EQ(Monster(4, 4), monster) << "the rainbow's colour burst leaves it standing";
    EXPECT_EQ(monster->GetPos().x, Cell(4, 4)->GetPos().x);
}

// A full monster at (4,4) thrown at (4,7), and the stage left behind at some point of the flight
// or of the landing: nothing of the throw reaches the board built next.
class JellyMonStageTest : public StageRunTest {
protected:
    static constexpr int kStage = 7;
    static std::string Grid() {
        // With a frogCount of 0 the monster is full from the start, so the test can throw it
        // without feeding it first.
        return play::MovableGrid({}, "moves 20 0 0\ngoal Blue 99\nset frogCount 0\n") +
               "piece 4 4 JellyMon RED\n";
    }
    // An empty cell adds nothing, as a dynamic_cast of null gives null.
    static int Monsters(const AWBoard* board) {
        int n = 0;
        for (const AWCell* cell : board->m_Cells)
            n += dynamic_cast<const AWJellyMonBlock*>(cell->m_Item) ? 1 : 0;
        return n;
    }
};

// Crosses three ways of leaving with twelve moments, frames 6 to 72 in steps of 6, which makes 36
// throws. At 60 frames a second the flight ends near frame 42 and the burst near frame 60, so the
// last moments fall after both.
TEST_F(JellyMonStageTest, LeavingTheStageDuringAThrowLeavesNoMonsterBehind) {
    enum class Away { Retry, NextStage, Leave };
    struct Case {
        const char* name;
        Away away;
    };
    const Case cases[] = {{"retry", Away::Retry}, {"another stage", Away::NextStage}, {"leave", Away::Leave}};
    for (const Case& c : cases) {
        // The flight lasts 0.7 s; the landing cell's burst ends some 0.3 s later.
        for (int frame = 6; frame <= 72; frame += 6) {
            SCOPED_TRACE(std::string(c.name) + " on frame " + std::to_string(frame));
            // Each round starts its own stage, so nothing from the previous round's ending is
            // reused.
            Play(kStage, {Grid()});
            AWBoard* board = boards->m_Boards[0];
            ASSERT_GE(Run([&] { return WaitsForMove(board); }), 0);
            auto* monster = dynamic_cast<AWJellyMonBlock*>(board->GetBoard(4, 4)->m_Item);
            ASSERT_TRUE(monster && monster->m_IsFull());
            monster->OnMouseUp();
            ASSERT_TRUE(monster->JellyMonDrop(board->GetBoard(4, 7)));
            Frames(frame);
            switch (c.away) {
                case Away::Retry:
                    boards->Retry_Stage();
                    break;
                case Away::NextStage:
                    Play(kStage + 1, {Grid()});
                    break;
                case Away::Leave:
                    // The flag is set before the fade starts, and the next stage is played only
                    // once the main menu is the current screen.
                    AWUISystem::Instance()->m_bLeaveGame = true;
                    AWUISystem::Instance()->Fade_vignette();
                    ASSERT_GE(Run([] { return AWUISystem::Instance()->GetCurState() == UIState::MainMenu; }),
                              0);
                    Play(kStage, {Grid()});
                    break;
            }
            AWBoard* next = boards->m_Boards[0];
            ASSERT_NE(next, board);
            ASSERT_GE(Run([&] { return WaitsForMove(next); }), 0);
            // 1.5 s is longer than the flight and burst together, so anything still pending from
            // the old throw would have time to show on the new board.
            Frames(90);
            // The one monster is the new grid's own at (4,4); a second would have come from the
            // throw.
            EXPECT_EQ(Monsters(next), 1);
            EXPECT_TRUE(dynamic_cast<AWJellyMonBlock*>(next->GetBoard(4, 4)->m_Item));
            EXPECT_EQ(next->m_TouchState, TouchState::Switch);
            EXPECT_FALSE(next->m_BlockManager->m_bJellyMonDrop);
            EXPECT_EQ(next->m_BlockManager->m_SelectJellyMon, nullptr);
        }
    }
}

}  // namespace
