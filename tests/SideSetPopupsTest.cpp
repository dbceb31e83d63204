/*
 * Opens the side-set map in a simulated lobby and checks what its fifteen nodes show, how a stage
 * starts from them and how the player gets back. The saved progress and the stage counts are
 * written first and the popup is opened after, because the nodes are decided for the set it is
 * opened with. Results are read both from the popup's objects and from the UI dump, which lists
 * what a player could see. Taps and drags go through the harness at dumped positions, so hidden or
 * covered items matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AWGameManager.h"
#include "board/AWBoardManager.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "fixtures/startup/LobbyGame.h"
#include "popups/lobby/AWItemNodeStage.h"
#include "popups/lobby/AWPopupHealingMap.h"
#include "services/AWFontSystem.h"
#include "tables/AWCSVSystem.h"

namespace {

// The cast is unchecked and the popup comes from the running popup system, so a LobbyGame must be
// alive and ready before this is called.
AWPopupHealingMap* SideSetMap() {
    return static_cast<AWPopupHealingMap*>(AWPopupSystem::Instance()->Get(PopupType::HealingMap));
}

// The fifteen nodes as one word each: L locked, C cleared, N current (now), - hidden.
std::string States() {
    // Visibility is tested first, so a hidden node gives '-' whatever state it holds. A state that
    // is neither Locked nor Current reads as C.
    std::string out;
    for (const AWItemNodeStage* node : SideSetMap()->GetStageNodes()) {
        if (!node->isVisible()) {
            out += '-';
            continue;
        }
        const int s = node->GetState();
        out += s == AWItemNodeStage::Locked ? 'L' : s == AWItemNodeStage::Current ? 'N' : 'C';
    }
    return out;
}

}  // namespace

TEST(SideSetPopupsTest, TheMapShowsItsSetAgainstThatSetsOwnProgress) {
    struct Case {
        const char* name;
        int category;  // the chooser's index: set category + 1
        int progress;
        int stagesInSet;
        const char* states;
    };
    // Progress is the id of the open stage: 10203 is the third stage of category 2, which gives
    // two C, one N and twelve L. In category 1 the last id is 10115, so 10116 leaves no current
    // node. With twelve stages and progress 10205 the word is four C, one N, seven L and three
    // hidden.
    const Case cases[] = {
        {"third stage open", 2, 10203, 15, "CCNLLLLLLLLLLLL"},
        {"fresh set", 0, 10001, 15, "NLLLLLLLLLLLLLL"},
        {"last stage open", 4, 10415, 15, "CCCCCCCCCCCCCCN"},
        // Progress past the set's end shows every stage cleared.
        {"set finished", 1, 10116, 15, "CCCCCCCCCCCCCCC"},
        {"progress far past the set", 3, 10399, 15, "CCCCCCCCCCCCCCC"},
        // A set with fewer stages shows only those it has.
        {"twelve stages", 2, 10205, 12, "CCCCNLLLLLLL---"},
        {"no stages", 2, 10201, 0, "---------------"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game for each case, so progress written for one set does not reach the next case.
        LobbyGame game;
        ASSERT_TRUE(game.Ready());
        // The popup is opened with the category, while progress, stage counts and GetMode use the
        // mode, one higher: category 2 is mode 3.
        const int mode = c.category + 1;
        game.Data()->m_nProgress[mode] = c.progress;
        AWCSVSystem::Instance()->m_nStageCount[mode] = c.stagesInSet;
        game.Open(PopupType::HealingMap, c.category);
        EXPECT_EQ(static_cast<int>(SideSetMap()->GetMode()), mode);
        EXPECT_EQ(States(), c.states);
        EXPECT_EQ(game.Listed("popup-24/stage-15"), false) << "the last row starts below the view";
        if (c.stagesInSet > 0) {
            EXPECT_TRUE(game.Listed("popup-24/stage-1"));
        } else {
            EXPECT_FALSE(game.Listed("popup-24/stage-1"));
        }
    }
}

TEST(SideSetPopupsTest, NodesShowTheirIndexStarsGoldBoxAndGoalAsTheDumpSays) {
    LobbyGame game;
    ASSERT_TRUE(game.Ready());
    GameData* data = game.Data();
    // Stages 1 to 5 are cleared, 6 is current and 7 onwards are locked. The star and box records
    // are keyed by full stage id and must be in place before the map opens.
    data->m_nProgress[3] = 10206;
    data->SSD_GetData(10201)->m_nStar = 3;
    data->SSD_GetData(10202)->m_nStar = 1;
    data->SSD_GetData(10205)->m_nFirstClear = 1;  // its box was taken
    game.Open(PopupType::HealingMap, 2);

    // Compared with the text table and not with a literal, so rewording the title does not break
    // the test.
    EXPECT_EQ(SideSetMap()->GetTitle()->getString(),
              AWCSVSystem::Instance()->getValue(eCSV_DataType::SmallText, 45, "name_en"));
    const std::string stage1 = LobbyGame::Line("popup-24/stage-1");
    EXPECT_NE(stage1.find("state=cleared stars=3"), std::string::npos) << stage1;
    EXPECT_NE(LobbyGame::Line("popup-24/stage-2").find("state=cleared stars=1"), std::string::npos);
    EXPECT_NE(LobbyGame::Line("popup-24/stage-6").find("state=current stars=0"), std::string::npos);
    EXPECT_NE(LobbyGame::Line("popup-24/stage-7").find("state=locked stars=0"), std::string::npos);

    // This reference is kept across the closing and reopening below, so the last checks read the
    // list again after another set has been shown.
    const auto& nodes = SideSetMap()->GetStageNodes();
    ASSERT_EQ(nodes.size(), 15u);
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE(n);
        const AWItemNodeStage* node = nodes[static_cast<size_t>(n - 1)];
        EXPECT_EQ(node->GetIndex(), n);
        // Boxes on 10205, 10210 and 10215 (the reward table); 10205's was taken.
        EXPECT_EQ(node->GetGoldBox()->isVisible(), n == 10 || n == 15);
        EXPECT_NE(node->GetMissionIcon(), nullptr);
    }
    // Another set re-decides every node for its own stages.
    game.Popups()->Close(PopupType::HealingMap);
    // Lets the closing finish before the popup is opened again with another set.
    game.harness.runFrames(LobbyGame::kSettle);
    game.Open(PopupType::HealingMap, 0);
    EXPECT_EQ(States(), "NLLLLLLLLLLLLLL");
    // This is now stage 10005, whose box was never taken, though the same position hid its box for
    // 10205. The stars of 10201 must not linger on the first node either.
    EXPECT_TRUE(nodes[4]->GetGoldBox()->isVisible());
    EXPECT_EQ(nodes[0]->GetStars(), 0);
}

TEST(SideSetPopupsTest, AStageStartsFromItsMapAndLeavingItReopensTheChooserAndThatMap) {
    LobbyGame game;
    ASSERT_TRUE(game.Ready());
    game.Open(PopupType::Healing);
    ASSERT_TRUE(game.Tap("popup-23/set-3"));
    ASSERT_EQ(game.Stack(), (std::vector<PopupType>{PopupType::Healing, PopupType::HealingMap}));
    EXPECT_FALSE(game.Popups()->Get(PopupType::Healing)->isVisible())
        << "the chooser is hidden under the map";

    // A locked node is listed, as a player sees it, but ignores the tap.
    ASSERT_TRUE(game.Tap("popup-24/stage-2", 5));
    EXPECT_FALSE(game.Screens()->IsFading());
    EXPECT_EQ(game.Stack().size(), 2u);

    // A single frame is enough for both popups to leave the stack; the screen change follows over
    // later frames.
    ASSERT_TRUE(game.Tap("popup-24/stage-1", 1));
    EXPECT_TRUE(game.Stack().empty());
    ASSERT_TRUE(game.RunTo(UIState::Game));
    EXPECT_EQ(game.Manager()->m_nStage, 10201);
    EXPECT_EQ(game.Manager()->m_eStageMode, eCurrentStage_Mode::Side3);
    // This flag carries the wish to reopen the popups across the stage. It is cleared once they
    // are back, so a later return to the lobby does not open them again.
    EXPECT_TRUE(game.Manager()->m_bReturnPopups);
    ASSERT_NE(AWBoardManager::Instance()->m_CurBoard, nullptr);

    // Leaving the stage for the map brings both back on the same set.
    game.harness.runUntil([&] { return !game.Screens()->IsFading(); }, 120);
    game.Popups()->CloseAll();
    game.Screens()->Fade_vignette();
    ASSERT_TRUE(game.RunTo(UIState::MainMenu));
    game.harness.runFrames(LobbyGame::kSettle);
    EXPECT_EQ(game.Stack(), (std::vector<PopupType>{PopupType::Healing, PopupType::HealingMap}));
    EXPECT_EQ(SideSetMap()->GetMode(), eCurrentStage_Mode::Side3);
    EXPECT_FALSE(game.Manager()->m_bReturnPopups);
}

TEST(SideSetPopupsTest, ADragFromANodeScrollsAndStartsNothing) {
    LobbyGame game;
    ASSERT_TRUE(game.Ready());
    game.Open(PopupType::HealingMap, 0);
    const eng::Vec2 at = LobbyGame::Point("popup-24/stage-1");
    // Guards the lookup: a drag that began elsewhere would also start nothing, and the test would
    // pass without touching a node.
    ASSERT_GT(at.x, 0.f);
    const int clicks = game.Plays("button_click");
    // The first node of a fresh set is the current one, so a plain tap here would start the stage.
    // Moving 40 units before the release must turn the press into a scroll, with no click sound.
    game.harness.drag(at, at + eng::Vec2{0.f, 40.f}, 8);
    game.harness.runFrames(5);
    EXPECT_FALSE(game.Screens()->IsFading());
    EXPECT_EQ(game.Plays("button_click"), clicks);
    EXPECT_EQ(game.Stack(), (std::vector<PopupType>{PopupType::HealingMap}));
}

TEST(SideSetPopupsTest, TheMapsCloseButtonActsOncePerShowing) {
    LobbyGame game;
    ASSERT_TRUE(game.Ready());
    game.Open(PopupType::Healing);
    ASSERT_TRUE(game.Tap("popup-23/set-1"));
    // The position is looked up once, before the first tap, so the second tap lands on the same
    // spot while the map is already closing. It must neither click again nor close the chooser
    // underneath.
    const eng::Vec2 close = LobbyGame::Point("popup-24/close");
    const int clicks = game.Plays("button_click");
    game.harness.tap(close);
    game.harness.tap(close);
    game.harness.runFrames(LobbyGame::kSettle);
    EXPECT_EQ(game.Plays("button_click") - clicks, 1);
    EXPECT_EQ(game.Stack(), (std::vector<PopupType>{PopupType::Healing}));
    EXPECT_TRUE(game.Popups()->Get(PopupType::Healing)->isVisible());
}
