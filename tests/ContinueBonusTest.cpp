/*
 * Checks the bonus pieces that a bought continue puts on the board, and that play goes on
 * afterwards. The first test calls the board directly with its own callback and counts bombs and
 * rainbows both inside the callback and after the frames have run. The second goes through the
 * mission on a stage set up as lost, and waits for the board to be playing again. Both share Row4
 * for small boards and Count for the result.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWCell.h"
#include "board/AWMission.h"
#include "eng/base/Random.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "fixtures/board/StageRun.h"
#include "pieces/AWBlock.h"
#include "pieces/AWSpecialBlocks.h"
#include "tables/AWTableStage.h"

namespace {

// A board whose row 4 holds the given tokens and nothing else; nothing refills.
std::string Row4(const std::string& tokens) {
    std::string grid = "spawn none\ncells\n";
    // Writes nine lines of nine tokens, so the text passed in must hold nine tokens as well.
    for (int y = 0; y < 9; ++y)
        grid += y == 4 ? tokens + "\n" : ". . . . . . . . .\n";
    return grid;
}

struct Pieces {
    int bombs = 0;
    int rainbows = 0;
};

Pieces Count(const AWBoard* board) {
    Pieces n;
    // A cast of a null item gives null, so empty cells count as neither kind.
    for (const AWCell* cell : board->m_Cells) {
        if (dynamic_cast<const AWBombBlock*>(cell->m_Item)) ++n.bombs;
        if (dynamic_cast<const AWRainbowBlock*>(cell->m_Item)) ++n.rainbows;
    }
    return n;
}

TEST(ContinueBonusTest, TheBoughtPiecesTakeTheirOwnCellsAndPlayResumesOnceAfterTheLast) {
    struct Case {
        const char* name;
        std::string grid;
        int count;
        int bombs;
        int rainbows;
    };
    // The number of plain pieces decides the outcome. With two asked for and one plain piece, the
    // bomb is lost to the rainbow; with none, nothing is placed and play must still resume.
    const Case cases[] = {
        {"a bomb", Row4("R Y G B R Y G B R"), 1, 1, 0},
        {"a bomb and a rainbow", Row4("R Y G B R Y G B R"), 2, 1, 1},
        {"two plain pieces for two", Row4("R Y . . . . . . ."), 2, 1, 1},
        // The bomb comes first, and the rainbow then takes its cell.
        {"one plain piece for two", Row4("R . . . . . . . ."), 2, 0, 1},
        {"no plain piece", Row4("_ _ _ _ _ _ _ _ _"), 2, 0, 0},
    };
    BoardWorld world;
    ASSERT_TRUE(world.Ready()) << world.harness.lastFailure();
    for (const Case& c : cases) {
        // The expected counts must not depend on the draw, so each case runs with four seeds.
        for (unsigned seed : {1u, 2u, 3u, 4u}) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            AWBoard* board = world.Build(c.grid);
            // Seeded after the build, so that draws made while building do not shift the ones made
            // for the bonus pieces.
            eng::sharedRandom().seed(seed);
            int resumed = 0;
            Pieces atResume;
            // The callback writes to locals by reference, so it has to run within the frames
            // below, before they go out of scope. Counting inside it shows what stood at the
            // moment of resuming.
            board->Continue_BonusItem(c.count, [&] {
                ++resumed;
                atResume = Count(board);
            });
            world.harness.runFrames(30);
            const Pieces placed = Count(board);
            EXPECT_EQ(placed.bombs, c.bombs);
            EXPECT_EQ(placed.rainbows, c.rainbows);
            EXPECT_EQ(resumed, 1);
            // Play resumes only when every piece stands.
            EXPECT_EQ(atResume.bombs, c.bombs);
            EXPECT_EQ(atResume.rainbows, c.rainbows);
            world.Remove(board);
        }
    }
}

class ContinueStageTest : public StageRunTest {};

// A lost stage bought back: five more moves, the pieces of the offer, and play again, even on a
// board that has no plain piece to put them on.
TEST_F(ContinueStageTest, ABoughtContinueResumesPlayWithItsPieces) {
    struct Case {
        const char* name;
        std::string grid;
        int kind;
        int bombs;
        int rainbows;
    };
    const Case cases[] = {
        {"a bomb", play::PatternGrid({}, "goal Red 40\n"), 1, 1, 0},
        {"a bomb and a rainbow", play::PatternGrid({}, "goal Red 40\n"), 2, 1, 1},
        {"no plain piece", "goal Red 40\n" + Row4("_ _ _ _ _ _ _ _ _"), 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play(7, {c.grid});
        ASSERT_EQ(boards->m_Boards.size(), 1u) << boards->m_strBuildError;
        AWBoard* board = boards->m_Boards[0];
        Frames(2);
        // The loss is set up by hand: a fail reason, no moves left, then the Over state. No move
        // has to be played for it.
        board->m_Mission->MissionFailReason = 1;
        board->m_FirstBoard->m_TableStage->limit_Move = 0;
        board->SetMatchState(MatchState::Over);
        Frames(40);

        // Kind 1 brings a bomb, and kind 2 a bomb and a rainbow, as far as plain pieces allow.
        board->m_Mission->ContinueBonus(c.kind);
        EXPECT_GE(Run([&] { return board->m_MatchState == MatchState::Playing; }, 60), 0);
        // The stage had 0 moves left, so all five come from the continue.
        EXPECT_EQ(board->MovesLeft(), 5);
        const Pieces placed = Count(board);
        EXPECT_EQ(placed.bombs, c.bombs);
        EXPECT_EQ(placed.rainbows, c.rainbows);
    }
}

}  // namespace
