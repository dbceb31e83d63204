/*
 * Writes each call as one JSON object on a line of its own and, while recording is on, as a short
 * text line too. The public functions hand WriteLine a lambda that adds their own members between
 * the common head and the closing brace. One buffer and one writer are reused for every line, so
 * calls must not overlap. init() opens the file before it writes the first line.
 */
#include "sdk/analytics/Analytics.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>

#include "sdk/sim/SimLog.h"

namespace sdk::analytics {

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

struct State {
    CallLog log;
    sim::LogFile file{"analytics.jsonl"};
    // The line being written, kept for its room: a line written allocates nothing (main thread only,
    // as the plug-in is).
    rapidjson::StringBuffer buffer;
    // Declared after the buffer, which it refers to from its construction on.
    rapidjson::Writer<rapidjson::StringBuffer> writer{buffer};
};

State& state() {
    static State s;
    return s;
}

void String(Writer& w, const std::string& text) {
    // Passing the length keeps a text with a zero byte in it whole.
    w.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

// {"t": 12.35, "call": ..., then the call's own members}.
template <typename Members>
void WriteLine(const char* call, const Members& members) {
    rapidjson::StringBuffer& buffer = state().buffer;
    Writer& w = state().writer;
    buffer.Clear();
    // A writer that has finished one root object has to be reset before it starts another.
    w.Reset(buffer);
    w.StartObject();
    w.Key("t");
    // Milliseconds are enough, and keep the lines short.
    w.Double(static_cast<double>(static_cast<int64_t>(sim::LoopNow() * 1000.0 + 0.5)) / 1000.0);
    w.Key("call");
    w.String(call);
    members(w);
    w.EndObject();
    state().file.Write({buffer.GetString(), buffer.GetSize()});
}

}  // namespace

void init() {
    state().log.add("init");
    state().file.Open();
    WriteLine("init", [](Writer&) {});
}

void logEvent(const std::string& name, const Parameters& parameters) {
    // Spares building a text that add() would drop; the JSON line is written either way.
    if (CallLog::recording()) {
        std::string line = "event " + name;
        for (const auto& [key, value] : parameters)
            line += " " + key + "=" + value;
        state().log.add(std::move(line));
    }
    WriteLine("event", [&](Writer& w) {
        w.Key("name");
        String(w, name);
        w.Key("params");
        w.StartObject();
        for (const auto& [key, value] : parameters) {
            String(w, key);
            String(w, value);
        }
        w.EndObject();
    });
}

void setCurrentScreen(const std::string& screenName, const std::string& screenClass) {
    if (CallLog::recording())
        state().log.add(screenClass.empty() ? "screen " + screenName
                                            : "screen " + screenName + " " + screenClass);
    // The class is written even when empty, unlike in the short log, so that screen lines share
    // one shape.
    WriteLine("screen", [&](Writer& w) {
        w.Key("name");
        String(w, screenName);
        w.Key("class");
        String(w, screenClass);
    });
}

CallLog& log() { return state().log; }

void resetForTests() {
    state().log.clear();
    state().file.Close();
}

}  // namespace sdk::analytics
