#include "sdk/admob/AdMob.h"

namespace sdk::admob {

namespace {
struct State {
    CallLog log;
    Listener* listener = nullptr;
    std::set<std::string> available;
};

State& state() {
    static State s;
    return s;
}
}  // namespace

void init() { state().log.add("init"); }

void setListener(Listener* l) {
    state().listener = l;
    state().log.add(l ? "listener" : "listener none");
}

Listener* listener() { return state().listener; }

bool isAvailable(const std::string& name) { return state().available.count(name) != 0; }

void cache(const std::string& name) { state().log.add("cache " + name); }

void show(const std::string& name) { state().log.add("show " + name); }

void hide(const std::string& name) { state().log.add("hide " + name); }

CallLog& log() { return state().log; }

void setAvailable(const std::string& name, bool on) {
    if (on)
        state().available.insert(name);
    else
        state().available.erase(name);
}

void resetForTests() {
    State& s = state();
    s.log.clear();
    s.listener = nullptr;
    s.available.clear();
}

}  // namespace sdk::admob
