#pragma once
#include <functional>
#include <string>
#include <utility>

#include "base/List.h"

namespace eng {
class Node;
}

// What a level-editor command asks of the main scene.
enum class eEditorCommand {
    None,
    Stage,
    TimeSpeed,
    LevelDifficulty,
    CheckPath,
    ShowIndex,
    DropBlock,
    LockDropBlock,
    StageReset,
    AllBurstBlock,
};

struct stEditorPacket {
    eEditorCommand command = eEditorCommand::None;
    int value = 0;       // the stage or the difficulty
    float speed = 1.0f;  // the time scale of "timespeed"
};

// The receiving end of the level-editor link. No transport exists, so nothing
// calls Process_Packet in the running game and editor mode stays off.
class AWEditor {
public:
    // Names of the main scene's waiting jobs; a schedule number follows each.
    static constexpr const char* kJobChangeStage = "sch_change_stage_from_editor";
    static constexpr const char* kJobTimeSpeed = "sch_settime_speed_from_editor";
    static constexpr const char* kJobLevelDifficulty = "sch_level_diff_from_editor";

    using Handler = std::function<void(const stEditorPacket&)>;

    static AWEditor* Instance();
    static void release();

    // Set by the first command received, never cleared.
    static bool m_bEditorProcess;

    // Switches editor mode on and hands the decoded command to the main
    // scene's handler; an unknown command does nothing more.
    void Process_Packet(const std::string& command, const std::string& value);
    // The main scene installs the handler that reaches its editor hooks.
    void SetHandler(Handler handler) { m_Handler = std::move(handler); }

    static stEditorPacket Decode(const std::string& command, const std::string& value);
    // 1-4 give 0.25, 0.5, 2 and 4; anything else 1.
    static float TimeSpeedFor(int value);

    // The shared body of the main scene's waiting hooks: a per-frame job on
    // target named prefix + schedule number that, once ready() holds, runs
    // action() and removes itself.
    static void ScheduleWhenReady(eng::Node* target, const char* prefix, int scheduleId,
                                  std::function<bool()> ready, std::function<void()> action);

    void Start() {}
    void Clear() {}
    bool getStateProcess(const std::string&) const { return false; }
    void SendCurStage_ToEditor(int) {}
    static List<std::string> split(const std::string& text, char separator);

private:
    AWEditor() = default;
    static AWEditor* m_pInstance;
    Handler m_Handler;
};
