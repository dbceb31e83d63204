#pragma once
#include <string>

#include "sdk/analytics/Analytics.h"

// The game's front to the analytics plug-in: level events with two string
// parameters and the current screen's name.
class AWPlugin_Analytics {
public:
    static AWPlugin_Analytics* Instance();
    static void release();

    void LogEvent_Play(int stage, int plays);
    void LogEvent_Clear(int stage, int clears, int plays);
    void LogEvent_Fail(int stage, int fails, int plays);
    // Stars 1 to 3; any other count sends nothing.
    void LogEvent_Star(int stage, int stars);
    void LogEvent_ex(const std::string& eventName, const std::string& levelName, int value);
    void LogEvent(const std::string& eventName, const std::string& action, const std::string& label,
                  int value);
    void LogScreen(const std::string& name);

    // These send nothing.
    void LogEvent_Score(int, int) {}
    void LogEvent_RemainMove(int, int) {}
    void LogEvent_CashItem_H(int, int, int) {}
    void LogEvent_CashItem_B(int, int, int) {}
    void LogEvent_CashItem_L(int, int, int) {}
    void LogEvent_CashItem_RandomBox(int, int) {}
    void LogEvent_Continue(int, int, int) {}
    void Init() {}

    // The prefix and the stage number with at least five digits ("play_00007").
    static std::string GetCountString(const std::string& prefix, int n);

private:
    AWPlugin_Analytics() = default;
    static AWPlugin_Analytics* m_pInstance;
    // LogEvent_ex's two parameters, kept so that an event makes no map entries.
    sdk::analytics::Parameters m_LevelParams;
};
