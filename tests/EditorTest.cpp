/*
 * Checks the editor link at three levels: a command and value decoded into a packet, a packet
 * handed to the installed handler, and board commands acting on a live stage. What the tests share
 * is AWEditor's single instance and its static m_bEditorProcess flag, which processing a packet
 * turns on, so both fixtures put the flag back off around each test. The first fixture also
 * releases the instance, which drops the handler; the board fixture leaves the instance alone and
 * clears the flag after each command it sends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/AWEditor.h"
#include "app/AWGameManager.h"
#include "board/AWBoard.h"
#include "eng/core/Scene.h"
#include "eng/testkit/Harness.h"
#include "fixtures/board/AbilityWatch.h"
#include "fixtures/board/PlaySupport.h"
#include "fixtures/board/StageInPlay.h"
#include "fixtures/ui/PopupLines.h"
#include "pieces/AWAbilityManager.h"

namespace {

class EditorTest : public ::testing::Test {
protected:
    // The flag is a static, so it is reset separately from the instance; a test that left it on
    // would change where later stages load from.
    void SetUp() override {
        AWEditor::release();
        AWEditor::m_bEditorProcess = false;
    }
    void TearDown() override {
        AWEditor::release();
        AWEditor::m_bEditorProcess = false;
    }
};

// The value ends up in one of two fields. "timespeed" maps 1 to 4 onto a speed and leaves the
// number 0, so "3" gives 0 and 2.0; outside that range the speed stays 1.0. "stage" parses a
// number and falls back to 0 on "x". Names match by exact case: "Stage" decodes to None and its
// "3" is ignored.
TEST_F(EditorTest, CommandsDecode) {
    const struct {
        const char* command;
        const char* value;
        eEditorCommand expect;
        int number;
        float speed;
    } cases[] = {
        {"stage", "42", eEditorCommand::Stage, 42, 1.0f},
        {"stage", "x", eEditorCommand::Stage, 0, 1.0f},
        {"timespeed", "1", eEditorCommand::TimeSpeed, 0, 0.25f},
        {"timespeed", "2", eEditorCommand::TimeSpeed, 0, 0.5f},
        {"timespeed", "3", eEditorCommand::TimeSpeed, 0, 2.0f},
        {"timespeed", "4", eEditorCommand::TimeSpeed, 0, 4.0f},
        {"timespeed", "5", eEditorCommand::TimeSpeed, 0, 1.0f},
        {"timespeed", "", eEditorCommand::TimeSpeed, 0, 1.0f},
        {"level_difficulty", "2", eEditorCommand::LevelDifficulty, 2, 1.0f},
        {"check_path", "", eEditorCommand::CheckPath, 0, 1.0f},
        {"show_index", "", eEditorCommand::ShowIndex, 0, 1.0f},
        {"drop_block", "", eEditorCommand::DropBlock, 0, 1.0f},
        {"lock_drop_block", "", eEditorCommand::LockDropBlock, 0, 1.0f},
        {"stage_reset", "", eEditorCommand::StageReset, 0, 1.0f},
        {"allburst_block", "", eEditorCommand::AllBurstBlock, 0, 1.0f},
        {"Stage", "3", eEditorCommand::None, 0, 1.0f},
        {"", "", eEditorCommand::None, 0, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.value);
        const stEditorPacket packet = AWEditor::Decode(c.command, c.value);
        EXPECT_EQ(packet.command, c.expect);
        EXPECT_EQ(packet.value, c.number);
        EXPECT_FLOAT_EQ(packet.speed, c.speed);
    }
}

TEST_F(EditorTest, AnyCommandSwitchesEditorModeOnForGood) {
    AWEditor* editor = AWEditor::Instance();
    std::vector<eEditorCommand> handled;
    // The handler writes to a local vector by reference, so it must not be called once this test
    // body has ended.
    editor->SetHandler([&handled](const stEditorPacket& p) { handled.push_back(p.command); });
    EXPECT_FALSE(AWEditor::m_bEditorProcess);

    // An unknown command still switches the mode on, but it stops before the handler.
    editor->Process_Packet("no_such_command", "1");
    EXPECT_TRUE(AWEditor::m_bEditorProcess);
    EXPECT_TRUE(handled.empty());

    editor->Process_Packet("stage_reset", "");
    editor->Process_Packet("stage", "9");
    EXPECT_EQ(handled, (std::vector<eEditorCommand>{eEditorCommand::StageReset, eEditorCommand::Stage}));

    AWEditor::release();
    AWEditor::Instance()->Process_Packet("stage", "1");  // no handler installed: nothing to reach
    EXPECT_TRUE(AWEditor::m_bEditorProcess);
}

TEST_F(EditorTest, WaitingJobRunsOnceWhenReadyAndRemovesItself) {
    eng::testkit::Harness harness;
    eng::Scene* scene = harness.runEmptyScene();
    bool ready = false;
    int runs = 0;
    // The job is registered under its name followed by the number, so 7 makes the name looked up
    // below.
    AWEditor::ScheduleWhenReady(
        scene, AWEditor::kJobChangeStage, 7, [&ready] { return ready; }, [&runs] { ++runs; });
    const std::string name = "sch_change_stage_from_editor7";
    // While the condition is false the job keeps waiting: it neither runs nor gives up.
    harness.runFrames(30);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(scene->isScheduled(name));

    ready = true;
    // Three frames are more than one poll needs, so a count of 1 shows that the job unscheduled
    // itself after running.
    harness.runFrames(3);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(scene->isScheduled(name));
}

// Empty fields are kept, so n separators give n + 1 entries: three commas make four, and an empty
// string still gives one empty entry.
TEST_F(EditorTest, Split) {
    EXPECT_EQ(AWEditor::split("a,b,,c", ','), (List<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(AWEditor::split("", ','), List<std::string>{""});
    EXPECT_EQ(AWEditor::split("a,", ','), (List<std::string>{"a", ""}));
    EXPECT_EQ(AWEditor::split("one", ','), List<std::string>{"one"});
}

}  // namespace

namespace {

// The board commands, sent through the link as the editor would send them.
class EditorBoardCommandsTest : public ::testing::Test {
protected:
    StageInPlay stage;
    void SetUp() override {
        AWEditor::m_bEditorProcess = false;
        ASSERT_TRUE(stage.Ready()) << stage.world.harness.lastFailure();
    }
    void TearDown() override { AWEditor::m_bEditorProcess = false; }
    // Editor mode would make the next stage load from the editor's folder: it is put back off.
    static void Send(const char* command) {
        AWEditor::Instance()->Process_Packet(command, "");
        AWEditor::m_bEditorProcess = false;
    }
};

TEST_F(EditorBoardCommandsTest, TheDropSwitchesSetTheFlagAndMatchTheBoardAgain) {
    ASSERT_TRUE(stage.Start(play::MovableGrid({}, "goal Red 30\n")));
    AWGameManager* game = AWGameManager::Instance();
    const struct {
        const char* command;
        bool drop;
    } cases[] = {{"lock_drop_block", false}, {"drop_block", true}, {"lock_drop_block", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Cleared by hand, so that Playing afterwards can only come from the command.
        stage.board->m_MatchState = MatchState::None;
        Send(c.command);
        EXPECT_EQ(game->m_bDropBlock, c.drop);
        EXPECT_EQ(stage.board->m_MatchState, MatchState::Playing);
        EXPECT_EQ(stage.board->m_StepType, StepType::Matching);
        // The next command must start from a settled board, so this waits until the step is Wait
        // and the pieces are still.
        stage.Run([this] { return stage.board->m_StepType == StepType::Wait && play::Still(stage.board); });
    }
}

TEST_F(EditorBoardCommandsTest, ThePathCheckWarnsInAStageOfUnfedCellsOnly) {
    const struct {
        const char* name;
        const char* head;
        bool warns;
    } cases[] = {{"every cell fed", "goal Red 30\n", false},
                 {"two cells falling into each other", "goal Red 30\n", true}};
    // On the map it checks nothing.
    Send("check_path");
    EXPECT_EQ(stage.Opens(), "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No gravity chain from the board's lowest cells reaches the pair, nor the cells above them.
        const std::map<std::pair<int, int>, std::string> loop = {{{4, 4}, "o>"}, {{5, 4}, "o<"}};
        // The empty map of the same type builds the plain grid; otherwise cells (4, 4) and (5, 4)
        // point at each other.
        ASSERT_TRUE(stage.Start(play::MovableGrid(c.warns ? loop : decltype(loop){}, c.head)));
        Send("check_path");
        // A search rather than an exact match, since other popups may have opened too.
        EXPECT_EQ(stage.Opens().find(OpenedWithAny(PopupType::Warning)) != std::string::npos, c.warns)
            << stage.Opens();
    }
}

// Every cell but index 45 (column 0, row 5) bursts, ring k around it after three hops of
// 0.01 s and (k - 1) x 0.05 s more; the special-effect flag holds the board meanwhile.
TEST_F(EditorBoardCommandsTest, BurstAllClearsTheBoardRingByRingAroundCell45) {
    AWBoard* board = stage.world.Build(play::MovableGrid());
    ASSERT_NE(AWAbilityManager::For(board), nullptr);
    // Starts true, so the check after the watch fails if no sample past 0.45 s was ever taken.
    bool flagSeenAtEnd = true;
    const ability::Hits hits = ability::Watch(
        stage.world, board, 0.6f, [] { Send("allburst_block"); },
        [&](float t) {
            // Ring 8 is the last and bursts at about 0.03 + 7 x 0.05 = 0.38 s. The flag is
            // therefore expected on up to 0.35 s and off after 0.45 s, with the moments around the
            // hops and the last ring left unchecked.
            if (t < 0.02f || (t > 0.05f && t < 0.35f)) {
                EXPECT_TRUE(board->m_bAbilityRun) << t;
            }
            if (t > 0.45f) flagSeenAtEnd = board->m_bAbilityRun;
        });
    EXPECT_FALSE(flagSeenAtEnd) << "the flag goes off after the last ring";
    // Each of the three hops starts a frame late, as chained delays do.
    const float first = hits.At(1, 5);
    EXPECT_TRUE(ability::Near(first, 0.03f, 6.f)) << first;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            // The centre is in column 0, so x is already the horizontal distance. Cell (8, 0) is
            // in ring max(8, 5) = 8 and bursts 0.35 s after ring 1.
            const int ring = std::max(x, std::abs(y - 5));
            if (ring == 0) {
                // A negative time means the cell was never hit.
                EXPECT_LT(hits.At(x, y), 0.f);
                continue;
            }
            EXPECT_TRUE(ability::Near(hits.At(x, y), first + 0.05f * static_cast<float>(ring - 1), 1.5f))
                << hits.At(x, y);
        }
    stage.world.Remove(board);
}

}  // namespace
