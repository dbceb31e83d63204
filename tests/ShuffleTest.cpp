/*
 * Checks when the board recolours itself for want of a move, and when it gives up and loses the
 * stage instead. Two routes are exercised: the silent shuffle that a build leaves for the next
 * frame, and the animated one that runs when a board in play comes to wait. A test builds a grid,
 * takes a Snapshot, lets frames run and compares a second Snapshot with the first. Whether that
 * first frame has run matters, since the build's shuffle may already have changed the colours by
 * then.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "board/AWMission.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWBlock.h"

namespace {

using Overrides = std::map<std::pair<int, int>, std::string>;

// Pieces on a checkerboard of holes: no piece has a neighbour to swap with.
std::string IsolatedPieces(const char* head) {
    // The even squares of x + y hold "o", so (0,0) and (1,1) have pieces while (1,0) and (0,1) are
    // holes. No recolouring can help here, because a swap needs two pieces side by side.
    Overrides cells;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            cells[{x, y}] = (x + y) % 2 == 0 ? "o" : ".";
    return play::PatternGrid(cells, std::string("spawn none\n") + head);
}

// A column of three reds on a one-colour stage: every colour lines up, and no swap exists.
std::string OneColourColumn() {
    Overrides cells;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            cells[{x, y}] = x == 0 && y < 3 ? "R" : ".";
    return play::PatternGrid(cells, "spawn none\nweights 1 0 0 0 0 0\n");
}

// Three parallel lists in the order of m_Cells, so one index means the same cell in each. The
// piece pointers are borrowed and serve to compare identity; a cell without a piece gives null and
// the two None values.
struct Snapshot {
    std::vector<AWBlock*> pieces;
    std::vector<BlockType> kinds;
    std::vector<ColorType> colors;
};

Snapshot Take(const AWBoard* board) {
    Snapshot s;
    for (const AWCell* cell : board->m_Cells) {
        s.pieces.push_back(cell->m_Item);
        s.kinds.push_back(cell->m_Item ? cell->m_Item->m_BlockType : BlockType::None);
        s.colors.push_back(cell->m_Item ? cell->m_Item->m_ColorType : ColorType::None);
    }
    return s;
}

class ShuffleTest : public ::testing::Test {
protected:
    BoardWorld world;
    AWBoard* board = nullptr;
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }

    // Built, and the build's own shuffle has had its frame.
    AWBoard* Built(const std::string& grid) {
        // A failed build gives null, which is handed on without stepping; callers assert on it.
        AWBoard* built = world.Build(grid);
        if (built) world.harness.step(1.f / 60.f);
        return built;
    }
    // The pattern's colours again, as a board left without a move in play would hold them.
    static void Repaint(AWBoard* on) {
        // Colours run from 1 to 4. Cells side by side differ by one step and cells one above the
        // other by two, so a row can read 1 2 3 4 1 and the row below it 3 4 1 2 3. No line stands
        // and no single swap makes one. Pieces that are not Normal keep their colour.
        for (AWCell* cell : on->m_Cells)
            if (cell->m_Item && cell->m_Item->m_BlockType == BlockType::Normal)
                cell->m_Item->SetColor(static_cast<ColorType>(1 + (cell->X + 2 * cell->Y) % 4));
    }

    // Play starts; the first wait finds no move and the animated shuffle runs to its end.
    void PlayUntilShuffled() {
        play::StartPlay(world, board);
        // At most 1200 frames, 20 s at 60 a second. Two endings count: the stage is lost, or a
        // shuffle has been counted and the board is back at rest waiting for the player. Callers
        // must check which of them it was.
        for (int frame = 0; frame < 1200; ++frame) {
            play::Frame(world, board);
            if (board->m_MatchState == MatchState::Over) return;
            if (board->m_ShuffleCnt > 0 && board->m_MatchState == MatchState::Playing &&
                board->m_StepType == StepType::Wait && play::Still(board))
                return;
        }
        // FAIL leaves this helper only, so the calling test still runs its remaining lines.
        FAIL() << "the shuffle never ended";
    }
};

TEST_F(ShuffleTest, ABoardWithoutAMoveIsRecolouredInPlaceUntilItHasOne) {
    board = Built(play::PatternGrid());
    ASSERT_NE(board, nullptr);
    // This must follow Built: the build's shuffle has had its frame by then and cannot undo the
    // pattern.
    Repaint(board);
    ASSERT_TRUE(board->ShufflingCheck());
    BoardWorld::Cell(board, 4, 4)
        ->GenItem(false, BlockType::Bomb, ColorType::RED, 0, false, false, false, false, 0);
    // Taken after the bomb is placed, so the bomb's own pointer and kind are part of the
    // comparison.
    const Snapshot before = Take(board);
    const size_t sounds = world.harness.audioLog().size();
    PlayUntilShuffled();
    ASSERT_EQ(board->m_MatchState, MatchState::Playing);
    const Snapshot after = Take(board);
    EXPECT_EQ(after.pieces, before.pieces) << "no piece moves";
    EXPECT_EQ(after.kinds, before.kinds);
    // Index 40 is the bomb's cell: 4 * 9 + 4, the same whether cells are stored by rows or by
    // columns.
    EXPECT_EQ(after.colors[40], ColorType::RED) << "the special keeps its colour";
    EXPECT_NE(after.colors, before.colors);
    EXPECT_FALSE(board->ShufflingCheck());
    EXPECT_FALSE(play::HasLine(board));
    // The animation must leave each piece at full size. The loop reads m_Item unchecked, so it
    // relies on the default pattern filling the whole board.
    for (const AWCell* cell : board->m_Cells)
        EXPECT_EQ(cell->m_Item->getScale(), 1.f);
    std::string log;
    for (size_t i = sounds; i < world.harness.audioLog().size(); ++i)
        log += world.harness.audioLog()[i] + "\n";
    EXPECT_NE(log.find("shuffle"), std::string::npos) << log;
}

TEST_F(ShuffleTest, ABoardThatCanNeverHaveAMoveIsLostWithReasonThree) {
    struct Case {
        const char* name;
        std::string grid;
        bool animated;
    };
    // The grids are held as std::string because the helpers return temporaries, which a plain
    // pointer would outlive.
    const Case cases[] = {
        {"isolated pieces, in play", IsolatedPieces(""), true},
        {"isolated pieces, at build", IsolatedPieces(""), false},
        // Drawing colours until none lines up would never end here.
        {"every colour lines up, at build", OneColourColumn(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board = world.Build(c.grid);
        ASSERT_NE(board, nullptr);
        const Snapshot before = Take(board);
        if (c.animated) {
            // As if the board had lost its last move in play: the build's shuffle never runs.
            board->stopAllActions();
            PlayUntilShuffled();
            // The counter tells the two routes apart: 999 once the shuffle in play has given up,
            // still 0 when the build's check lost the stage.
            EXPECT_EQ(board->m_ShuffleCnt, 999);
        } else {
            world.harness.step(1.f / 60.f);
            EXPECT_EQ(board->m_ShuffleCnt, 0) << "no animated shuffle";
        }
        EXPECT_EQ(board->m_Mission->MissionFailReason, 3);
        EXPECT_EQ(board->m_StepType, StepType::Fail);
        // Kinds alone are compared, so the colours may differ after a failed shuffle.
        EXPECT_EQ(Take(board).kinds, before.kinds);
        world.Remove(board);
    }
}

TEST_F(ShuffleTest, TheBuildShuffleIsSilentAndLeavesABoardWithAMoveAlone) {
    struct Case {
        const char* name;
        std::string grid;
        bool recoloured;
    };
    // In the second grid row 4 has P at x = 0, 1 and 3. Swapping x = 3 with x = 2 lines up 0, 1
    // and 2, so a move exists and the colours must stay as built.
    const Case cases[] = {
        {"no move", play::PatternGrid(), true},
        {"a move", play::PatternGrid({{{0, 4}, "P"}, {{1, 4}, "P"}, {{3, 4}, "P"}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board = world.Build(c.grid);
        ASSERT_NE(board, nullptr);
        // Built would be wrong here: it runs the very frame whose effect is measured between this
        // snapshot and the next.
        const Snapshot before = Take(board);
        const size_t sounds = world.harness.audioLog().size();
        world.harness.step(1.f / 60.f);
        EXPECT_EQ(Take(board).colors != before.colors, c.recoloured);
        EXPECT_FALSE(board->ShufflingCheck());
        EXPECT_FALSE(play::HasLine(board));
        EXPECT_EQ(board->m_MatchState, MatchState::None);
        EXPECT_EQ(world.harness.audioLog().size(), sounds);
        world.Remove(board);
    }
}

TEST_F(ShuffleTest, TwoPiecesAreLeftAloneAtBuildButShuffledInPlay) {
    Overrides cells;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            cells[{x, y}] = "_";
    // Two pieces can never make a line of three, yet the build must not fail the stage for it; the
    // loss comes once play starts and the board waits.
    cells[{0, 8}] = "R";
    cells[{1, 8}] = "Y";
    board = Built(play::PatternGrid(cells, "spawn none\n"));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->m_MatchState, MatchState::None);
    EXPECT_EQ(board->m_Mission->MissionFailReason, 0);
    PlayUntilShuffled();
    EXPECT_EQ(board->m_Mission->MissionFailReason, 3);
}

TEST_F(ShuffleTest, OnlyABoardInPlayReshufflesWhenItWaits) {
    struct Case {
        MatchState state;
        StepType step;
    };
    const Case cases[] = {
        {MatchState::Playing, StepType::Shuffling},
        {MatchState::BonusTime, StepType::Wait},
        {MatchState::Clear, StepType::Wait},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        board = world.Build(play::PatternGrid());
        ASSERT_NE(board, nullptr);
        // The state is written straight into the field and no frame is run, so the default pattern
        // still lacks a move when SetStep asks for Wait. Playing turns that request into Shuffling
        // at once; the other two states keep Wait.
        board->m_MatchState = c.state;
        board->SetStep(StepType::Wait);
        EXPECT_EQ(board->m_StepType, c.step);
        world.Remove(board);
    }
}

}  // namespace
