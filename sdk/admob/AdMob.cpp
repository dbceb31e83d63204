/*
 * Simulates an advertisement SDK as a small state machine per placement. Request marks a placement
 * as loading and books ReportFill on the worker, which settles it as ready or empty and tells the
 * listener. show() uses up a ready full-screen placement and books FinishFullScreen for the end of
 * the trip, which reports the reward and the dismissal and may post the next load to the main
 * thread. The fill states, the listener and the generation sit behind one mutex. init() comes
 * first, as it loads the settings and opens the log.
 */
#include "sdk/admob/AdMob.h"

#include <map>
#include <memory>
#include <mutex>

#include "eng/core/Engine.h"
#include "eng/platform/MainThreadQueue.h"
#include "sdk/sim/SimLog.h"
#include "sdk/sim/SimSettings.h"
#include "sdk/sim/SimWorker.h"

namespace sdk::admob {

namespace {

constexpr const char* kBanner = "top_banner";
constexpr const char* kRewarded = "rewarded";
constexpr const char* kPlacements[] = {kBanner, "resume_inters", "result_inters", kRewarded};
// Differs from the real name in case only: the game must compare byte for byte.
constexpr const char* kWrongRewardName = "Rewarded";

// None goes to Loading on a request, then to Ready or back to None when the answer comes. A
// full-screen show takes Ready to None; a banner stays Ready.
enum class Fill { None, Loading, Ready };

struct State {
    std::mutex mutex;
    CallLog log;
    sim::LogFile file{"ads.log"};
    sim::Settings settings = sim::Settings::Parse("", sim::SimKeys(), "defaults");
    Listener* listener = nullptr;
    std::map<std::string, Fill> fill;
    bool bannerShown = false;
    // Bumped by a reset, so that work booked before it changes nothing.
    uint64_t generation = 0;
    sim::Worker worker;  // last: joined before the rest goes
};

State& state() {
    static State s;
    return s;
}

// Leaves the state's mutex alone, so it can be called with that mutex held, as show() does.
void record(const std::string& line) {
    State& s = state();
    s.log.add(line);
    s.file.WriteStamped(line);
}

// The pointer is copied out under the mutex, so that callbacks run with it free and a listener may
// call isAvailable() or show() from inside one. It is not owned: the listener has to outlive the
// callback.
Listener* currentListener() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().listener;
}

// Whether a requested placement fills, from the settings.
bool Fills(const std::string& name) {
    const sim::Settings& settings = state().settings;
    if (name == kBanner) return settings.Text("ads.top_banner") == "fill";
    // Anything but "nofill" loads; whether the video counts as watched is settled in
    // FinishFullScreen.
    if (name == kRewarded) return settings.Text("ads.rewarded") != "nofill";
    if (name == "resume_inters" || name == "result_inters") {
        // A placement's own setting wins, and the common one is used when it is empty: with
        // ads.interstitial=shown and ads.resume_inters=nofill, resume_inters stays empty while
        // result_inters fills, if it has no setting of its own.
        const std::string own = settings.Text("ads." + name);
        return (own.empty() ? settings.Text("ads.interstitial") : own) == "shown";
    }
    return false;
}

void Request(const std::string& name, const char* verb);

void ReportFill(const std::string& name, bool fills, uint64_t generation) {
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        if (generation != state().generation) return;
        // Set before the listener hears of it, so that isAvailable() already agrees inside the
        // callback.
        state().fill[name] = fills ? Fill::Ready : Fill::None;
    }
    record((fills ? "fill " : "nofill ") + name);
    if (Listener* l = currentListener()) {
        if (fills)
            l->adViewDidReceiveAd(name);
        else
            l->adViewDidFailToReceiveAdWithError(name, "no fill");
    }
}

// On the worker, at the end of the trip: the video's outcome, then the
// dismissal, then (as the SDK does by default) a new load, from the main thread.
void FinishFullScreen(const std::string& name, uint64_t generation,
                      const std::weak_ptr<eng::MainThreadQueue>& mainThread) {
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        if (generation != state().generation) return;
    }
    const sim::Settings& settings = state().settings;
    if (name == kRewarded) {
        if (settings.Text("ads.rewarded") == "watched") {
            const std::string rewardName =
                settings.Flag("ads.reward_wrong_name") ? kWrongRewardName : kRewarded;
            const int times = settings.Flag("ads.reward_twice") ? 2 : 1;
            for (int i = 0; i < times; ++i) {
                record("reward " + rewardName + " coin 1");
                // Looked up anew on each pass, as the first reward's callback may have changed the
                // listener.
                if (Listener* l = currentListener()) l->reward(rewardName, "coin", 1);
            }
        } else {
            record("skipped " + name);
        }
    }
    record("dismiss " + name);
    if (Listener* l = currentListener()) {
        l->adViewWillDismissScreen(name);
        l->adViewDidDismissScreen(name);
    }
    if (!settings.Flag("ads.autocache")) return;
    // The queue is held weakly and may be gone by now; then no new load follows.
    if (std::shared_ptr<eng::MainThreadQueue> queue = mainThread.lock())
        queue->post([name] { Request(name, "preload"); });
}

// A load of the placement, asked by the game ("cache") or by the SDK itself ("preload").
void Request(const std::string& name, const char* verb) {
    State& s = state();
    // The brackets make a string of " " + name first; verb + " " would add two pointers and not
    // compile.
    record(verb + (" " + name));
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // A name not seen before is created here as None, so its first request goes through.
        Fill& fill = s.fill[name];
        // A request while one is under way or the placement is loaded asks for nothing new.
        if (fill != Fill::None) return;
        fill = Fill::Loading;
        // Read under the same lock as the change to Loading, so a reset falls wholly before or
        // wholly after both.
        generation = s.generation;
    }
    const bool fills = Fills(name);
    s.worker.After(s.settings.Number("ads.latency"),
                   [name, fills, generation] { ReportFill(name, fills, generation); });
}

}  // namespace

void init() {
    State& s = state();
    sim::Settings settings = sim::Settings::Load();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.settings = settings;
    }
    s.file.Open();
    record("init");
    // Written to the file only, which keeps the settings out of the short log.
    s.file.Write(sim::Stamp() + " settings latency=" + settings.Text("ads.latency") +
                 " trip=" + settings.Text("ads.trip") + " top_banner=" + settings.Text("ads.top_banner") +
                 " interstitial=" + settings.Text("ads.interstitial") + " rewarded=" +
                 settings.Text("ads.rewarded") + " reward_twice=" + settings.Text("ads.reward_twice") +
                 " reward_wrong_name=" + settings.Text("ads.reward_wrong_name") + " show_fails=" +
                 settings.Text("ads.show_fails") + " autocache=" + settings.Text("ads.autocache"));
    // The SDK loads its placements itself unless told not to.
    if (settings.Flag("ads.autocache"))
        for (const char* name : kPlacements)
            Request(name, "preload");
}

void setListener(Listener* l) {
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        state().listener = l;
    }
    record(l ? "listener" : "listener none");
}

Listener* listener() { return currentListener(); }

void cache(const std::string& name) { Request(name, "cache"); }

bool isAvailable(const std::string& name) {
    std::lock_guard<std::mutex> lock(state().mutex);
    auto it = state().fill.find(name);
    // Loading counts as not available, and find() adds no entry for an unknown name.
    return it != state().fill.end() && it->second == Fill::Ready;
}

void show(const std::string& name) {
    State& s = state();
    record("show " + name);
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = s.fill.find(name);
        if (it == s.fill.end() || it->second != Fill::Ready) {
            record("not loaded " + name);
            return;
        }
        if (name == kBanner) {
            // A banner only raises the flag: it takes no trip and stays loaded for the next show.
            s.bannerShown = true;
            return;
        }
        // Tested before the placement is used up, so a show that fails this way leaves it ready
        // for another try.
        if (s.settings.Flag("ads.show_fails")) {
            record("not presented " + name);
            return;
        }
        // A full-screen advertisement is used up by its showing.
        it->second = Fill::None;
        generation = s.generation;
    }
    record("present " + name);
    if (Listener* l = currentListener()) l->adViewWillPresentScreen(name);
    std::weak_ptr<eng::MainThreadQueue> mainThread = eng::Engine::instance().mainThreadQueue();
    sim::TripToBackground(s.worker, s.settings.Number("ads.trip"),
                          [name, generation, mainThread] { FinishFullScreen(name, generation, mainThread); });
}

void hide(const std::string& name) {
    record("hide " + name);
    if (name != kBanner) return;
    std::lock_guard<std::mutex> lock(state().mutex);
    state().bannerShown = false;
}

CallLog& log() { return state().log; }

bool isBannerShown() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().bannerShown;
}

void setAvailable(const std::string& name, bool on) {
    std::lock_guard<std::mutex> lock(state().mutex);
    // Overrides the present state; a load still on its way settles it again when it reports.
    state().fill[name] = on ? Fill::Ready : Fill::None;
}

void resetForTests() {
    State& s = state();
    s.file.Close();
    s.log.clear();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.settings = sim::Settings::Parse("", sim::SimKeys(), "defaults");
    s.listener = nullptr;
    s.fill.clear();
    s.bannerShown = false;
    // The worker keeps its booked jobs. One booked in generation 0 compares that with the 1 set
    // here when it comes due, and returns.
    ++s.generation;
}

}  // namespace sdk::admob
