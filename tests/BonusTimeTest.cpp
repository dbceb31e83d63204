/*
 * Plays a stage to its clear with one swap and follows the bonus time after it, in which the moves
 * left become special pieces that then burst. ClearStage brings the board to the clear; the tests
 * switch it to MatchState::BonusTime, and RunBonusTime samples it frame by frame into a Timeline.
 * From that come the pace of the shots, the pace of the final bursts and the kinds of pieces made.
 * Other tests cover the score, the number of running actions, the star events and the odds of each
 * kind.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWCell.h"
#include "eng/actions/ActionManager.h"
#include "eng/base/Random.h"
#include "eng/core/Engine.h"
#include "fixtures/board/PlaySupport.h"
#include "fixtures/board/StageRun.h"
#include "pieces/AWBlock.h"
#include "pieces/AWSpecialBlocks.h"
#include "sdk/analytics/Analytics.h"
#include "tables/AWTableStage.h"
#include "ui/AWPopupSystem.h"

namespace {

// The star events carry this number padded to five digits, 00007.
constexpr int kStage = 7;

// Compares exact types, so a class derived from one of the three doesn't count. The piece must not
// be null: typeid on a null pointer's target throws.
bool IsBonusKind(const AWBlock* piece) {
    return typeid(*piece) == typeid(AWLineXBlock) || typeid(*piece) == typeid(AWLineYBlock) ||
           typeid(*piece) == typeid(AWBombBlock);
}

// Special pieces that stand idle on the board.
int IdleSpecials(const AWBoard* board) {
    int n = 0;
    for (const AWCell* cell : board->m_Cells)
        if (cell->m_Item && !cell->m_ItemBrusting && dynamic_cast<const AWSpecialBlock*>(cell->m_Item)) ++n;
    return n;
}

int Bursting(const AWBoard* board) {
    int n = 0;
    for (const AWCell* cell : board->m_Cells)
        n += cell->m_ItemBrusting ? 1 : 0;
    return n;
}

// Row 4 reads P P G P: swapping (2,4) with (3,4) meets the goal of three purples.
class BonusTimeTest : public StageRunTest {
protected:
    AWBoard* board = nullptr;

    // Clears the stage with its one move spent and starts bonus time; false when the clear failed.
    void ClearStage(const std::string& grid) {
        // The last case's result popup would take the swap: the game closes it before a rebuild.
        if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->CloseAll();
        Play(kStage, {grid});
        ASSERT_EQ(boards->m_Boards.size(), 1u) << boards->m_strBuildError;
        board = boards->m_Boards[0];
        ASSERT_GE(Run([&] { return WaitsForMove(board); }), 0);
        Swap(board, 2, 4, 3, 4);
        // Stops at the clear, with the board at rest. The caller sets MatchState::BonusTime itself
        // and can change the board or the score before that.
        ASSERT_GE(Run([&] { return board->m_MatchState == MatchState::Clear && play::Still(board); }), 0);
    }

    struct Timeline {
        std::vector<float> landings;  // when each shot landed
        std::vector<float> picks;     // when the final burst chose a special piece to burst
        int mostSpecials = 0;
        bool onlyBonusKinds = true;
        // Stays negative when bonus time didn't end within the frames allowed.
        float done = -1.f;
    };
    Timeline RunBonusTime() {
        Timeline line;
        board->SetMatchState(MatchState::BonusTime);
        int frame = 0, shotsLeft = board->m_BonusMoveCnt;
        float gathered = 0.f;
        int bursting = 0;
        Run(
            [&] {
                const float t = static_cast<float>(frame++) * kDt;
                // One entry for each count the board has gone down since the last frame: a fall
                // from 5 to 3 within one frame records two landings at the same time.
                for (; shotsLeft > board->m_BonusMoveCnt; --shotsLeft)
                    line.landings.push_back(t);
                shotsLeft = board->m_BonusMoveCnt;
                // The final burst gathers time and starts again from 0 at each choice.
                const int nowBursting = Bursting(board);
                // Both signs are needed. A drop of the gathered time, say from 0.14 to 0, shows
                // that the timer began again, and a higher number of bursting cells shows that a
                // piece was chosen.
                if (board->m_BonusBrustTime < gathered && nowBursting > bursting) line.picks.push_back(t);
                gathered = board->m_BonusBrustTime;
                bursting = nowBursting;
                line.mostSpecials = std::max(line.mostSpecials, IdleSpecials(board));
                // Looks at bursting pieces too, unlike IdleSpecials, so a wrong kind is noticed
                // even if it bursts at once.
                for (const AWCell* cell : board->m_Cells)
                    if (cell->m_Item && dynamic_cast<const AWSpecialBlock*>(cell->m_Item) &&
                        !IsBonusKind(cell->m_Item))
                        line.onlyBonusKinds = false;
                if (board->m_bBonusTimeDone && line.done < 0.f) line.done = t;
                return board->m_bBonusTimeDone;
            },
            1200);
        return line;
    }
};

TEST_F(BonusTimeTest, EachMoveLeftBecomesAShotAndEverySpecialPieceBurstsBeforeTheResult) {
    struct Case {
        const char* name;
        int moves;
        bool comboText;
        float firstLanding;
    };
    // One move goes on the clearing swap, so 6 moves leave 5 shots. A landing comes 0.12 s after
    // its shot may leave; with the combo text that is 0.5 + 0.12 = 0.62 s.
    const Case cases[] = {
        {"five moves left", 6, false, 0.12f},
        {"no move left", 1, false, 0.f},
        {"the combo text holds the first shot 0.5 s", 3, true, 0.62f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearStage(play::PatternGrid({{{0, 4}, "P"}, {{1, 4}, "P"}, {{3, 4}, "P"}},
                                     "moves " + std::to_string(c.moves) + " 0 0\ngoal Purple 3\n"));
        // A failed ASSERT inside ClearStage only returns from ClearStage, so the test has to stop
        // by itself before it uses the board.
        ASSERT_FALSE(HasFatalFailure());
        board->m_bComboTextShow = c.comboText;
        const int left = c.moves - 1;
        const Timeline line = RunBonusTime();

        ASSERT_GE(line.done, 0.f) << "bonus time never ended";
        EXPECT_EQ(board->m_BonusLeftCnt, left);
        EXPECT_EQ(board->m_BonusMoveCnt, 0);
        // Has to be fatal, because the loop below indexes the landings up to left.
        ASSERT_EQ(static_cast<int>(line.landings.size()), left);
        for (int i = 0; i < left; ++i) {
            SCOPED_TRACE("shot " + std::to_string(i));
            // The fifth shot of the first case is due at 0.12 + 4 * 0.12 = 0.60 s. It may land
            // from one frame before that to three and a half frames after, as the board only
            // counts in whole frames.
            const float expected = c.firstLanding + 0.12f * static_cast<float>(i);
            EXPECT_GE(line.landings[i], expected - kDt);
            EXPECT_LE(line.landings[i], expected + 3.5f * kDt);
        }
        // Every shot made its own piece: none replaced another.
        EXPECT_GE(line.mostSpecials, left);
        EXPECT_TRUE(line.onlyBonusKinds);
        // One choice per 0.15 s at the most; a burst may set off other special pieces.
        for (size_t i = 1; i < line.picks.size(); ++i)
            EXPECT_GE(line.picks[i] - line.picks[i - 1], 0.15f - kDt / 2);
        EXPECT_EQ(line.picks.empty(), left == 0);
        EXPECT_EQ(IdleSpecials(board), 0);
        EXPECT_EQ(board->m_StepType, StepType::Clear);
        EXPECT_TRUE(board->m_ScheduleKey.empty());
    }
}

TEST_F(BonusTimeTest, EveryBonusPieceAddsItsThreeHundredBeforeTheBurstsAddMore) {
    for (int left : {0, 3, 9}) {
        SCOPED_TRACE(std::to_string(left) + " moves left");
        ClearStage(play::PatternGrid({{{0, 4}, "P"}, {{1, 4}, "P"}, {{3, 4}, "P"}},
                                     "moves " + std::to_string(left + 1) + " 0 0\ngoal Purple 3\n"));
        ASSERT_FALSE(HasFatalFailure());
        const int cleared = boards->GetScore();
        board->SetMatchState(MatchState::BonusTime);
        int placed = -1;
        Run(
            [&] {
                // Every piece placed, and the final burst still waits its 0.15 s.
                if (placed < 0 && board->m_BonusMoveCnt == 0 && board->m_BonusItemCnt == 0)
                    placed = boards->GetScore();
                return board->m_bBonusTimeDone;
            },
            1200);
        ASSERT_TRUE(board->m_bBonusTimeDone);
        EXPECT_EQ(placed - cleared, 300 * left);
        EXPECT_GE(boards->GetScore() - placed, left > 0 ? 1 : 0) << "the bonus pieces' own bursts";
    }
}

// Only the five pieces of row 4 stand on the board and nothing refills: after the move,
// two plain pieces are left for three shots.
TEST_F(BonusTimeTest, ShotsNeverAimAtOnePieceAndThoseWithoutOneOnlyCountDown) {
    std::string rows = "moves 4 0 0\ngoal Purple 3\nspawn none\ncells\n";
    // The swap turns row 4 into P P P G Y; the purples burst, and G and Y remain as the only
    // targets.
    for (int y = 0; y < 9; ++y)
        rows += y == 4 ? "P P G P Y . . . .\n" : ". . . . . . . . .\n";
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ClearStage(rows);
        ASSERT_FALSE(HasFatalFailure());
        // Seeded after the clear, so that the seed alone decides the draws of bonus time. Over
        // several seeds, two shots choosing the same piece would leave fewer than two specials.
        eng::sharedRandom().seed(seed);
        const Timeline line = RunBonusTime();
        ASSERT_GE(line.done, 0.f) << "bonus time never ended";
        // All three shots count down, including the one that finds no piece.
        EXPECT_EQ(line.landings.size(), 3u);
        EXPECT_EQ(line.mostSpecials, 2);
    }
}

// Shots leave one at a time: a stage of many moves never holds an action per move left.
TEST_F(BonusTimeTest, ManyMovesLeftKeepFewActionsAtOnce) {
    ClearStage(
        play::PatternGrid({{{0, 4}, "P"}, {{1, 4}, "P"}, {{3, 4}, "P"}}, "moves 999 0 0\ngoal Purple 3\n"));
    ASSERT_FALSE(HasFatalFailure());
    const eng::ActionManager& actions = eng::Engine::instance().getActionManager();
    board->SetMatchState(MatchState::BonusTime);
    std::size_t most = 0;
    // Lets bonus time take its first step before the actions are counted.
    Frames(1);
    for (int frame = 0; frame < 120; ++frame) {
        most = std::max(most, actions.getNumberOfRunningActionsInTarget(board));
        Frames(1);
    }
    // Far below the 998 moves left, which is what one action per move would come to.
    EXPECT_LE(most, 8u);
    // Two seconds at one shot per 0.12 s.
    EXPECT_NEAR(998 - board->m_BonusMoveCnt, 16, 1);
}

TEST_F(BonusTimeTest, TheEndCountsTheStarsOfTheStageScore) {
    struct Case {
        int score;
        const char* event;
    };
    const Case cases[] = {
        {3000, "star3_00007"}, {2999, "star2_00007"}, {2000, "star2_00007"}, {1999, "star1_00007"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("score " + std::to_string(c.score));
        ClearStage(
            play::PatternGrid({{{0, 4}, "P"}, {{1, 4}, "P"}, {{3, 4}, "P"}}, "moves 1 0 0\ngoal Purple 3\n"));
        ASSERT_FALSE(HasFatalFailure());
        board->m_TableStage->scoreStar2 = 2000;
        board->m_TableStage->scoreStar3 = 3000;
        // Set after the clear, so that the points of the clearing swap don't shift the score under
        // test.
        boards->SetScore(c.score);
        // Empties the log of what the clear wrote, so only events sent by the end of bonus time
        // are read.
        sdk::analytics::resetForTests();
        // Calls the end directly instead of running bonus time, which keeps the score exactly at
        // the case's value. Both limits are inclusive: 3000 earns three stars, 2999 only two.
        board->Co_BonusTime_run_BindCall();
        EXPECT_TRUE(board->m_bBonusTimeDone);
        std::string stars;
        for (const std::string& line : sdk::analytics::log().lines())
            if (line.find("star") != std::string::npos) stars += line;
        EXPECT_EQ(stars, std::string("event level_clear level_name=") + c.event + " value=1");
    }
}

TEST(BonusKindTest, ThirtyPercentBombsAndThirtyFiveEachOfTheTwoLines) {
    eng::sharedRandom().seed(7);
    std::map<BlockType, int> counts;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i)
        ++counts[AWBoard::DrawBonusKind()];
    // Checked before the lookups below, since operator[] on a map adds a missing key and would
    // hide a kind that was never drawn.
    EXPECT_EQ(counts.size(), 3u);
    // The margin of 0.015 is 300 of the 20000 draws: 5700 to 6300 bombs pass. That is more than
    // four standard deviations, and the fixed seed makes the outcome repeatable.
    EXPECT_NEAR(counts[BlockType::Bomb] / double(kDraws), 0.30, 0.015);
    EXPECT_NEAR(counts[BlockType::Line_Y] / double(kDraws), 0.35, 0.015);
    EXPECT_NEAR(counts[BlockType::Line_X] / double(kDraws), 0.35, 0.015);
}

}  // namespace
