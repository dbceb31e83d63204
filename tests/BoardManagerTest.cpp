/*
 * Drives the board manager through whole stage changes: moving on to the next stage, retrying with
 * boosters, pausing the opening pan and looking up the pacing row of a stage. The first three run
 * a real stage through StageRunTest, whose Run steps frames until a condition holds and gives a
 * negative number if it never does. State is shared through the singletons, so each case sets the
 * stage, stock or flags it depends on before it acts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AWGameDefine.h"
#include "app/AWGameManager.h"
#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWCell.h"
#include "fixtures/board/PlaySupport.h"
#include "fixtures/board/StageRun.h"
#include "pieces/AWSpecialBlocks.h"
#include "tables/GameData.h"
#include "ui/AWUISystem.h"

namespace {

constexpr int kStage = 7;

class BoardManagerTest : public StageRunTest {
protected:
    GameData* Data() { return AWGameManager::Instance()->m_pGameData; }
};

TEST_F(BoardManagerTest, NextStageBuildsTheNextOfTheSetOrGoesBackToTheMapAtItsEnd) {
    struct Case {
        const char* name;
        eCurrentStage_Mode mode;
        int from;  // relative to the set's last stage when negative or zero
        bool built;
    };
    const Case cases[] = {
        {"the next stage of the main map", eCurrentStage_Mode::Main, 7, true},
        {"after the last stage of a side set", eCurrentStage_Mode::Side1, 0, false},
        {"after the last stage of the main map", eCurrentStage_Mode::Main, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int mode = static_cast<int>(c.mode);
        // A positive number is the stage itself; otherwise it counts back from the end of the set.
        // With a base of 100 and 20 stages, 0 means stage 120 and -1 would mean 119.
        const int from = c.from > 0 ? c.from
                                    : AWGameDefine::StageBase(c.mode) +
                                          AWGameDefine::Instance()->m_nStageCount[mode] + c.from;
        AWGameManager* game = AWGameManager::Instance();
        game->SetStage(from, false, c.mode);
        game->Force_Change(from);
        boards = AWBoardManager::Instance();
        ASSERT_FALSE(boards->m_Boards.empty()) << boards->m_strBuildError;
        // The change of stage has to finish fading before the next one is asked for.
        ASSERT_GE(Run([&] { return !AWUISystem::GetPtr()->IsFading(); }), 0);

        EXPECT_EQ(boards->Next_Stage(), c.built);
        EXPECT_EQ(boards->m_bStageSetEnd, !c.built);
        // At the end of a set the stage number stays on the last stage, though the boards are
        // gone.
        EXPECT_EQ(boards->m_StageNo, c.built ? from + 1 : from);
        EXPECT_EQ(boards->m_Boards.empty(), !c.built);
        EXPECT_EQ(boards->m_CurBoard == nullptr, !c.built);
        // Without a stage, play goes back to the map.
        ASSERT_GE(Run([&] { return !AWUISystem::GetPtr()->IsFading(); }), 0);
        EXPECT_EQ(AWUISystem::GetPtr()->GetCurState(), c.built ? UIState::Game : UIState::MainMenu);
    }
}

TEST_F(BoardManagerTest, RetryBoostersLeaveTheStockOnlyWhenPlaced) {
    struct Case {
        const char* name;
        bool full;  // a board of plain pieces, else one without any piece
        std::vector<bool> picked;
        std::vector<int> placed;  // bombs, Line_C, rainbows
    };
    const Case cases[] = {
        {"a bomb and a rainbow", true, {true, false, true}, {1, 0, 1}},
        {"all three", true, {true, true, true}, {1, 1, 1}},
        {"nothing to place them on", false, {true, true, true}, {0, 0, 0}},
    };
    // Floor without pieces, and no spawning that could fill it before the boosters are placed.
    std::string empty = "spawn none\ncells\n";
    for (int y = 0; y < 9; ++y)
        empty += "_ _ _ _ _ _ _ _ _\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play(kStage, {c.full ? play::PatternGrid() : empty});
        ASSERT_EQ(boards->m_Boards.size(), 1u) << boards->m_strBuildError;
        // The retry boosters are entries 3 to 5, in the order of m_bBoostItem; entries 0 to 2 have
        // to come through untouched. With a bomb and a rainbow placed, the stock ends as 5, 5, 5,
        // 2, 3, 2.
        Data()->m_vecItem = {5, 5, 5, 3, 3, 3};
        for (int i = 0; i < 3; ++i)
            boards->m_bBoostItem[i] = c.picked[static_cast<size_t>(i)];

        boards->Retry_Stage();
        ASSERT_EQ(boards->m_Boards.size(), 1u) << boards->m_strBuildError;
        std::vector<int> placed(3, 0);
        // Reads the boards again, as the retry has rebuilt them. A cell without a piece counts as
        // none, because dynamic_cast of a null pointer gives null.
        for (const AWCell* cell : boards->m_Boards[0]->m_Cells) {
            placed[0] += dynamic_cast<const AWBombBlock*>(cell->m_Item) ? 1 : 0;
            placed[1] += dynamic_cast<const AWLineCBlock*>(cell->m_Item) ? 1 : 0;
            placed[2] += dynamic_cast<const AWRainbowBlock*>(cell->m_Item) ? 1 : 0;
        }
        EXPECT_EQ(placed, c.placed);
        EXPECT_EQ(Data()->m_vecItem,
                  (std::vector<int>{5, 5, 5, 3 - c.placed[0], 3 - c.placed[1], 3 - c.placed[2]}));
        // The picks are used up by the retry even when no booster found a place, so they can't
        // carry over to a later one.
        for (bool flag : boards->m_bBoostItem)
            EXPECT_FALSE(flag);
    }
}

TEST_F(BoardManagerTest, PauseHoldsTheOpeningPanUntilResumed) {
    const std::string grid = play::PatternGrid({}, "goal Red 40\nnext up\n");
    Play(kStage, {grid, play::PatternGrid({}, "goal Red 40\n")});
    ASSERT_EQ(boards->m_Boards.size(), 2u) << boards->m_strBuildError;
    Frames(60);
    boards->SetPause(true);
    const eng::Vec2 held = boards->m_PlayLayer->getPosition();
    Frames(180);
    EXPECT_EQ(boards->m_PlayLayer->getPosition().y, held.y);
    // Shows that the pause caught the pan midway; after a finished pan the position would hold
    // still without any pause.
    EXPECT_TRUE(boards->IsCameraMoving());
    boards->SetPause(false);
    EXPECT_GE(Run([&] { return WaitsForMove(boards->m_Boards[0]); }), 0);
    EXPECT_EQ(boards->m_PlayLayer->getPosition().y, 0.f);
}

TEST_F(BoardManagerTest, ThePacingRowIsTheLastWhoseRangeHoldsTheStage) {
    struct Case {
        int stage;
        int from;  // 0: no row
    };
    // The pairs sit on the edges of the ranges: 39 still belongs to the row from 20 and 40 opens
    // the next, while 3000 is the last stage with a row. Stage 0 and those past 3000 get null,
    // which the check reads as 0.
    const Case cases[] = {{1, 1},     {5, 1},      {6, 6},    {39, 20},   {40, 40},
                          {299, 100}, {3000, 300}, {3001, 0}, {10001, 0}, {0, 0}};
    const AWBoardManager* manager = AWBoardManager::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage));
        const AWBoardManager::stIntersAds* row = manager->GetIntersAds(c.stage);
        EXPECT_EQ(row ? row->nStageFrom : 0, c.from);
    }
}

}  // namespace
