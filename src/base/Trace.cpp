/*
 * Holds the trace switch and the optional sink, and turns each event into one line for that sink
 * or, without one, for stderr.
 */
#include "base/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace vellora {

namespace detail {
bool g_traceOn = false;
}  // namespace detail

namespace {
TraceSink& sink() {
    static TraceSink s_sink;
    return s_sink;
}
}  // namespace

void setTraceEnabled(bool on) { detail::g_traceOn = on; }

void setTraceSink(TraceSink s) { sink() = std::move(s); }

void detail::traceEmit(const char* format, ...) {
    // Longer events are cut to 255 characters plus the terminator.
    char event[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(event, sizeof event, format, args);
    va_end(args);
    if (const TraceSink& s = sink()) {
        s(event);
        return;
    }
    std::fprintf(stderr, "trace: %s\n", event);
}

}  // namespace vellora
