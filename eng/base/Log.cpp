#include "eng/base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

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

void setLogEnabled(bool enabled) { g_logEnabled.store(enabled, std::memory_order_relaxed); }
bool isLogEnabled() { return g_logEnabled.load(std::memory_order_relaxed); }

}  // namespace eng
