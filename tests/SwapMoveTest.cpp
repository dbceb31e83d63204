/*
 * Plays finger drags on a built board and checks when a swap is kept, sent back or refused, and
 * which steps follow it. Start lays out a grid with one known line-up and waits until the board
 * rests in the Wait step. A test then sends touches through the harness, runs frames until the
 * board is still again, and compares the result with values taken before the drag. Pieces are
 * compared by pointer, so a match means the same object is back in its cell, not merely one of the
 * same colour.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWBlock.h"
#include "steps/AWBaseStep.h"

namespace {

class SwapMoveTest : public ::testing::Test {
protected:
    BoardWorld world;
    AWBoard* board = nullptr;
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }

    // Row 4 reads P P G P ...: swapping (2,4) with (3,4) lines up three purples.
    void Start() {
        board = world.Build(play::PatternGrid({{{0, 4}, "P"}, {{1, 4}, "P"}, {{3, 4}, "P"}}));
        play::StartPlay(world, board);
        // The new board has to come to rest first, because a touch is refused outside the Wait
        // step and the drag would then do nothing.
        ASSERT_GE(play::Settle(world, board, 600, true), 0);
        ASSERT_EQ(board->m_StepType, StepType::Wait);
    }
    void Drag(int x1, int y1, int x2, int y2) {
        world.harness.drag(play::CellPoint(board, x1, y1), play::CellPoint(board, x2, y2));
    }
    AWBlock* Piece(int x, int y) const { return BoardWorld::Cell(board, x, y)->m_Item; }
};

TEST_F(SwapMoveTest, AnInvalidSwapComesBackAndSpendsNoMove) {
    Start();
    AWBlock* a = Piece(0, 0);
    AWBlock* b = Piece(1, 0);
    const int moves = board->MovesLeft();
    // The log already holds whatever was played while the board was built, so its length is kept
    // and the search below starts at that index.
    const size_t before = world.harness.audioLog().size();
    Drag(0, 0, 1, 0);
    ASSERT_GE(play::Settle(world, board, 120, true), 0);
    EXPECT_EQ(Piece(0, 0), a);
    EXPECT_EQ(Piece(1, 0), b);
    // The link runs both ways: the cell's m_Item and the piece's m_Cell must both be back, or the
    // two sides would disagree about where the piece is.
    EXPECT_EQ(a->m_Cell, BoardWorld::Cell(board, 0, 0));
    EXPECT_EQ(a->GetPos().x, BoardWorld::Cell(board, 0, 0)->GetPos().x);
    EXPECT_EQ(b->GetPos().x, BoardWorld::Cell(board, 1, 0)->GetPos().x);
    EXPECT_EQ(board->MovesLeft(), moves);
    EXPECT_FALSE(board->m_bPlayerMove);
    EXPECT_FALSE(board->m_bSwitching);
    const auto& log = world.harness.audioLog();
    const auto text = [&] {
        std::string all;
        for (size_t i = before; i < log.size(); ++i)
            all += log[i] + "\n";
        return all;
    }();
    EXPECT_NE(text.find("blockchange"), std::string::npos) << text;
    EXPECT_NE(text.find("popup"), std::string::npos) << text;
}

TEST_F(SwapMoveTest, AValidSwapSpendsExactlyOneMoveAndSettles) {
    Start();
    const int moves = board->MovesLeft();
    AWBlock* dragged = Piece(3, 4);
    Drag(3, 4, 2, 4);
    // Settling alone also succeeds on a board that never moved, as the invalid swap shows. Waiting
    // for the step to leave Wait proves that the swap was taken before the settling starts.
    ASSERT_TRUE(world.harness.runUntil([&] { return board->m_StepType != StepType::Wait; }, 30));
    ASSERT_GE(play::Settle(world, board, 1200, true), 0) << play::BusyCells(board);
    EXPECT_EQ(board->MovesLeft(), moves - 1);
    EXPECT_FALSE(board->m_bPlayerMove);
    EXPECT_NE(Piece(2, 4), dragged);
    EXPECT_FALSE(play::HasLine(board));
    for (const AWCell* cell : board->m_Cells)
        EXPECT_NE(cell->m_Item, nullptr);
}

TEST_F(SwapMoveTest, TouchesAreRefusedOutsideTheWaitStepAndAfterATapTheFingerIsUp) {
    Start();
    world.harness.tap(play::CellPoint(board, 4, 4));
    EXPECT_FALSE(board->m_bTouching);
    EXPECT_TRUE(board->IsStepWait_NoSwitch());

    world.harness.touchDown(play::CellPoint(board, 4, 4));
    EXPECT_TRUE(board->m_bTouching);
    world.harness.touchCancel(play::CellPoint(board, 4, 4));
    EXPECT_FALSE(board->m_bTouching);

    // Writing the field changes what the touch check sees without starting the matching step's
    // work, and it is put back below for the same reason.
    board->m_StepType = StepType::Matching;
    world.harness.touchDown(play::CellPoint(board, 4, 4));
    EXPECT_FALSE(board->m_bTouching);
    world.harness.touchUp(play::CellPoint(board, 4, 4));
    board->m_StepType = StepType::Wait;
}

TEST_F(SwapMoveTest, NoNewSwapWhileOneRunsAndTouchRegistersOnce) {
    Start();
    // A second registration replaces the first: one drag, one swap.
    board->SetActive_Touch(true);
    const int moves = board->MovesLeft();
    world.harness.touchDown(play::CellPoint(board, 3, 4));
    world.harness.touchMove(play::CellPoint(board, 2, 4));
    world.harness.step(1.f / 60.f);
    ASSERT_TRUE(board->IsSwapRunning());
    // Both arguments are null, so this call works only as long as a running swap is refused before
    // the touch itself is read.
    EXPECT_FALSE(board->onTouchBegan(nullptr, nullptr));
    world.harness.touchUp(play::CellPoint(board, 2, 4));
    ASSERT_GE(play::Settle(world, board, 1200, true), 0);
    EXPECT_EQ(board->MovesLeft(), moves - 1);
}

TEST_F(SwapMoveTest, OneMoveRunsTheStepsInOrder) {
    Start();
    // Each step records itself and then does its own work.
    struct Recorder : AWBaseStep {
        AWBaseStep* inner = nullptr;
        StepType type = StepType::Wait;
        std::vector<StepType>* log = nullptr;
        // The entry is written before the inner step plays. If that step starts the next one from
        // inside its own Step_Play, the log still has them in the right order.
        void Step_Play() override {
            log->push_back(type);
            inner->Step_Play();
        }
        void Step_Update(float dt) override { inner->Step_Update(dt); }
    };
    std::vector<StepType> log;
    std::vector<Recorder*> recorders;
    // The binding is a reference, so assigning to step replaces the pointer in the board's own
    // table and the recorder gets called in its place.
    for (auto& [type, step] : board->m_Steps) {
        auto* r = new Recorder();
        r->inner = step;
        r->type = type;
        r->log = &log;
        recorders.push_back(r);
        step = r;
    }
    Drag(3, 4, 2, 4);
    ASSERT_TRUE(world.harness.runUntil([&] { return !log.empty(); }, 30));
    ASSERT_GE(play::Settle(world, board, 1200, true), 0);
    // The first pass runs the obstacle steps; later passes go from matching to the mission step.
    using S = StepType;
    const std::vector<StepType> head = {S::Matching,   S::IceCream, S::ConveyerBelt, S::Chameleon,
                                        S::MagicColor, S::BearJump, S::BearSpawn,    S::Mission};
    ASSERT_GE(log.size(), head.size() + 3);
    EXPECT_EQ(std::vector<StepType>(log.begin(), log.begin() + static_cast<long>(head.size())), head);
    EXPECT_EQ(std::vector<StepType>(log.end() - 3, log.end()),
              (std::vector<StepType>{S::Cake, S::TimeBomb, S::Wait}));
    // Writing i + 3 on the left avoids subtracting from an unsigned size. With 14 entries, indexes
    // 8 to 10 are checked, between the 8 of the head and the last 3.
    for (size_t i = head.size(); i + 3 < log.size(); ++i)
        EXPECT_TRUE(log[i] == S::Matching || log[i] == S::IceCream || log[i] == S::Mission)
            << "entry " << i << ": " << static_cast<int>(log[i]);
    for (auto& [type, step] : board->m_Steps)
        step = static_cast<Recorder*>(step)->inner;
    // The current step may still point at a recorder, so it is looked up again once the table
    // holds the inner steps. Both must happen before the recorders are deleted.
    board->m_CurStep = board->m_Steps.at(board->m_StepType);
    for (Recorder* r : recorders)
        delete r;
}

}  // namespace
