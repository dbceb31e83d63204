#include <gtest/gtest.h>

#include <string>

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "fixtures/board/PlaySupport.h"
#include "fixtures/board/PopupsQuiet.h"
#include "fixtures/board/StageRun.h"
#include "popups/ingame/AWPopupInClearStage.h"
#include "ui/AWPopupSystem.h"

namespace {

constexpr int kStage = 7;

// Row 4 reads P P G P: swapping (2,4) with (3,4) meets the goal of three purples.
class ClearBannerTest : public StageRunTest {
protected:
    AWBoard* board = nullptr;

    // Plays the stage to its clear and runs until the banner opens; the frames that took.
    void ClearUntilBanner() {
        Play(kStage, {play::PatternGrid({{{0, 4}, "P"}, {{1, 4}, "P"}, {{3, 4}, "P"}},
                                        "moves 4 0 0\ngoal Purple 3\n")});
        ASSERT_EQ(boards->m_Boards.size(), 1u) << boards->m_strBuildError;
        board = boards->m_Boards[0];
        ASSERT_GE(Run([&] { return WaitsForMove(board) && NoPopupTakesTouches(); }), 0);
        Swap(board, 2, 4, 3, 4);
        ASSERT_GE(Run([&] { return board->m_MatchState == MatchState::Clear; }), 0);
        ASSERT_GE(Run([] { return AWPopupSystem::Instance()->IsOpen(PopupType::InClearStage); }, 120), 0);
    }
};

TEST_F(ClearBannerTest, BonusTimeStartsWhenTheJumpEndsAndNotBefore) {
    ClearUntilBanner();
    ASSERT_FALSE(HasFatalFailure());
    const int frames = Run([&] { return board->m_MatchState != MatchState::Clear; }, 200);
    ASSERT_GE(frames, 0) << "bonus time never started";
    const float seconds = static_cast<float>(frames) * kDt;
    // The frame the popup opened on and the one its action starts on.
    EXPECT_GE(seconds, AWPopupInClearStage::kJumpTime - kDt / 2);
    EXPECT_LE(seconds, AWPopupInClearStage::kJumpTime + 2.5f * kDt);
    EXPECT_EQ(board->m_MatchState, MatchState::BonusTime);
    // It stays open, empty, until the result closes it.
    EXPECT_TRUE(AWPopupSystem::Instance()->IsOpen(PopupType::InClearStage));
}

// A stage rebuilt while the banner jumps must not be pushed into bonus time.
TEST_F(ClearBannerTest, ABoardThatLeftItsClearIsLeftAlone) {
    ClearUntilBanner();
    ASSERT_FALSE(HasFatalFailure());
    board->m_MatchState = MatchState::Playing;
    Frames(static_cast<int>(AWPopupInClearStage::kJumpTime / kDt) + 10);
    EXPECT_EQ(board->m_MatchState, MatchState::Playing);
}

TEST(ClearBannerStartTest, TheBannerStartsJustBelowTheScreenWhateverItsHeight) {
    struct Case {
        float visibleHeight, pictureHeight, startY;
    };
    const Case cases[] = {{1136.f, 200.f, -668.f}, {1400.f, 200.f, -800.f}, {1136.f, 0.f, -568.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.visibleHeight) + " / " + std::to_string(c.pictureHeight));
        EXPECT_FLOAT_EQ(AWPopupInClearStage::StartY(c.visibleHeight, c.pictureHeight), c.startY);
    }
}

}  // namespace
