#pragma once
#include <functional>
#include <string>

// `vellora --trace`: one "trace: <event>" line on stderr per start-up step,
// screen change, save and trip to the background. Off, a call is one test of
// a flag and formats nothing.
namespace vellora {

namespace detail {
extern bool g_traceOn;
void traceEmit(const char* format, ...) __attribute__((format(printf, 1, 2)));
}  // namespace detail

inline bool traceEnabled() { return detail::g_traceOn; }
void setTraceEnabled(bool on);

// Tests read the lines instead of stderr; an empty sink writes to stderr again.
using TraceSink = std::function<void(const std::string& line)>;
void setTraceSink(TraceSink sink);

}  // namespace vellora

// A macro so that the arguments are not even evaluated while tracing is off.
#define VELLORA_TRACE(...)                                                        \
    do {                                                                          \
        if (::vellora::traceEnabled()) ::vellora::detail::traceEmit(__VA_ARGS__); \
    } while (0)
