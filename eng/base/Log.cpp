/*
 * Writes log lines to stderr and remembers which names have already been reported. Both log
 * functions format through writeLine, which passes the finished text through printable, so
 * escaping covers the arguments and the format alike. The enabled flag is atomic and the set of
 * reported names sits behind a mutex, so the two can be used from several threads.
 */
#include "eng/base/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace eng {

namespace {
std::atomic<bool> g_logEnabled{true};

// Text beyond 2047 bytes is cut by vsnprintf; a character split there comes out as escapes. A
// newline in the format is escaped too, so callers leave it off.
void writeLine(const char* prefix, const char* format, va_list args) {
    char buffer[2048];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    std::fprintf(stderr, "%s%s\n", prefix, printable(buffer).c_str());
}

void escape(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
}
}  // namespace

namespace {

// The length of the well-formed UTF-8 sequence of a printable character at bytes[i]
// (U+00A0 and up), or 0.
size_t printableSequence(std::string_view bytes, size_t i) {
    // Past the end this gives 0, below every accepted range, so a sequence cut short is rejected
    // without reading out of bounds.
    const auto at = [&](size_t k) {
        return i + k < bytes.size() ? static_cast<unsigned char>(bytes[i + k]) : 0u;
    };
    const unsigned lead = at(0);
    // The second byte's range rules out overlong forms, surrogates and U+0080 to U+009F.
    unsigned lo = 0x80, hi = 0xbf;
    size_t length = 0;
    if (lead == 0xc2) {
        length = 2, lo = 0xa0;
    } else if (lead >= 0xc3 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) lo = 0xa0;
        if (lead == 0xed) hi = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) lo = 0x90;
        if (lead == 0xf4) hi = 0x8f;
    } else {
        return 0;
    }
    if (at(1) < lo || at(1) > hi) return 0;
    for (size_t k = 2; k < length; ++k)
        if (at(k) < 0x80 || at(k) > 0xbf) return 0;
    return length;
}

}  // namespace

std::string printable(std::string_view bytes, size_t maxChars) {
    std::string out;
    out.reserve(std::min(bytes.size(), maxChars));
    for (size_t i = 0; i < bytes.size();) {
        // Remembers where this piece starts, so that one crossing the limit can be taken back
        // whole. With maxChars 5, "ab" plus a newline would reach 6 bytes and becomes "ab...", so
        // the dots come on top of the limit.
        const size_t at = out.size();
        const auto c = static_cast<unsigned char>(bytes[i]);
        size_t used = 1;
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else if (const size_t n = printableSequence(bytes, i)) {
            out.append(bytes.substr(i, n));
            used = n;
        } else {
            escape(out, c);
        }
        if (out.size() > maxChars) {
            out.resize(at);
            return out + "...";
        }
        i += used;
    }
    return out;
}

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

// The lookup and the insertion share one lock, so of several threads passing the same name only
// one gets true.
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
