/*
 * Turns level results and screen changes into analytics events. Play, clear, fail and star reports
 * build a padded level name and go through LogEvent_ex, which overwrites one shared parameter map
 * and sends it; LogEvent and LogScreen send directly. The object is made on first use, and an
 * Instance call after release makes a new one.
 */
#include "platform/AWPlugin_Analytics.h"

#include <string>

#include "sdk/analytics/Analytics.h"

AWPlugin_Analytics* AWPlugin_Analytics::m_pInstance = nullptr;

AWPlugin_Analytics* AWPlugin_Analytics::Instance() {
    if (!m_pInstance) m_pInstance = new AWPlugin_Analytics();
    return m_pInstance;
}

void AWPlugin_Analytics::release() {
    delete m_pInstance;
    m_pInstance = nullptr;
}

std::string AWPlugin_Analytics::GetCountString(const std::string& prefix, int n) {
    std::string digits = std::to_string(n);
    // Padding keeps names in stage order when sorted as text: 42 becomes "00042", while 123456 is
    // already longer and stays whole. A negative number is left unpadded, so -3 gives "-3".
    if (n >= 0 && digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
    return prefix + digits;
}

void AWPlugin_Analytics::LogEvent_ex(const std::string& eventName, const std::string& levelName, int value) {
    // The two parameters' entries are made once and written over.
    m_LevelParams["level_name"] = levelName;
    m_LevelParams["value"] = std::to_string(value);
    sdk::analytics::logEvent(eventName, m_LevelParams);
}

void AWPlugin_Analytics::LogEvent_Play(int stage, int) {
    LogEvent_ex("level_play", GetCountString("play_", stage), 1);
}

void AWPlugin_Analytics::LogEvent_Clear(int stage, int, int) {
    LogEvent_ex("level_clear", GetCountString("clear_", stage), 1);
}

void AWPlugin_Analytics::LogEvent_Fail(int stage, int, int) {
    LogEvent_ex("level_fail", GetCountString("fail_", stage), 1);
}

void AWPlugin_Analytics::LogEvent_Star(int stage, int stars) {
    if (stars < 1 || stars > 3) return;
    // Stars share the event name of a clear and differ only in the level name, such as
    // "star3_00042".
    LogEvent_ex("level_clear", GetCountString("star" + std::to_string(stars) + "_", stage), 1);
}

void AWPlugin_Analytics::LogEvent(const std::string& eventName, const std::string& action,
                                  const std::string& label, int value) {
    sdk::analytics::logEvent(eventName,
                             {{"action", action}, {"label", label}, {"value", std::to_string(value)}});
}

void AWPlugin_Analytics::LogScreen(const std::string& name) { sdk::analytics::setCurrentScreen(name, ""); }
