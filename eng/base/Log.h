#pragma once

namespace eng {

// printf-style lines on stderr; a newline is added.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Silences log() (not logError) — the harness uses it to keep test output short.
void setLogEnabled(bool enabled);
bool isLogEnabled();

}  // namespace eng
