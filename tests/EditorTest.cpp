#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AWEditor.h"
#include "eng/core/Scene.h"
#include "eng/testkit/Harness.h"

namespace {

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        AWEditor::release();
        AWEditor::m_bEditorProcess = false;
    }
    void TearDown() override {
        AWEditor::release();
        AWEditor::m_bEditorProcess = false;
    }
};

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
    editor->SetHandler([&handled](const stEditorPacket& p) { handled.push_back(p.command); });
    EXPECT_FALSE(AWEditor::m_bEditorProcess);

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
    AWEditor::ScheduleWhenReady(
        scene, AWEditor::kJobChangeStage, 7, [&ready] { return ready; }, [&runs] { ++runs; });
    const std::string name = "sch_change_stage_from_editor7";
    harness.runFrames(30);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(scene->isScheduled(name));

    ready = true;
    harness.runFrames(3);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(scene->isScheduled(name));
}

TEST_F(EditorTest, Split) {
    EXPECT_EQ(AWEditor::split("a,b,,c", ','), (List<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(AWEditor::split("", ','), List<std::string>{""});
    EXPECT_EQ(AWEditor::split("a,", ','), (List<std::string>{"a", ""}));
    EXPECT_EQ(AWEditor::split("one", ','), List<std::string>{"one"});
}

}  // namespace
