/*
 * Drives the pause popup on a running stage and checks what it stops, saves, rebuilds and leaves
 * behind. The tests open it through the popup system, the pause button, the back key or the
 * home-key event, then run frames so that animations and delayed work can finish before the state
 * is read. Results are checked where they land: in node jobs and actions, reloaded save data, the
 * audio and ad logs, and the current screen. Much of this state sits in shared instances, so
 * rounds that change it put it back or close what they opened.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/AWGameDefine.h"
#include "app/AWGameManager.h"
#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "eng/actions/Actions.h"
#include "eng/audio/AudioEngine.h"
#include "eng/audio/NullAudioBackend.h"
#include "eng/render/Sprite.h"
#include "eng/widgets/Button.h"
#include "fixtures/board/PlayPopups.h"
#include "platform/AWPlugin_AdMob.h"
#include "sdk/admob/AdMob.h"
#include "services/AWSoundManager.h"
#include "tables/GameData.h"
#include "ui/AWUIGame.h"
#include "ui/AWUISystem.h"

namespace {

class PausePopupTest : public ::testing::Test {
public:
    // Public because the case tables hold functions that reach it through a PausePopupTest
    // reference; a test's derived class may not use a protected member that way.
    PlayPopups p;

protected:
    void SetUp() override {
        ASSERT_TRUE(p.Ready()) << p.stage.world.harness.lastFailure();
        ASSERT_TRUE(p.stage.Start(PlayPopups::Grid()));
    }
    static AWUIGame* Screen() {
        return dynamic_cast<AWUIGame*>(AWUISystem::Instance()->GetHandle(UIState::Game));
    }
    static bool PauseOpen() { return PlayPopups::Popups()->IsOpen(PopupType::InStop); }
    void OpenPause(int param = 0) {
        PlayPopups::Popups()->Open(PopupType::InStop, param);
        // Past the pop-in, so that its buttons take taps.
        p.stage.Frames(20);
    }
    void Continue() {
        PlayPopups::Pause()->ClickCallback_Continue();
        // Lets the closing animation end, so that the popup is really gone when the caller looks
        // or opens it again.
        p.stage.Frames(20);
    }
    // The switch as the save file holds it.
    static int Saved(bool music) {
        // A fresh object loaded from the stored preferences, so a switch changed just in memory
        // would show its old value here.
        GameData disk;
        disk.LoadData_PlayerPrefs();
        return music ? disk.m_nBgmOn : disk.m_nSoundOn;
    }
};

// Jobs and actions on a node; they count only while their node runs.
struct Ticker {
    // The parent owns the node, while the job writes to this Ticker through its captured pointer.
    // The node must therefore be removed before the Ticker goes out of scope.
    explicit Ticker(eng::Node* parent) {
        node = eng::Node::create();
        parent->addChild(node);
        node->schedule([this](float) { ++jobs; }, "sch_test_ticker");
        // 100 points in 10 seconds, long enough that the move is still under way in all the frames
        // the test runs, so a halt can be told from a finished move.
        node->runAction(eng::MoveBy::create(10.f, {100.f, 0.f}));
    }
    float X() const { return node->getPosition().x; }
    eng::Node* node = nullptr;
    int jobs = 0;
};

TEST_F(PausePopupTest, TheStageStandsStillWhileOpenAndGoesOnWhenClosed) {
    const struct {
        const char* name;
        std::function<void(PausePopupTest&)> open;
        std::function<void(PausePopupTest&)> close;
    } cases[] = {
        {"pause button, continue",
         [](PausePopupTest& t) { t.p.stage.world.harness.tapNode(Screen()->m_pPauseButton); },
         [](PausePopupTest&) { PlayPopups::Pause()->ClickCallback_Continue(); }},
        {"back key, back key", [](PausePopupTest&) { AWGameManager::Instance()->BackKey(); },
         [](PausePopupTest&) { AWGameManager::Instance()->BackKey(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One node under the board and one under the game screen, because both have to stop and go
        // on again.
        Ticker board(p.stage.board);
        Ticker screen(Screen());
        p.stage.Frames(2);
        c.open(*this);
        ASSERT_TRUE(PauseOpen());
        EXPECT_FALSE(PlayPopups::Pause()->m_bOverDimmedPopup);
        // Taken before another frame runs: from here on even a single further job or step fails
        // the checks, so the pause may not start late.
        const int boardJobs = board.jobs, screenJobs = screen.jobs;
        const float boardX = board.X(), screenX = screen.X();
        p.stage.Frames(60);
        EXPECT_EQ(board.jobs, boardJobs);
        EXPECT_EQ(screen.jobs, screenJobs);
        EXPECT_EQ(board.X(), boardX);
        EXPECT_EQ(screen.X(), screenX);

        c.close(*this);
        p.stage.Frames(20);
        EXPECT_FALSE(PauseOpen());
        // Growth after closing shows that the same jobs and actions were resumed, not dropped.
        EXPECT_GT(board.jobs, boardJobs);
        EXPECT_GT(screen.jobs, screenJobs);
        EXPECT_GT(board.X(), boardX);
        EXPECT_GT(screen.X(), screenX);
        // Both nodes go before the round ends, since their jobs point at Tickers that end with it.
        board.node->removeFromParentAndCleanup(true);
        screen.node->removeFromParentAndCleanup(true);
    }
}

TEST_F(PausePopupTest, SwitchesShowTheStoredStateFlipAndSave) {
    const struct {
        const char* name;
        bool music;
        int stored;
    } cases[] = {
        {"music on", true, 1},
        {"music off", true, 0},
        {"sound on", false, 1},
        {"sound off", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameData* data = PlayPopups::Data();
        // A reference to the live field: it sets the state before the popup opens and shows the
        // flip after the tap.
        int32_t& field = c.music ? data->m_nBgmOn : data->m_nSoundOn;
        // Must come before OpenPause, because the popup's pictures are compared with this value as
        // soon as it is open.
        field = c.stored;
        OpenPause();
        AWPopupInStop* pause = PlayPopups::Pause();
        eng::Button* button = c.music ? pause->m_pMusicButton : pause->m_pSoundButton;
        eng::Sprite* on = c.music ? pause->m_pMusicOn : pause->m_pSoundOn;
        eng::Sprite* off = c.music ? pause->m_pMusicOff : pause->m_pSoundOff;
        ASSERT_TRUE(button && on && off);
        EXPECT_EQ(on->isVisible(), c.stored == 1);
        EXPECT_EQ(off->isVisible(), c.stored == 0);
        EXPECT_EQ(button->getShownImageName(), c.stored == 1 ? "btn_o_1.png" : "btn_o_2.png");

        ASSERT_TRUE(p.stage.world.harness.tapNode(button));
        // The switch holds 1 or 0, so 1 - 1 = 0 turns it off and 1 - 0 = 1 turns it on.
        const int flipped = 1 - c.stored;
        EXPECT_EQ(field, flipped);
        EXPECT_EQ(Saved(c.music), flipped);
        EXPECT_EQ(on->isVisible(), flipped == 1);
        EXPECT_EQ(button->getShownImageName(), flipped == 1 ? "btn_o_1.png" : "btn_o_2.png");
        // The flip must also reach the sound itself: music is judged by whether its track is
        // playing, effects by the manager's own switch.
        AWSoundManager* sound = AWSoundManager::Instance();
        if (c.music)
            EXPECT_EQ(eng::AudioEngine::instance().getState(sound->GetBGMID()) == eng::AudioState::Playing,
                      flipped == 1);
        else
            EXPECT_EQ(sound->IsEffectOn(), flipped == 1);
        Continue();
    }
}

TEST_F(PausePopupTest, RetryClosesThePopupAndRebuildsTheStageOnceALittleLater) {
    OpenPause();
    AWBoardManager* boards = p.stage.boards;
    PlayPopups::Pause()->ClickCallback_Retry();
    // The rebuild is put off: after 3 frames the goals popup is not open yet, after 3 + 6 = 9 it
    // is.
    p.stage.Frames(3);
    EXPECT_FALSE(PlayPopups::Popups()->IsOpen(PopupType::InMission));
    p.stage.Frames(6);
    // The rebuild opens the goals popup, and the pause popup is gone without a screen fade.
    EXPECT_TRUE(PlayPopups::Popups()->IsOpen(PopupType::InMission));
    p.stage.Frames(20);
    EXPECT_FALSE(PauseOpen());
    EXPECT_FALSE(AWUISystem::Instance()->IsFading());
    EXPECT_EQ(AWUISystem::Instance()->GetCurState(), UIState::Game);
    // Still one board, so the retry replaced the old one and did not add a second.
    ASSERT_EQ(boards->m_Boards.size(), 1u);
    EXPECT_TRUE(boards->m_Boards[0]->m_bBuilt);

    PlayPopups::Popups()->Close_Immediate(PopupType::InMission);
    // A second rebuild would open the goals popup again in this time; its staying closed shows
    // that the retry ran once.
    p.stage.Frames(60);
    EXPECT_FALSE(PlayPopups::Popups()->IsOpen(PopupType::InMission));
}

TEST_F(PausePopupTest, LeavingGoesToTheMapOnceAndTheInterstitialFollowsOnlyPastTheFifthMainStage) {
    // The limit lies between 5 and 6 on the main map. The side set has a progress far beyond it
    // and still gets no interstitial, so the mode counts as well as the number.
    const struct {
        const char* name;
        eCurrentStage_Mode mode;
        int progress;
        bool interstitial;
    } cases[] = {
        {"main map, progress 6", eCurrentStage_Mode::Main, 6, true},
        {"main map, progress 5", eCurrentStage_Mode::Main, 5, false},
        {"side set", eCurrentStage_Mode::Side1, 50, false},
    };
    auto& audio = *eng::AudioEngine::instance().nullBackend();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaving took the stage away in the round before, and the pointer was set to null at its
        // end, so a new stage is started.
        if (!p.stage.board) {
            ASSERT_TRUE(p.stage.Start(PlayPopups::Grid()));
        }
        AWBoardManager* boards = p.stage.boards;
        boards->m_StageMode = c.mode;
        PlayPopups::Data()->m_nProgress[0] = c.progress;
        OpenPause();
        // Cleared after opening, so that just the sounds of leaving are counted.
        audio.clearLog();
        AWPopupInStop* pause = PlayPopups::Pause();
        pause->ClickCallback_Exit();
        // A second tap while the popup is leaving must do nothing, which the single click sound in
        // the log shows.
        pause->ClickCallback_Exit();
        int clicks = 0;
        for (const std::string& line : audio.log())
            clicks += line.find("button_click") != std::string::npos ? 1 : 0;
        EXPECT_EQ(clicks, 1);
        EXPECT_FALSE(PauseOpen());
        EXPECT_EQ(AWPlugin_AdMob::Instance()->m_bInterstitialPending, c.interstitial);
        EXPECT_TRUE(AWUISystem::Instance()->m_bLeaveGame);
        // The change of screen takes a number of frames; Run goes on until the map is current and
        // the fade is over, and a result of 0 or more means that this happened.
        EXPECT_GE(p.stage.Run([] {
            const AWUISystem* screens = AWUISystem::Instance();
            return screens->GetCurState() == UIState::MainMenu && !screens->IsFading();
        }),
                  0);
        EXPECT_EQ(boards->getParent(), nullptr);
        // Mode and pending interstitial live in shared instances and would otherwise decide the
        // next round too.
        boards->m_StageMode = eCurrentStage_Mode::Main;
        AWPlugin_AdMob::Instance()->m_bInterstitialPending = false;
        p.stage.board = nullptr;
    }
}

TEST_F(PausePopupTest, TheBannerComesBackAfterContinueOnly) {
    const struct {
        const char* name;
        void (*close)();
        bool banner;
    } cases[] = {
        {"continue", [] { PlayPopups::Pause()->ClickCallback_Continue(); }, true},
        {"back key", [] { AWGameManager::Instance()->BackKey(); }, false},
        {"retry", [] { PlayPopups::Pause()->ClickCallback_Retry(); }, false},
    };
    // A progress from which the banner shows on the main map.
    PlayPopups::Data()->m_nProgress[0] = AWGameDefine::Instance()->m_nBannerStage;
    // Availability is set for the whole SDK and not for this fixture, so it is taken back at the
    // end of the test.
    sdk::admob::setAvailable(AWPlugin_AdMob::kBanner, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPause();
        // Emptied while the popup is open, so that a banner shown earlier is not taken for one
        // shown by the close.
        sdk::admob::log().clear();
        c.close();
        p.stage.Frames(30);
        EXPECT_FALSE(PauseOpen());
        bool shown = false;
        // The whole line has to match, so a request or hide entry that names the same banner does
        // not count.
        for (const std::string& line : sdk::admob::log().lines())
            shown = shown || line == std::string("show ") + AWPlugin_AdMob::kBanner;
        EXPECT_EQ(shown, c.banner);
    }
    sdk::admob::setAvailable(AWPlugin_AdMob::kBanner, false);
}

TEST_F(PausePopupTest, GoingToTheBackgroundPausesOverTheSpotlightAndTheTutorialWith1000) {
    const struct {
        const char* name;
        PopupType open;  // None: no popup open
        bool opens;
        bool overDimmed;
    } cases[] = {
        {"no popup", PopupType::None, true, false},
        {"booster spotlight", PopupType::InItemFire, true, true},
        {"tutorial step", PopupType::InTutorial, true, true},
        {"another popup", PopupType::InShop, false, false},
    };
    AWPopupSystem* popups = PlayPopups::Popups();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The popup already open decides the result: the spotlight and the tutorial step let the
        // pause open over them, while the shop keeps it shut.
        if (c.open != PopupType::None) popups->Open(c.open, 0);
        p.stage.Frames(2);
        p.stage.boards->Event_HomeKey();
        ASSERT_EQ(PauseOpen(), c.opens);
        if (c.opens) {
            EXPECT_EQ(PlayPopups::Pause()->m_bOverDimmedPopup, c.overDimmed);
            p.stage.Frames(20);
            // The popup underneath is hidden while the pause is up but stays open; continuing has
            // to show it again.
            if (c.open != PopupType::None) {
                EXPECT_FALSE(popups->Get(c.open)->isVisible());
            }
            Continue();
            EXPECT_FALSE(PauseOpen());
            // Over a popup that dims the board itself, the shared dim background goes anyway.
            EXPECT_EQ(popups->IsShownAlphaBG(), false);
            if (c.open != PopupType::None) {
                EXPECT_TRUE(popups->IsOpen(c.open));
                EXPECT_TRUE(popups->Get(c.open)->isVisible());
            }
        }
        // The popup underneath, or the shop that kept the pause shut, is still open here and would
        // change what the next round finds.
        popups->CloseAll();
        p.stage.Frames(30);
    }
}

}  // namespace
