#pragma once
#include <string>
#include <string_view>

namespace eng {

// printf-style lines on stderr; a newline is added. Each is one line of
// printable text whatever its arguments hold (see printable).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Bytes from outside (a file, the command line, a pipe) made safe to print on
// a terminal: printable ASCII and well-formed UTF-8 text stay as they are;
// every other byte (control characters C0 and C1 alike, line breaks, bytes of
// no character) becomes \xNN, so that the text stays on its line and can
// start no terminal command.
// With maxChars, what is shown stops before it would grow past that many
// bytes (an escape or a character is never cut) and "..." is added.
std::string printable(std::string_view bytes, size_t maxChars = std::string::npos);

// True the first time `what` is passed since start (or the last resetReports): a
// missing asset is named once, however often it is asked for.
bool firstReport(std::string_view what);
void resetReports();

// Silences log() (not logError) — the harness uses it to keep test output short.
void setLogEnabled(bool enabled);
bool isLogEnabled();

}  // namespace eng
