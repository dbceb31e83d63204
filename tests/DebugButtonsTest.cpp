/*
 * Taps the seven debug tool buttons of the game screen on a started stage and compares what they
 * steer with what they show. Start comes first in each test: it sets m_bTools, starts the stage
 * and finds the screen that Button, Tap and State then read. State folds the values held by
 * AWAutoPlay, the engine's time scale and the labels and icons into one line, so a tap that also
 * moves something it shouldn't fails the same comparison. AWAutoPlay is a shared instance reached
 * from both the tests and the buttons, so it is released after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "board/AWAutoPlay.h"
#include "board/AWCell.h"
#include "drive/AWUIDump.h"
#include "eng/core/Engine.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Widget.h"
#include "fixtures/board/PlaySupport.h"
#include "fixtures/board/StageInPlay.h"
#include "services/AWHistory.h"
#include "steps/AWMatchingStep.h"
#include "ui/AWUIControls.h"
#include "ui/AWUIGame.h"
#include "ui/AWUISystem.h"

// The tool buttons' looks.
struct AWUIGameTestAccess {
    static std::string Level(const AWUIGame* s) { return s->m_pLevelLabel->getString(); }
    static std::string Bomb(const AWUIGame* s) { return s->m_pBombLabel->getString(); }
    static std::string Moves(const AWUIGame* s) { return s->m_pMoveLimitLabel->getString(); }
    // Which of the three speed icons shows, -1 none or several.
    static int SpeedIcon(const AWUIGame* s) {
        int shown = -1;
        for (int i = 0; i < 3; ++i)
            if (s->m_pSpeedIcons[i]->isVisible()) shown = shown < 0 ? i : -2;
        return shown;
    }
    // Needs icon 0 visible and icon 1 hidden; both showing or both hidden counts as not yellow,
    // and State prints that as "red".
    static bool NextRingYellow(const AWUIGame* s) {
        return s->m_pNextIcons[0]->isVisible() && !s->m_pNextIcons[1]->isVisible();
    }
    // Counts the actions running on the icon instead of reading its rotation, so the answer
    // changes as soon as the action starts or stops, without a frame having to pass.
    static bool Spinning(const AWUIGame* s) { return s->m_pAutoPlayIcon->getNumberOfRunningActions() > 0; }
};

namespace {

using Access = AWUIGameTestAccess;

class DebugButtonsTest : public ::testing::Test {
protected:
    StageInPlay stage;
    AWUIGame* screen = nullptr;
    void SetUp() override { ASSERT_TRUE(stage.Ready()) << stage.world.harness.lastFailure(); }
    // The instance is reached through a static call and isn't a member of the fixture. The cycle
    // test expects fixed starting values, such as level 1 and boosters on, which settings left
    // over from another test would upset.
    void TearDown() override { AWAutoPlay::release(); }

    // Sets the flag before the stage starts, because the buttons are built or left out during that
    // start. False means that either the stage didn't start or the Game handle is no AWUIGame, so
    // callers assert on it before they use screen. It may be called again within one test.
    bool Start(bool tools) {
        AWAutoPlay::Instance()->m_bTools = tools;
        if (!stage.Start(play::MovableGrid({}, "moves 20 3 3\ngoal Red 30\n"))) return false;
        screen = dynamic_cast<AWUIGame*>(AWUISystem::GetPtr()->GetHandle(UIState::Game));
        return screen != nullptr;
    }
    // Null when no control has the id, which is how a missing button shows up in Tap.
    eng::Widget* Button(const std::string& id) const {
        for (const AWUIControls::Control& c : screen->Controls().All())
            if (c.id == id) return c.widget;
        return nullptr;
    }
    // Takes the id without its prefix: "speed" looks for "button-debug-speed". The assertions
    // return from this helper only, so after a failed tap the calling test still runs on to its
    // own checks.
    void Tap(const std::string& id) {
        eng::Widget* button = Button("button-debug-" + id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(stage.world.harness.tapNode(button)) << id;
    }
};

TEST_F(DebugButtonsTest, TheGameBuildsNoneTheTestPlayersToolsBuildSeven) {
    // Both passes share one fixture, so the second also shows that the flag is read again on a
    // later start.
    for (bool tools : {false, true}) {
        SCOPED_TRACE(tools ? "tools on" : "the game");
        ASSERT_TRUE(Start(tools));
        const std::string dump = AWDumpUI();
        int listed = 0;
        // The blank after the id makes the search match the whole id and not the beginning of a
        // longer one. Each id adds 0 or 1 however often it occurs, so seven means that all of them
        // were found.
        for (const char* id : {"autoplay", "speed", "difficulty", "bomb", "moves", "matchstate", "next"})
            listed += dump.find(std::string("node button-debug-") + id + " ") != std::string::npos;
        EXPECT_EQ(listed, tools ? 7 : 0) << dump;
    }
}

// The whole state the seven buttons steer, as one line.
std::string State(const AWUIGame* screen) {
    const AWAutoPlay* bot = AWAutoPlay::Instance();
    auto flag = [](bool on) { return on ? std::string("1") : std::string("0"); };
    char speed[16];
    // %g drops trailing zeros, so a time scale of 2 prints as "2" and matches the expected lines.
    std::snprintf(speed, sizeof speed, "%g", eng::Engine::instance().getTimeScale());
    // The two button labels stand in quotes because some end in a blank, as in 'no bomb ', which
    // would otherwise be hard to see in a failure.
    return std::string("speed ") + speed + " icon " + std::to_string(Access::SpeedIcon(screen)) +
           " | level " + std::to_string(bot->m_nForcedLevel) + " " + Access::Level(screen) + " | boosters " +
           flag(bot->m_bUseBooster) + " '" + Access::Bomb(screen) + "' | forcing " + flag(bot->m_bForcing) +
           " '" + Access::Moves(screen) + "' | next " + flag(bot->m_bNextAfterClear) +
           (Access::NextRingYellow(screen) ? " yellow" : " red") + " | auto " + flag(bot->m_bAutoPlay) +
           (Access::Spinning(screen) ? " spins" : " still");
}

// Each tap moves its button's cycle on, and the button shows where the cycle stands.
TEST_F(DebugButtonsTest, EachButtonMovesItsCycleOn) {
    ASSERT_TRUE(Start(true));
    EXPECT_EQ(State(screen),
              "speed 1 icon 0 | level 1 Hard | boosters 1 'bomb' | forcing 1 'orig move' | next 1 yellow | "
              "auto 0 still");
    // Each entry holds the state after one tap and builds on the entry before it, so the order
    // matters. Each button is tapped until its cycle closes: speed goes 1, 2, 4 and back to 1,
    // difficulty goes 1, 2, 3 and back to 1, and the others flip and flip back. That way the next
    // button starts from the opening state.
    const struct {
        const char* id;
        const char* state;
    } taps[] = {
        {"speed",
         "speed 2 icon 1 | level 1 Hard | boosters 1 'bomb' | forcing 1 'orig move' | next 1 yellow | auto 0 "
         "still"},
        {"speed",
         "speed 4 icon 2 | level 1 Hard | boosters 1 'bomb' | forcing 1 'orig move' | next 1 yellow | auto 0 "
         "still"},
        {"speed",
         "speed 1 icon 0 | level 1 Hard | boosters 1 'bomb' | forcing 1 'orig move' | next 1 yellow | auto 0 "
         "still"},
        {"difficulty",
         "speed 1 icon 0 | level 2 Normal | boosters 1 'bomb' | forcing 1 'orig move' | next 1 yellow | auto "
         "0 still"},
        {"difficulty",
         "speed 1 icon 0 | level 3 Easy | boosters 1 'bomb' | forcing 1 'orig move' | next 1 yellow | auto 0 "
         "still"},
        {"difficulty",
         "speed 1 icon 0 | level 1 Hard | boosters 1 'bomb' | forcing 1 'orig move' | next 1 yellow | auto 0 "
         "still"},
        {"bomb",
         "speed 1 icon 0 | level 1 Hard | boosters 0 'no bomb ' | forcing 1 'orig move' | next 1 yellow | "
         "auto 0 still"},
        {"bomb",
         "speed 1 icon 0 | level 1 Hard | boosters 1 'bomb' | forcing 1 'orig move' | next 1 yellow | auto 0 "
         "still"},
        {"moves",
         "speed 1 icon 0 | level 1 Hard | boosters 1 'bomb' | forcing 0 'fixed move ' | next 1 yellow | auto "
         "0 still"},
        {"moves",
         "speed 1 icon 0 | level 1 Hard | boosters 1 'bomb' | forcing 1 'orig move' | next 1 yellow | auto 0 "
         "still"},
        {"next",
         "speed 1 icon 0 | level 1 Hard | boosters 1 'bomb' | forcing 1 'orig move' | next 0 red | auto 0 "
         "still"},
        {"next",
         "speed 1 icon 0 | level 1 Hard | boosters 1 'bomb' | forcing 1 'orig move' | next 1 yellow | auto 0 "
         "still"},
        {"autoplay",
         "speed 1 icon 0 | level 1 Hard | boosters 1 'bomb' | forcing 1 'orig move' | next 1 yellow | auto 1 "
         "spins"},
        {"autoplay",
         "speed 1 icon 0 | level 1 Hard | boosters 1 'bomb' | forcing 1 'orig move' | next 1 yellow | auto 0 "
         "still"},
    };
    for (const auto& tap : taps) {
        SCOPED_TRACE(tap.id);
        // The length of the log before the tap marks where the search for the click starts;
        // without it, the click of an earlier tap would satisfy the check.
        const size_t heard = stage.world.harness.audioLog().size();
        Tap(tap.id);
        EXPECT_EQ(State(screen), tap.state);
        const std::vector<std::string>& log = stage.world.harness.audioLog();
        EXPECT_TRUE(std::any_of(
            log.begin() + static_cast<long>(heard), log.end(),
            [](const std::string& line) { return line.find("button_click") != std::string::npos; }));
    }
}

// With the test player on, the forced difficulty sets the first board again: its moves follow.
TEST_F(DebugButtonsTest, TheDifficultyButtonSetsTheFirstBoardsMovesAgain) {
    ASSERT_TRUE(Start(true));
    AWAutoPlay* bot = AWAutoPlay::Instance();
    // Set directly and not through its button, so the only taps in this test are those on the
    // difficulty.
    bot->m_bAutoPlay = true;
    // The grid's line "moves 20 3 3" gives the numbers: level 1 has 20 moves, level 2 has 20 + 3 =
    // 23 and level 3 has 23 + 3 = 26. The stage starts at level 1, so three taps give 23, 26 and
    // 20 again.
    const struct {
        int moves;
        const char* shown;
    } expected[] = {{23, "23"}, {26, "26"}, {20, "20"}};
    for (const auto& e : expected) {
        Tap("difficulty");
        // The board has to hold the new count straight after the tap, while the label is read only
        // once ten frames have run.
        EXPECT_EQ(stage.board->MovesLeft(), e.moves);
        stage.Frames(10);
        EXPECT_EQ(screen->m_pMoveLabel->getString(), e.shown);
    }
    bot->m_bAutoPlay = false;
}

TEST_F(DebugButtonsTest, TheMatchStateButtonWritesTheBusyCellDump) {
    ASSERT_TRUE(Start(true));
    const std::string folder = AWHistory::getExternStoragePath();
    ASSERT_FALSE(folder.empty());
    // The file name is appended as it is, so the separator has to come from one of the two
    // strings.
    const std::filesystem::path file = folder + AWMatchingStep::kStateFile;
    // Clears what an earlier run may have left, so that the file's existence below proves that
    // this tap wrote it. Removing a file that isn't there is no error.
    std::filesystem::remove(file);
    // A cell mid-fall is busy.
    stage.board->GetBoard(2, 2)->m_DropAnim = true;
    Tap("matchstate");
    // The flag is lowered directly after the tap, so the dump has to be taken during the tap to
    // see the cell as busy.
    stage.board->GetBoard(2, 2)->m_DropAnim = false;
    ASSERT_TRUE(std::filesystem::exists(file));
    std::string text;
    {
        std::FILE* f = std::fopen(file.c_str(), "r");
        char buffer[1024];
        size_t got = 0;
        // Appends by the count read, since fread puts no zero byte after the data; a count of 0
        // ends the loop.
        while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, got);
        std::fclose(f);
    }
    // rfind with position 0 can match only at the very start, so this is a starts-with test. The
    // value after m_CreateAnim is left open.
    EXPECT_EQ(
        text.rfind(
            "X = 2, Y = 2, m_ItemBrusting = 0, m_PanelBrusting_Ctn = 0, m_DropAnim = 1, m_CreateAnim = ", 0),
        0u)
        << text;
    // One line break means one recorded cell: the cells at rest are left out of the dump.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

}  // namespace
