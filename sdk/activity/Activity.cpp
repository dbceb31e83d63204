/*
 * Turns what the app asks of the system into log lines, and keeps the pending reminders in a map.
 * install() loads the settings, opens the file and hooks OnRequest into the device and OnCall into
 * the bridge; from then on these two do the work until uninstall() unhooks them. A share also
 * books a trip to the background on the worker, whose end logs the outcome. The mutex of the one
 * shared State guards the reminder map.
 */
#include "sdk/activity/Activity.h"

#include <cmath>
#include <map>
#include <mutex>
#include <variant>

#include "eng/platform/Bridge.h"
#include "eng/platform/Device.h"
#include "sdk/sim/SimLog.h"
#include "sdk/sim/SimSettings.h"
#include "sdk/sim/SimWorker.h"

namespace sdk::activity {

namespace {

struct State {
    std::mutex mutex;
    CallLog log;
    sim::LogFile file{"activity.log"};
    sim::Settings settings = sim::Settings::Parse("", sim::SimKeys(), "defaults");
    std::map<int, Reminder> reminders;
    sim::Worker worker;  // last: joined before the rest goes
};

State& state() {
    static State s;
    return s;
}

// The file gets a time stamp, the short log the bare line, which it drops while recording is off.
// The state's mutex is not taken here.
void record(const std::string& line) {
    state().log.add(line);
    state().file.WriteStamped(line);
}

// A text on one line: quotes and line breaks escaped.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // As backslashes are escaped too, a typed backslash followed by n (logged as \\n) stays
        // distinct from a real line break (logged as \n).
        if (c == '\n')
            out += "\\n";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out + "\"";
}

template <typename T>
T Arg(const eng::BridgeCall& call, size_t index) {
    // An argument that is missing or held as another type gives T{}, so a short or odd call reads
    // as "" or 0 instead of throwing.
    if (index < call.args.size())
        if (const T* value = std::get_if<T>(&call.args[index])) return *value;
    return T{};
}

void OnRequest(const eng::Device::Request& request) {
    using Kind = eng::Device::Request::Kind;
    switch (request.kind) {
        case Kind::OpenUrl:
            record("open url " + request.text);
            break;
        case Kind::SendEmail:
            record("mail " + request.text + " subject " + Quoted(request.subject));
            break;
        case Kind::ShareText: {
            // The sheet is the system's: the app is away until it closes, shared or not.
            const std::string outcome = state().settings.Text("activity.share");
            record("share " + Quoted(request.text));
            // The outcome is captured by value, since the callback may run after this function has
            // returned. One share leaves two lines: the text now and the outcome at the end of the
            // trip.
            sim::TripToBackground(state().worker, state().settings.Number("activity.trip"),
                                  [outcome] { record("share " + outcome); });
            break;
        }
    }
}

void SetReminder(const eng::BridgeCall& call) {
    // (channel, package, large icon, small icon, title, message, id, delay, 1, 1, 1, 0)
    Reminder reminder;
    reminder.title = Arg<std::string>(call, 4);
    reminder.message = Arg<std::string>(call, 5);
    reminder.id = Arg<int32_t>(call, 6);
    const double delay = Arg<float>(call, 7);
    const double unit = state().settings.Number("activity.reminder_unit");
    // The delay is scaled by the unit, turned into milliseconds and rounded: a delay of 86400 with
    // unit 1 at 1700000000000 gives 1700086400000, and with unit 0.001 it gives 1700000086400.
    reminder.fireAtMillis = eng::Device::instance().currentTimeMillis() +
                            static_cast<int64_t>(std::llround(delay * unit * 1000.0));
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        // A second reminder with the same id replaces the first.
        state().reminders[reminder.id] = reminder;
    }
    record("reminder set " + std::to_string(reminder.id) + " at " + std::to_string(reminder.fireAtMillis) +
           " title " + Quoted(reminder.title) + " message " + Quoted(reminder.message));
}

void OnCall(const eng::BridgeCall& call) {
    const std::string& method = call.methodName;
    if (method == "SetNotification") {
        SetReminder(call);
    } else if (method == "CancelPendingNotification") {
        const int id = Arg<int32_t>(call, 0);
        size_t erased = 0;
        {
            std::lock_guard<std::mutex> lock(state().mutex);
            erased = state().reminders.erase(id);
        }
        record("reminder cancel " + std::to_string(id) + (erased ? "" : " (none pending)"));
    } else if (method == "ClearNotifications") {
        {
            std::lock_guard<std::mutex> lock(state().mutex);
            state().reminders.clear();
        }
        record("reminders clear");
    } else if (method == "showLocalNotification") {
        record("notification " + Quoted(Arg<std::string>(call, 0)));
    } else {
        // A method not handled above still leaves its name, without its arguments.
        record("call " + method);
    }
}

}  // namespace

void install() {
    State& s = state();
    sim::Settings settings = sim::Settings::Load();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.settings = settings;
    }
    s.file.Open();
    record("install share=" + settings.Text("activity.share") + " trip=" + settings.Text("activity.trip") +
           " reminder_unit=" + settings.Text("activity.reminder_unit"));
    // Hooked last, so that the first request or call already finds the settings loaded and the
    // file open.
    eng::Device::instance().setRequestHandler(OnRequest);
    eng::FakeActivity::instance().setCallObserver(OnCall);
}

void uninstall() {
    eng::Device::instance().setRequestHandler(nullptr);
    eng::FakeActivity::instance().setCallObserver(nullptr);
    state().file.Close();
}

std::vector<Reminder> pendingReminders() {
    std::lock_guard<std::mutex> lock(state().mutex);
    std::vector<Reminder> out;
    // The map is ordered by id, which gives the ascending order; the copies stay good when the map
    // changes.
    for (const auto& [id, reminder] : state().reminders)
        out.push_back(reminder);
    return out;
}

CallLog& log() { return state().log; }

void resetForTests() {
    uninstall();
    state().log.clear();
    // Taken after uninstall(), so the mutex is not held while the device and the bridge drop their
    // handlers.
    std::lock_guard<std::mutex> lock(state().mutex);
    state().reminders.clear();
    state().settings = sim::Settings::Parse("", sim::SimKeys(), "defaults");
}

}  // namespace sdk::activity
