#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWMission.h"
#include "eng/widgets/Button.h"
#include "fixtures/board/MixedPopups.h"
#include "fixtures/board/StageInPlay.h"
#include "popups/ingame/AWPopupInClear.h"
#include "popups/ingame/AWPopupInClearStage.h"
#include "popups/ingame/AWPopupInContinue.h"
#include "popups/ingame/AWPopupInGameState.h"
#include "popups/ingame/AWPopupInMission.h"
#include "popups/ingame/AWPopupInNoMatch.h"
#include "popups/ingame/AWPopupInOver.h"
#include "popups/ingame/AWPopupInStop.h"
#include "popups/ingame/AWPopupInTutorial.h"
#include "ui/AWUIGame.h"
#include "ui/AWUISystem.h"

namespace {

using Popups = MixedPopups<
    true, RealPopup<PopupType::InClear, AWPopupInClear>, RealPopup<PopupType::InContinue, AWPopupInContinue>,
    RealPopup<PopupType::InGameState, AWPopupInGameState>, RealPopup<PopupType::InOver, AWPopupInOver>,
    RealPopup<PopupType::InStop, AWPopupInStop>, RealPopup<PopupType::InTutorial, AWPopupInTutorial>,
    RealPopup<PopupType::InMission, AWPopupInMission>,
    RealPopup<PopupType::InClearStage, AWPopupInClearStage>,
    RealPopup<PopupType::InNoMatch, AWPopupInNoMatch>>;

AWPopupSystem* System() { return AWPopupSystem::Instance(); }
AWUISystem* Screens() { return AWUISystem::GetPtr(); }
AWBoard* Board() { return AWBoardManager::Instance()->m_CurBoard; }
AWUIGame* Hud() { return dynamic_cast<AWUIGame*>(Screens()->GetHandle(UIState::Game)); }

// Where the stage is once the key has acted and things have settled.
enum class After {
    Playing,    // the popup closed and the board takes moves
    Failed,     // the stage-failed popup is up
    ToMap,      // the stage is left for the stage map
    StaysOpen,  // the key did nothing: the popup is still up
};

// The board lost with no move left and its end delay run: the continue offer is up.
void LoseWithoutMoves(StageInPlay& stage) {
    Board()->m_Mission->MissionFailReason = AWMission::kFailMoves;
    Board()->m_FirstBoard->m_TableStage->limit_Move = 0;
    Board()->SetMatchState(MatchState::Over);
    stage.Frames(40);
}

// The board lost with moves left but none that matches: the no-match notice is up.
void LoseWithoutAMatch(StageInPlay& stage) {
    Board()->m_Mission->MissionFailReason = AWMission::kFailNoMove;
    Board()->m_FirstBoard->m_TableStage->limit_Move = 3;
    Board()->SetMatchState(MatchState::Over);
    stage.Frames(40);
}

// Goals met: the game buttons are off, as after a clear.
void GoalsMet(StageInPlay&) { Hud()->setTouchEnabled_Buttons(false); }

TEST(BackKeyPopups, EveryInGamePopupEndsInPlayInItsOwnWayOutOrStays) {
    const struct {
        const char* name;
        PopupType top;
        // Brings the stage to the state in which the popup shows; null: a stage in play.
        void (*setUp)(StageInPlay&);
        bool openIt;  // the test opens the popup itself (else setUp did)
        After after;
    } cases[] = {
        {"pause", PopupType::InStop, nullptr, true, After::Playing},
        {"stage-start goals", PopupType::InMission, nullptr, true, After::Playing},
        {"game state", PopupType::InGameState, nullptr, true, After::Playing},
        {"continue offer: declined", PopupType::InContinue, &LoseWithoutMoves, false, After::Failed},
        {"no-match notice: its way out", PopupType::InNoMatch, &LoseWithoutAMatch, false, After::Failed},
        {"stage failed: its leave button", PopupType::InOver,
         [](StageInPlay& stage) {
             Board()->m_Mission->MissionFailReason = AWMission::kFailNone;
             Board()->SetMatchState(MatchState::Over);
             stage.Frames(40);
             System()->Close_Immediate(PopupType::InContinue);
             System()->Open(PopupType::InOver, 0);
             stage.Frames(90);
         },
         false, After::ToMap},
        {"result, goals met", PopupType::InClear, &GoalsMet, true, After::ToMap},
        {"clear banner, goals met", PopupType::InClearStage, &GoalsMet, true, After::StaysOpen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StageInPlay stage;
        ASSERT_TRUE(stage.Ready());
        Popups table(true);
        ASSERT_TRUE(stage.Start(play::PatternGrid({}, "moves 20 0 0\ngoal Red 50\n")));
        if (c.setUp) c.setUp(stage);
        if (c.openIt) System()->Open(c.top, 0);
        stage.Frames(30);
        ASSERT_TRUE(System()->IsOpen(c.top));

        stage.world.harness.backKey();
        stage.Frames(120);
        switch (c.after) {
            case After::Playing:
                EXPECT_FALSE(System()->IsOpen());
                EXPECT_EQ(Board()->m_MatchState, MatchState::Playing);
                break;
            case After::Failed:
                EXPECT_TRUE(System()->IsOpen(PopupType::InOver));
                EXPECT_FALSE(System()->IsOpen(c.top));
                break;
            case After::ToMap:
                EXPECT_TRUE(Screens()->IsFading() || Screens()->GetCurState() == UIState::MainMenu);
                break;
            case After::StaysOpen:
                EXPECT_TRUE(System()->IsOpen(c.top));
                break;
        }
        // Never a finished board on screen with nothing to end it.
        const bool ended = Screens()->GetCurState() == UIState::Game && Board() &&
                           Board()->m_MatchState == MatchState::Over && !System()->IsOpen();
        EXPECT_FALSE(ended && !Screens()->IsFading());
    }
}

// The pause popup over a stage that has ended offers no way to go on with it.
TEST(BackKeyPopups, ThePausePopupOffersContinueOnlyWhileTheStageIsInPlay) {
    for (const bool over : {false, true}) {
        SCOPED_TRACE(over ? "stage over" : "in play");
        StageInPlay stage;
        ASSERT_TRUE(stage.Ready());
        Popups table(true);
        ASSERT_TRUE(stage.Start(play::PatternGrid({}, "moves 20 0 0\ngoal Red 50\n")));
        // A finished board with nothing over it, however it came to be.
        if (over) Board()->m_MatchState = MatchState::Over;
        stage.world.harness.backKey();
        stage.Frames(30);
        ASSERT_TRUE(System()->IsOpen(PopupType::InStop));
        auto* pause = dynamic_cast<AWPopupInStop*>(System()->Get(PopupType::InStop));
        ASSERT_NE(pause, nullptr);
        const eng::Widget* go = nullptr;
        for (const AWUIControls::Control& control : pause->Controls().All())
            if (control.id == "popup-9/continue") go = control.widget;
        ASSERT_NE(go, nullptr);
        const bool offered = go->isVisible() && go->isTouchEnabled();
        EXPECT_EQ(offered, !over);
    }
}

}  // namespace
