#include "sdk/analytics/Analytics.h"

namespace sdk::analytics {

namespace {
CallLog& calls() {
    static CallLog s_log;
    return s_log;
}
}  // namespace

void init() { calls().add("init"); }

void logEvent(const std::string& name, const Parameters& parameters) {
    std::string line = "event " + name;
    for (const auto& [key, value] : parameters)
        line += " " + key + "=" + value;
    calls().add(std::move(line));
}

void setCurrentScreen(const std::string& screenName, const std::string& screenClass) {
    calls().add(screenClass.empty() ? "screen " + screenName : "screen " + screenName + " " + screenClass);
}

CallLog& log() { return calls(); }

void resetForTests() { calls().clear(); }

}  // namespace sdk::analytics
