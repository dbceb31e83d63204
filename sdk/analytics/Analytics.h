#pragma once
#include <map>
#include <string>

#include "sdk/base/CallLog.h"

// The analytics plug-in on the desktop: every call becomes one JSON object,
// appended as a line to `<save dir>/sim/analytics.jsonl`.
namespace sdk::analytics {

using Parameters = std::map<std::string, std::string>;

// Opens the log under the current save folder.
void init();
void logEvent(const std::string& name, const Parameters& parameters);
void setCurrentScreen(const std::string& screenName, const std::string& screenClass);

// The calls in short: "init"; "event level_play level_name=play_00001 value=1"; "screen game".
CallLog& log();
// Empties the short log and closes the file.
void resetForTests();

}  // namespace sdk::analytics
