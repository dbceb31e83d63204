#pragma once
#include <map>
#include <string>

#include "sdk/base/CallLog.h"

// Stand-in for the analytics plug-in: records the events and screen names.
namespace sdk::analytics {

using Parameters = std::map<std::string, std::string>;

void init();
void logEvent(const std::string& name, const Parameters& parameters);
void setCurrentScreen(const std::string& screenName, const std::string& screenClass);

// "init"; "event level_play level_name=play_00001 value=1"; "screen game".
CallLog& log();
void resetForTests();

}  // namespace sdk::analytics
