/*
 * Plays stages made of several boards that sit on one layer, with the camera moving by shifting
 * that layer. The tests follow the opening pan from the last board back to the first, the
 * hand-over to the next board once a goal is met, and the point at which each board's masks
 * appear. Boards are chained by the "next" line in their grid text. Timings are measured by
 * counting frames and multiplying by kDt, so the bounds allow a few frames of slack.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWMask.h"
#include "board/AWMaskManager.h"
#include "board/AWMission.h"
#include "eng/render/ClippingNode.h"
#include "fixtures/board/PlaySupport.h"
#include "fixtures/board/StageRun.h"

namespace {

constexpr int kStage = 7;
// Distance between neighbouring boards, used on both axes.
constexpr float D = 640.f;

// Positions are floats reached through movement over time, so they are compared within 0.01 on
// each axis and not for equality.
bool Near(const eng::Vec2& a, const eng::Vec2& b) {
    return std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f;
}

// An empty next leaves the line out, which makes the board the last in its chain. The default goal
// of 40 reds keeps a board from being finished by a few chance matches.
std::string Grid(const std::string& next, const std::string& goal = "goal Red 40\n") {
    return play::PatternGrid({}, "moves 20 0 0\n" + goal + (next.empty() ? "" : "next " + next + "\n"));
}

class MultiBoardTest : public StageRunTest {};

TEST_F(MultiBoardTest, BoardsStandOneWidthApartAndTheOpeningPansBackToTheFirst) {
    struct Case {
        const char* name;
        std::vector<std::string> next;  // where each board's next board lies
        std::vector<eng::Vec2> offsets;
    };
    // An offset is where the layer must go to show a board, so it runs opposite to the board's own
    // direction and adds up along the chain. For right then down, the layer goes to (-D, 0) and
    // then to (-D, D).
    const Case cases[] = {
        {"one board", {""}, {{0, 0}}},
        {"four stacked upwards", {"up", "up", "up", ""}, {{0, 0}, {0, -D}, {0, -2 * D}, {0, -3 * D}}},
        {"one below", {"down", ""}, {{0, 0}, {0, D}}},
        {"to the right, then below", {"right", "down", ""}, {{0, 0}, {-D, 0}, {-D, D}}},
        {"to the left", {"left", ""}, {{0, 0}, {D, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> grids;
        for (const std::string& next : c.next)
            grids.push_back(Grid(next));
        Play(kStage, grids);
        ASSERT_EQ(boards->m_Boards.size(), c.offsets.size()) << boards->m_strBuildError;
        const size_t last = c.offsets.size() - 1;
        const eng::Vec2 first = boards->m_Boards[0]->getPosition();
        for (size_t k = 0; k <= last; ++k) {
            SCOPED_TRACE("board " + std::to_string(k));
            EXPECT_TRUE(Near(boards->m_DivideInfos[k]->offset, c.offsets[k]));
            // Moving the layer to a board's offset brings it where board 0 stands.
            EXPECT_TRUE(Near(boards->m_Boards[k]->getPosition() + c.offsets[k], first));
        }
        // Right after the build the layer already rests on the last board, which is where the
        // opening starts.
        EXPECT_TRUE(Near(boards->m_PlayLayer->getPosition(), c.offsets[last]));

        // When the layer first rests on each board: 0.8 s on the last, then 0.5 s per board back.
        std::vector<float> reached(c.offsets.size(), -1.f);
        // Times stay at -1 until the event is seen, so one that never happens fails the lower
        // bounds below.
        float started = -1.f;
        int frame = 0;
        Run(
            [&] {
                const float t = static_cast<float>(frame++) * kDt;
                // The last board is left out because the layer starts there. Only the first frame
                // at each offset is recorded.
                for (size_t k = 0; k < last; ++k)
                    if (reached[k] < 0.f && Near(boards->m_PlayLayer->getPosition(), c.offsets[k]))
                        reached[k] = t;
                // A current step on board 0 is taken as the sign that play has begun.
                if (started < 0.f && boards->m_Boards[0]->m_CurStep) started = t;
                return reached[0] >= 0.f && started >= 0.f;
            },
            240);
        for (size_t k = 0; k < last; ++k) {
            SCOPED_TRACE("pan to board " + std::to_string(k));
            // With four boards, last is 3: board 2 is due at 1.3 s, board 1 at 1.8 s and board 0
            // at 2.3 s.
            const float expected = 0.8f + 0.5f * static_cast<float>(last - k);
            EXPECT_GE(reached[k], expected - kDt);
            EXPECT_LE(reached[k], expected + 2.5f * kDt);
        }
        // Play starts on board 0 only when the opening is over.
        const float opening = last == 0 ? 0.f : 0.8f + 0.5f * static_cast<float>(last);
        // A single board has no pan, so its play is expected within the first few frames.
        EXPECT_GE(started, opening - kDt);
        EXPECT_LE(started, opening + 3.5f * kDt);
        EXPECT_EQ(boards->m_CurBoard, boards->m_Boards[0]);
        EXPECT_GE(Run([&] { return WaitsForMove(boards->m_Boards[0]); }), 0);
    }
}

// Board 0's row 4 reads P P G P: one swap meets its goal of three purples.
TEST_F(MultiBoardTest, MeetingTheFirstBoardsGoalsPansToTheNextBoardAndPlayGoesOnThere) {
    const std::string first = play::PatternGrid({{{0, 4}, "P"}, {{1, 4}, "P"}, {{3, 4}, "P"}},
                                                "moves 20 0 0\ngoal Purple 3\nnext up\n");
    // Board 1 keeps the goal of 40 reds, so it is still unfinished when the final checks run.
    Play(kStage, {first, Grid("")});
    ASSERT_EQ(boards->m_Boards.size(), 2u) << boards->m_strBuildError;
    AWBoard* board0 = boards->m_Boards[0];
    AWBoard* board1 = boards->m_Boards[1];
    ASSERT_GE(Run([&] { return WaitsForMove(board0); }), 0);

    // The swap turns P P G P into P P P G, which clears exactly the three purples the goal asks
    // for.
    Swap(board0, 2, 4, 3, 4);
    ASSERT_GE(Run([&] { return boards->IsCameraMoving(); }), 0);
    // The play index already points at the next board while the camera is still moving.
    EXPECT_EQ(boards->m_PlayIndex, 1);
    // Run returns the number of frames it took, or a negative value if the condition was never
    // met.
    const int pan = Run([&] { return !boards->IsCameraMoving(); });
    EXPECT_NEAR(static_cast<float>(pan) * kDt, 0.5f, 2 * kDt);
    EXPECT_EQ(boards->m_CurBoard, board1);
    EXPECT_TRUE(Near(boards->m_PlayLayer->getPosition(), {0.f, -D}));

    ASSERT_GE(Run([&] { return WaitsForMove(board1); }), 0);
    EXPECT_EQ(boards->m_PlayIndex, 1);
    EXPECT_EQ(board1->m_MatchState, MatchState::Playing);
    // The stage goes on: board 1's goal is still open, so nothing is cleared.
    Frames(60);
    EXPECT_EQ(boards->m_CurBoard, board1);
    EXPECT_NE(board0->m_MatchState, MatchState::Clear);
    EXPECT_NE(board1->m_MatchState, MatchState::Clear);
}

// Every board's row 4 reads P P G P: one swap meets its goal and play moves to the next board.
TEST_F(MultiBoardTest, EachBoardShowsItsOwnMasksWhenItComesIntoPlay) {
    std::vector<std::string> grids;
    // The first three boards point to the next one, and the fourth ends the chain.
    for (int k = 0; k < 4; ++k)
        grids.push_back(
            play::PatternGrid({{{0, 4}, "P"}, {{1, 4}, "P"}, {{3, 4}, "P"}},
                              std::string("moves 20 0 0\ngoal Purple 3\n") + (k < 3 ? "next up\n" : "")));
    Play(kStage, grids);
    ASSERT_EQ(boards->m_Boards.size(), 4u) << boards->m_strBuildError;
    // A board without a hole mask counts as not shown, so the null case needs no separate check.
    auto shown = [this](size_t k) {
        const AWMask* hole = boards->m_Boards[k]->m_MaskManager->GetMaskHandle(Mask_Type::Hole);
        return hole && hole->m_Clipper->isVisible();
    };
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE("board " + std::to_string(k));
        AWBoard* board = boards->m_Boards[k];
        ASSERT_GE(Run([&] { return WaitsForMove(board); }), 0);
        // Masks of boards already played stay visible. With board 1 in play, boards 0 and 1 show
        // theirs while 2 and 3 do not.
        for (size_t j = 0; j < 4; ++j)
            EXPECT_EQ(shown(j), j <= k) << "masks of board " << j;
        if (k < 3) {
            Swap(board, 2, 4, 3, 4);
            // Waiting for m_CurBoard to change proves the hand-over happened before the next round
            // waits on the new board.
            ASSERT_GE(Run([&] { return boards->m_CurBoard != board; }), 0);
        }
    }
}

}  // namespace
