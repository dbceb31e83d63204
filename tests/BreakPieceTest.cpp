/*
 * Bursts single cells on small built boards and checks what the special pieces around them do:
 * which break, which stop a blast and which change colour. Each test describes its board as text,
 * Build turns that into a board in the shared world, and the test then calls Brust or SetStep
 * directly instead of playing a move. After some frames it reads the cells, the mission's
 * remaining goal and the block manager's counts, which have to agree with each other.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "board/AWMission.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWBlock.h"
#include "pieces/AWBlockManager.h"
#include "steps/AWTurnSteps.h"
#include "tables/AWTableStage.h"

namespace {

class BreakPieceTest : public ::testing::Test {
protected:
    BoardWorld world;
    // Points at the board of the latest Build; a test that removes it must build again before
    // using the helpers below.
    AWBoard* board = nullptr;
    // A fatal failure here keeps the test body from running, so no test works on a world that
    // failed to load.
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }
    // The head goes into the grid's text and the pieces are appended after it, so each piece line
    // has to end with its own newline.
    void Build(const std::string& head, const std::string& pieces) {
        board = world.Build(play::PatternGrid({}, head) + pieces);
        // Bursts run on the cells' own actions; the board's refill stays off, so a cleared cell stays empty.
        board->m_MatchState = MatchState::Playing;
    }
    AWCell* Cell(int x, int y) const { return BoardWorld::Cell(board, x, y); }
    // An empty cell reads as None, so a test can ask for a piece that has just been broken without
    // touching a null pointer.
    BlockType KindAt(int x, int y) const {
        const AWBlock* piece = Cell(x, y)->m_Item;
        return piece ? piece->m_BlockType : BlockType::None;
    }
    int Goal(MissionKind kind) const { return board->m_Mission->GetMissionLeftCntEx(kind); }
    void RunOut() { world.harness.runFrames(90); }
    // Runs the board until it leaves the step; false when it stays there a second.
    bool StepEnds(StepType step) {
        // The loop ends either because the step changed or because 60 frames ran out, so the step
        // is compared once more below to tell the two apart.
        for (int frame = 0; frame < 60 && board->m_StepType == step; ++frame)
            play::Frame(world, board);
        return board->m_StepType != step;
    }
};

TEST_F(BreakPieceTest, ABurstBesideADonutBreaksItButADonutBreaksNoDonut) {
    Build("goal Donut 9\nset isOrderNMission true\n",
          "piece 3 4 Donut None\npiece 4 4 Donut None\npiece 3 5 Donut None\n");
    // The head asks for 9, but the goal is taken from the 3 donuts placed on the board, so one
    // break must leave 2.
    ASSERT_EQ(Goal(MissionKind::Donut), 3) << "the goal counts the donuts the board starts with";
    // Two bursts touch the donut at (3, 4) at once: it breaks once.
    Cell(2, 4)->Brust(false, 0.f, false, false);
    // Of the three donuts only (3, 4) is next to the two burst cells. The other two are next to
    // (3, 4) itself, so they would go if a breaking donut broke its neighbours.
    Cell(3, 3)->Brust(false, 0.f, false, false);
    RunOut();
    EXPECT_EQ(KindAt(3, 4), BlockType::None);
    EXPECT_EQ(KindAt(4, 4), BlockType::Donut);
    EXPECT_EQ(KindAt(3, 5), BlockType::Donut);
    EXPECT_EQ(Goal(MissionKind::Donut), 2);
    // The manager's count is kept apart from the mission's goal; a donut that broke twice would
    // show in either.
    EXPECT_EQ(board->m_BlockManager->m_OnBoardCount[AWBlockManager::kDonut], 2);
    // Donuts never line up, however they stand.
    EXPECT_FALSE(Cell(4, 4)->IsMatchable(ColorType::None));
}

TEST_F(BreakPieceTest, ASpiralStopsARowBlastAtItsCell) {
    Build("goal Spiral 9\nset isOrderNMission true\n", "piece 0 4 Line_X RED\npiece 4 4 Spiral None\n");
    // The pieces themselves are remembered, not their kinds, so a piece that was cleared and
    // replaced by a similar one would be noticed. Columns 5 to 8 go to indexes 0 to 3.
    const AWBlock* beyond[4];
    for (int x = 5; x < 9; ++x)
        beyond[x - 5] = Cell(x, 4)->m_Item;
    Cell(0, 4)->Brust(false, 0.f, false, false);
    world.harness.runFrames(120);
    for (int x = 1; x < 4; ++x)
        EXPECT_EQ(Cell(x, 4)->m_Item, nullptr) << "cell " << x << " before the spiral";
    // The spiral takes the blast and breaks with it; only the cells behind it are spared.
    EXPECT_EQ(KindAt(4, 4), BlockType::None);
    for (int x = 5; x < 9; ++x)
        EXPECT_EQ(Cell(x, 4)->m_Item, beyond[x - 5]) << "cell " << x << " behind the spiral";
    EXPECT_EQ(Goal(MissionKind::Spiral), 0);
}

TEST_F(BreakPieceTest, BonusPiecesClearTheirSmallPatterns) {
    struct Case {
        const char* kind;
        std::vector<std::pair<int, int>> hit;
        std::vector<std::pair<int, int>> kept;
    };
    // The two patterns complement each other: BonusCross clears the four diagonal neighbours and
    // BonusBom the four straight ones, so each kind's kept cells are the other's hit cells and all
    // eight neighbours are checked.
    const Case cases[] = {
        {"BonusCross", {{3, 3}, {5, 3}, {3, 5}, {5, 5}}, {{4, 3}, {3, 4}, {5, 4}, {4, 5}}},
        {"BonusBom", {{4, 3}, {3, 4}, {5, 4}, {4, 5}}, {{3, 3}, {5, 3}, {3, 5}, {5, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Build("", std::string("piece 4 4 ") + c.kind + " None\n");
        EXPECT_FALSE(Cell(4, 4)->m_Item->CheckCombine(BlockType::Rainbow));
        play::StartPlay(world, board);
        Cell(4, 4)->Brust(false, 0.f, false, false);
        // Before the refill: the board's own update is not run.
        world.harness.runFrames(60);
        for (auto [x, y] : c.hit)
            EXPECT_EQ(Cell(x, y)->m_Item, nullptr) << x << "," << y;
        for (auto [x, y] : c.kept)
            EXPECT_NE(Cell(x, y)->m_Item, nullptr) << x << "," << y;
        // The next kind starts on a fresh board in the same world, without the holes this one
        // left.
        world.Remove(board);
    }
}

TEST_F(BreakPieceTest, AChameleonTakesAnotherColourAfterEveryMove) {
    Build("", "piece 2 2 Chameleon RED\npiece 6 6 Chameleon BLUE\n");
    EXPECT_EQ(board->m_BlockManager->m_OnBoardCount[AWBlockManager::kChameleon], 2);
    // Colours are read before the step runs, since the test can only ask that each differs from
    // what it was, not which one is drawn.
    const ColorType before[] = {Cell(2, 2)->m_Item->m_ColorType, Cell(6, 6)->m_Item->m_ColorType};
    board->m_bPlayerMove = true;
    board->SetStep(StepType::Chameleon);
    ASSERT_TRUE(StepEnds(StepType::Chameleon));
    EXPECT_NE(Cell(2, 2)->m_Item->m_ColorType, before[0]);
    EXPECT_NE(Cell(6, 6)->m_Item->m_ColorType, before[1]);
    // A new colour can complete a line, so both cells must be marked for the next match check.
    EXPECT_TRUE(Cell(2, 2)->m_MatchCheck && Cell(6, 6)->m_MatchCheck);
    // Without chameleons the step passes straight on.
    Cell(2, 2)->ItemDestroy();
    Cell(6, 6)->ItemDestroy();
    EXPECT_EQ(board->m_BlockManager->m_OnBoardCount[AWBlockManager::kChameleon], 0);
    board->m_bPlayerMove = true;
    board->SetStep(StepType::Chameleon);
    // No frame runs between SetStep and this check: with a count of 0 the step has to move on
    // within the call itself.
    EXPECT_NE(board->m_StepType, StepType::Chameleon);
}

TEST_F(BreakPieceTest, AChameleonOnAOneColourStageKeepsItsColourAndTheStepEnds) {
    // Only the first colour has a weight, so there is no other colour to change to. The step must
    // give up looking and end, or the board would wait in it for good.
    Build("weights 30 0 0 0 0 0\n", "piece 4 4 Chameleon RED\n");
    board->m_bPlayerMove = true;
    board->SetStep(StepType::Chameleon);
    ASSERT_TRUE(StepEnds(StepType::Chameleon));
    EXPECT_EQ(Cell(4, 4)->m_Item->m_ColorType, ColorType::RED);
}

}  // namespace
