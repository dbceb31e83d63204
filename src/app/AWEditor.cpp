/*
 * Turns text commands into packets for the main scene. Process_Packet() decodes a command and
 * passes it to the installed handler, while ScheduleWhenReady() lets a hook put off its action
 * until the scene is ready for it. The instance is made on first use and again after release(),
 * which also drops the handler; m_bEditorProcess is static and outlives it.
 */
#include "app/AWEditor.h"

#include <cstdlib>

#include "eng/core/Node.h"
#include "services/FastItoa.h"
#include "tables/AWCSVSystem.h"

AWEditor* AWEditor::m_pInstance = nullptr;
bool AWEditor::m_bEditorProcess = false;

AWEditor* AWEditor::Instance() {
    if (!m_pInstance) m_pInstance = new AWEditor();
    return m_pInstance;
}

void AWEditor::release() {
    delete m_pInstance;
    m_pInstance = nullptr;
}

float AWEditor::TimeSpeedFor(int value) {
    switch (value) {
        case 1:
            return 0.25f;
        case 2:
            return 0.5f;
        case 3:
            return 2.0f;
        case 4:
            return 4.0f;
        default:
            return 1.0f;
    }
}

stEditorPacket AWEditor::Decode(const std::string& command, const std::string& value) {
    static const struct {
        const char* name;
        eEditorCommand command;
    } kCommands[] = {
        {"stage", eEditorCommand::Stage},
        {"timespeed", eEditorCommand::TimeSpeed},
        {"level_difficulty", eEditorCommand::LevelDifficulty},
        {"check_path", eEditorCommand::CheckPath},
        {"show_index", eEditorCommand::ShowIndex},
        {"drop_block", eEditorCommand::DropBlock},
        {"lock_drop_block", eEditorCommand::LockDropBlock},
        {"stage_reset", eEditorCommand::StageReset},
        {"allburst_block", eEditorCommand::AllBurstBlock},
    };
    stEditorPacket packet;
    for (const auto& entry : kCommands) {
        // The match is exact and case-sensitive; without one the command stays None.
        if (command != entry.name) continue;
        packet.command = entry.command;
        break;
    }
    // atoi gives 0 for text that is no number, so a bad stage arrives as 0 and a bad speed falls
    // to the default of 1.
    if (packet.command == eEditorCommand::Stage || packet.command == eEditorCommand::LevelDifficulty)
        packet.value = std::atoi(value.c_str());
    if (packet.command == eEditorCommand::TimeSpeed) packet.speed = TimeSpeedFor(std::atoi(value.c_str()));
    return packet;
}

void AWEditor::Process_Packet(const std::string& command, const std::string& value) {
    // Set before decoding, so even an unknown command switches editor mode on.
    m_bEditorProcess = true;
    const stEditorPacket packet = Decode(command, value);
    if (packet.command == eEditorCommand::None || !m_Handler) return;
    m_Handler(packet);
}

void AWEditor::ScheduleWhenReady(eng::Node* target, const char* prefix, int scheduleId,
                                 std::function<bool()> ready, std::function<void()> action) {
    if (!target) return;
    // Room for the longest int, "-2147483648", and its terminator.
    char number[12];
    fast_itoa(scheduleId, number);
    const std::string name = std::string(prefix) + number;
    target->schedule(
        [target, name, ready = std::move(ready), action = std::move(action)](float) {
            if (!ready()) return;
            action();
            target->unschedule(name);
        },
        name);
}

List<std::string> AWEditor::split(const std::string& text, char separator) {
    const char separators[] = {separator, '\0'};
    return AWCSVSystem::split(text, separators);
}
