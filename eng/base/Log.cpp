#include "eng/base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace eng {

namespace {
std::atomic<bool> g_logEnabled{true};

void writeLine(const char* prefix, const char* format, va_list args) {
    char buffer[2048];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    std::fprintf(stderr, "%s%s\n", prefix, buffer);
}
}  // namespace

void log(const char* format, ...) {
    if (!g_logEnabled.load(std::memory_order_relaxed)) return;
    va_list args;
    va_start(args, format);
    writeLine("", format, args);
    va_end(args);
}

void logError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeLine("error: ", format, args);
    va_end(args);
}

namespace {
std::mutex g_reportedMutex;
std::set<std::string, std::less<>>& reported() {
    static std::set<std::string, std::less<>> names;
    return names;
}
}  // namespace

bool firstReport(std::string_view what) {
    const std::lock_guard<std::mutex> lock(g_reportedMutex);
    auto& names = reported();
    if (names.find(what) != names.end()) return false;
    names.emplace(what);
    return true;
}

void resetReports() {
    const std::lock_guard<std::mutex> lock(g_reportedMutex);
    reported().clear();
}

void setLogEnabled(bool enabled) { g_logEnabled.store(enabled, std::memory_order_relaxed); }
bool isLogEnabled() { return g_logEnabled.load(std::memory_order_relaxed); }

}  // namespace eng
