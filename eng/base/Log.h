#pragma once
#include <string_view>

namespace eng {

// printf-style lines on stderr; a newline is added.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// True the first time `what` is passed since start (or the last resetReports): a
// missing asset is named once, however often it is asked for.
bool firstReport(std::string_view what);
void resetReports();

// Silences log() (not logError) — the harness uses it to keep test output short.
void setLogEnabled(bool enabled);
bool isLogEnabled();

}  // namespace eng
