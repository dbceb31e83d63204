/*
 * Tests the popup that shows a stage's goals before play, from its contents to the moment play
 * begins. Play supplies the boards, enters the stage and waits for the popup, and each test then
 * reads its entries or closes it in some way. The board starts after the popup and its dim
 * background have gone, and a pause laid over them holds the start back. The timing tests count
 * frames of 1/60 second and allow a few frames either way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AWGameManager.h"
#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "eng/text/Label.h"
#include "fixtures/board/PlayPopups.h"
#include "services/AWFontSystem.h"
#include "tables/AWCSVSystem.h"
#include "tables/AWTableManager.h"
#include "ui/AWUISystem.h"

namespace {

constexpr int kStage = StageInPlay::kStage;

class GoalsPopupTest : public ::testing::Test {
protected:
    PlayPopups p;
    void SetUp() override { ASSERT_TRUE(p.Ready()) << p.stage.world.harness.lastFailure(); }

    // Builds the stage from grids (board 0 first) and waits for the goals popup.
    AWBoardManager* Play(const std::vector<std::string>& goals, int missionType = 0) {
        std::vector<std::string> grids;
        for (const std::string& g : goals)
            grids.push_back(PlayPopups::Grid(g));
        p.stage.world.Provide(kStage, {grids.begin(), grids.end()});
        // The records exist once Provide has run and must be changed before the stage is entered
        // below, because the popup takes its title from the mission type.
        for (auto& [key, record] : AWTableManager::Instance()->m_Cache) {
            record->isOrderNMission = true;
            record->missionType = missionType;
        }
        AWBoardManager* boards = p.stage.world.Play(kStage);
        // A negative result means that the popup did not open within 300 frames; the caller then
        // gets null and has to check for it.
        if (p.stage.Run([] { return GoalsOpen(); }, 300) < 0) return nullptr;
        return boards;
    }
    static bool GoalsOpen() { return PlayPopups::Popups()->IsOpen(PopupType::InMission); }
    // The first board's m_bBuilt turns false when play begins, and the tests use that as the sign
    // of the start. There must be at least one board.
    static bool Started(const AWBoardManager* boards) { return !boards->m_Boards[0]->m_bBuilt; }
    // An entry without a label becomes "?", so the list keeps its length and the comparison fails
    // at the right place.
    static std::vector<std::string> Counts() {
        std::vector<std::string> counts;
        for (const auto& entry : PlayPopups::Goals()->m_Entries)
            counts.push_back(entry.count ? entry.count->getString() : "?");
        return counts;
    }
};

TEST_F(GoalsPopupTest, ListsTheGoalsMergedByKindOverTheBoardsInARowOnThePanel) {
    const struct {
        const char* name;
        std::vector<std::string> boards;
        std::vector<std::string> counts;
    } cases[] = {
        {"two boards of red", {"goal Red 20\nnext up\n", "goal Red 10\n"}, {"30"}},
        {"kinds in first-seen order",
         {"goal Red 5\ngoal Yellow 3\nnext up\n", "goal Yellow 2\ngoal Blue 4\n"},
         {"5", "5", "4"}},
        {"five kinds",
         {"goal Red 1\ngoal Yellow 2\ngoal Green 3\ngoal Blue 4\ngoal Purple 1200\n"},
         {"1", "2", "3", "4", "1200"}},
        {"no goals", {""}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Play(c.boards), nullptr);
        EXPECT_EQ(Counts(), c.counts);
        const AWPopupInMission* goals = PlayPopups::Goals();
        const float width = goals->m_pPanel->getContentSize().width;
        const int n = static_cast<int>(c.counts.size());
        // Entries stand 100 apart, centred on the panel and shifted right by 22. For three entries
        // 50 - 150 gives -100, so they lie at -100, 0 and 100 from that shifted middle. The cast
        // drops any fraction before the steps are added.
        const int first = static_cast<int>(50.f - 50.f * static_cast<float>(n) + width / 2.f + 22.f);
        for (int i = 0; i < n; ++i) {
            const auto& entry = goals->m_Entries[static_cast<size_t>(i)];
            EXPECT_EQ(entry.node->getParent(), goals->m_pPanel);
            EXPECT_FLOAT_EQ(entry.node->getPosition().x, static_cast<float>(first + 100 * i));
            EXPECT_NE(entry.sprite, nullptr);
        }
        PlayPopups::Popups()->Close_Immediate(PopupType::InMission);
        // An immediate close must also empty the entry list; otherwise the next stage's goals
        // would join the old ones.
        EXPECT_TRUE(goals->m_Entries.empty());
        p.stage.Frames(30);
    }
}

TEST_F(GoalsPopupTest, AJamGoalShowsAHundredPercent) {
    AWPopupInMission* goals = PlayPopups::Goals();
    // The count of 7 passed in does not appear: with the third argument true the label is a fixed
    // percentage.
    const AWPopupInMission::stNode entry = goals->CreateNode("", 7, true, "");
    ASSERT_NE(entry.count, nullptr);
    EXPECT_EQ(entry.count->getString(), "100%");
}

TEST_F(GoalsPopupTest, TheTitleNamesTheFirstBoardsGoalFamilyWithinTheWidthLimit) {
    const struct {
        int missionType;
        // The text row expected for the mission type. Types without a title of their own, here 14
        // and -1, fall back to row 0.
        int row;
    } cases[] = {{0, 10}, {4, 12}, {6, 139}, {13, 22}, {14, 0}, {-1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missionType);
        ASSERT_NE(Play({"goal Red 3\n"}, c.missionType), nullptr);
        const eng::Label* title = PlayPopups::Goals()->m_pTitle;
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getString(),
                  AWCSVSystem::Instance()->getValue(eCSV_DataType::BasicText, c.row,
                                                    AWFontSystem::Instance()->m_strColumn));
        // The label's own width is multiplied by its scale, so a long title may be shrunk to fit.
        // The half unit absorbs rounding.
        EXPECT_LE(title->getContentSize().width * title->getScale(), AWPopupInMission::kTitleMaxWidth + 0.5f);
        PlayPopups::Popups()->Close_Immediate(PopupType::InMission);
        p.stage.Frames(30);
    }
}

TEST_F(GoalsPopupTest, PlayStartsOnceTheDimBackgroundHasGoneHoweverThePopupCloses) {
    constexpr float kDt = 1.f / 60.f;
    const struct {
        const char* name;
        // Run once, half a second after the popup opened.
        void (*act)(PlayPopups&);
        float closedBy;  // seconds after the popup opened
        // The back key's delayed close starts play at once; the popup leaves the stack 0.2 s later.
        float startsBefore;
    } cases[] = {
        {"the panel's own time", [](PlayPopups&) {}, 3.4f, 0.f},
        {"a tap on the dim background",
         [](PlayPopups& popups) {
             popups.stage.world.harness.tap({320.f, 200.f});
         },
         0.7f, 0.f},
        {"the back key", [](PlayPopups&) { AWGameManager::Instance()->BackKey(); }, 0.7f,
         AWPopupSystem::kDelayedClose},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AWBoardManager* boards = Play({"goal Red 30\n"});
        ASSERT_NE(boards, nullptr);
        // The value -1 means not seen yet, so closed and started each keep the first frame on
        // which their event was noticed.
        int frame = 0, closed = -1, started = -1;
        p.stage.Run(
            [&] {
                // Frame 30 is half a second at 60 frames a second.
                if (frame == 30) c.act(p);
                if (closed < 0 && !GoalsOpen()) closed = frame;
                if (started < 0 && Started(boards)) started = frame;
                ++frame;
                // Waits for both events, since with the back key the start comes before the close.
                return started >= 0 && closed >= 0;
            },
            600);
        ASSERT_GE(closed, 0);
        ASSERT_GE(started, 0);
        // Together the two limits give a window. For a close expected by 0.7 s it runs from about
        // 0.13 s to 0.77 s; for the panel's own time of 3.4 s it runs from about 2.83 s to 3.47 s.
        EXPECT_LE(static_cast<float>(closed) * kDt, c.closedBy + 4 * kDt);
        EXPECT_GE(static_cast<float>(closed) * kDt, c.closedBy - 1.f / 2.f - 4 * kDt);
        // Play waits for the dim background, which fades after the close.
        EXPECT_GE(static_cast<float>(started - closed) * kDt, -c.startsBefore - 2 * kDt);
        EXPECT_LE(static_cast<float>(started - closed) * kDt, AWPopupSystem::kBgFade + 6 * kDt);
        // Being started is not enough: the board must also come to rest in its waiting step before
        // the tap below means anything.
        EXPECT_GE(p.stage.Run([&] {
            const AWBoard* board = boards->m_Boards[0];
            return board->m_MatchState == MatchState::Playing && board->m_StepType == StepType::Wait;
        }),
                  0);
        // A later tap does not bring the popup back.
        p.stage.world.harness.tap({320.f, 200.f});
        p.stage.Frames(30);
        EXPECT_FALSE(GoalsOpen());
    }
}

TEST_F(GoalsPopupTest, APauseOverThePopupStillLetsPlayStartAfterContinue) {
    AWBoardManager* boards = Play({"goal Red 30\n"});
    ASSERT_NE(boards, nullptr);
    PlayPopups::Popups()->Open(PopupType::InStop, 0);
    // The goals panel runs out its time under the pause.
    p.stage.Frames(300);
    EXPECT_FALSE(GoalsOpen());
    EXPECT_FALSE(Started(boards));
    PlayPopups::Pause()->ClickCallback_Continue();
    // The start that was held back has to follow within 120 frames of the pause ending.
    EXPECT_GE(p.stage.Run([&] { return Started(boards); }, 120), 0);
}

// The map may open popups of its own; the goals popup is not left among them.
TEST_F(GoalsPopupTest, LeavingFromAPauseOverThePopupDoesNotKeepItOverTheMap) {
    AWBoardManager* boards = Play({"goal Red 30\n"});
    ASSERT_NE(boards, nullptr);
    PlayPopups::Popups()->Open(PopupType::InStop, 0);
    // A third of a second, so the goals popup is still within its own time when the exit is
    // pressed.
    p.stage.Frames(20);
    PlayPopups::Pause()->ClickCallback_Exit();
    ASSERT_GE(p.stage.Run([] {
        const AWUISystem* screens = AWUISystem::Instance();
        // The map state alone is not enough; the fade must be over too, so that the change of
        // screen is complete before the check.
        return screens->GetCurState() == UIState::MainMenu && !screens->IsFading();
    }),
              0);
    p.stage.Frames(300);
    EXPECT_FALSE(GoalsOpen());
    EXPECT_EQ(AWUISystem::Instance()->GetCurState(), UIState::MainMenu);
}

}  // namespace
