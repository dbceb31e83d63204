/*
 * Drives all scheduled work from one tick: update scales dt, then hands it to the action manager,
 * the per-frame entries and the timers. Timers and update entries are heap objects that circulate
 * between an active, a dead and a free list, so a finished one is reused instead of allocated
 * again. Removal only sets a flag; compact moves flagged entries out and clears their callbacks,
 * straight away outside a tick and at the end of update inside one. This keeps indices and running
 * closures valid while callbacks schedule and unschedule work.
 */
#include "eng/core/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "eng/actions/ActionManager.h"

namespace eng {

namespace {
// A timer whose interval is far below the frame time would otherwise spin.
constexpr int kMaxFiringsPerTick = 100;

// Stable removal into `dead` without the scratch buffer std::stable_partition takes.
template <class T>
void moveOutRemoved(std::vector<std::unique_ptr<T>>& list, std::vector<std::unique_ptr<T>>& dead) {
    // Next slot to fill. For A, B (removed), C: A goes to slot 0, B to `dead`, C to slot 1, and
    // the resize drops the emptied tail.
    size_t live = 0;
    for (auto& entry : list) {
        if (entry->removed) {
            dead.push_back(std::move(entry));
        } else {
            // Until something has been removed, this moves an entry onto itself; unique_ptr keeps
            // its pointer in that case.
            list[live++] = std::move(entry);
        }
    }
    list.resize(live);
}
}  // namespace

struct Scheduler::Timer {
    SchedulerFunc callback;
    SchedulerFunc replacement;  // set when the job is rescheduled from inside its own call
    void* target = nullptr;
    std::string key;
    // Compared only when isSelector is set; a named job leaves it at its default.
    SelectorId selector;
    bool isSelector = false;
    float interval = 0.f;
    unsigned repeat = kRepeatForever;
    float delay = 0.f;
    // Time gathered towards the delay while useDelay is set, and towards the interval afterwards.
    float elapsed = 0.f;
    // Counted only for a finite repeat.
    unsigned timesExecuted = 0;
    bool useDelay = false;
    bool paused = false;
    bool removed = false;
    // Set while the callback runs, so that a reschedule parks its closure in `replacement`.
    bool executing = false;
    bool hasReplacement = false;
    // The tick this job was added in, or 0 when added between ticks.
    uint64_t addedInTick = 0;
};

struct Scheduler::UpdateEntry {
    SchedulerFunc callback;
    void* target = nullptr;
    int priority = 0;
    // Breaks ties between equal priorities when entries added during a tick are sorted in.
    uint64_t registration = 0;
    bool paused = false;
    bool removed = false;
    uint64_t addedInTick = 0;
};

Scheduler::Scheduler() { reserve(256, 64); }

Scheduler::~Scheduler() = default;

void Scheduler::reserve(size_t timers, size_t updates) {
    m_timers.reserve(timers);
    m_freeTimers.reserve(timers);
    // Stock of free timers, keys with room for a job key: a new job in play takes one of these.
    while (m_freeTimers.size() < timers) {
        auto timer = std::make_unique<Timer>();
        timer->key.reserve(kKeyRoom);
        m_freeTimers.push_back(std::move(timer));
    }
    m_deadTimers.reserve(timers);
    m_updates.reserve(updates);
    m_deadUpdates.reserve(updates);
    // Nodes that come and go (pooled effects' emitters) schedule their update on every entry.
    m_freeUpdates.reserve(updates);
    while (m_freeUpdates.size() < updates) {
        m_freeUpdates.push_back(std::make_unique<UpdateEntry>());
        ++m_updateEntries;
    }
}

void Scheduler::addUpdateRoom() {
    // Room for every entry in each list, grown by doubling so that many emitters made in a row
    // do not copy the lists each time.
    const size_t room = m_updateEntries + 1;
    // With capacity 64 and room needed for 65, the list reserves max(65, 128) = 128.
    for (auto* list : {&m_updates, &m_deadUpdates, &m_freeUpdates})
        if (list->capacity() < room) list->reserve(std::max(room, 2 * list->capacity()));
    m_freeUpdates.push_back(std::make_unique<UpdateEntry>());
    ++m_updateEntries;
}

void Scheduler::removeUpdateRoom() {
    // Only a free entry can be dropped; with all of them in use, the stock and its count stay as
    // they are.
    if (m_freeUpdates.empty()) return;
    m_freeUpdates.pop_back();
    --m_updateEntries;
}

// Timers ---------------------------------------------------------------------

Scheduler::Timer* Scheduler::findTimer(const void* target, const std::string* key,
                                       const SelectorId* selector) const {
    for (const auto& timer : m_timers) {
        // Removed timers no longer match, so unscheduling and rescheduling a job inside one
        // callback takes a second timer instead of reviving the dying one.
        if (timer->removed || timer->target != target) continue;
        if (key && !timer->isSelector && timer->key == *key) return timer.get();
        if (selector && timer->isSelector && timer->selector == *selector) return timer.get();
    }
    return nullptr;
}

void Scheduler::addOrUpdateTimer(SchedulerFunc callback, void* target, float interval, unsigned repeat,
                                 float delay, bool paused, const std::string* key,
                                 const SelectorId* selector) {
    // An empty callback changes nothing, not even the settings of a job already stored under this
    // key.
    if (!callback) return;
    Timer* timer = findTimer(target, key, selector);
    if (!timer) {
        std::unique_ptr<Timer> fresh;
        if (m_freeTimers.empty()) {
            fresh = std::make_unique<Timer>();
        } else {
            fresh = std::move(m_freeTimers.back());
            m_freeTimers.pop_back();
        }
        fresh->target = target;
        if (key) {
            // Assigning into the recycled string reuses its buffer when the key fits.
            fresh->key.assign(*key);
        } else {
            fresh->key.clear();
        }
        fresh->selector = selector ? *selector : SelectorId{};
        fresh->isSelector = selector != nullptr;
        // A recycled timer still has `removed` set from its previous job; left on, the new job
        // would be skipped and not found.
        fresh->removed = false;
        fresh->executing = false;
        fresh->hasReplacement = false;
        // runTimers skips a timer stamped with the current tick, which holds back jobs added by
        // actions or update callbacks earlier in that tick. 0 matches no tick, because update
        // increments m_tick before anything is compared.
        fresh->addedInTick = m_updating ? m_tick : 0;
        timer = fresh.get();
        m_timers.push_back(std::move(fresh));
        timer->callback = std::move(callback);
    } else if (timer->executing) {
        // Replacing the closure that is running right now would destroy it mid-call.
        timer->replacement = std::move(callback);
        // Only the closure waits: the settings below are written at once, and fire swaps the
        // closure in when the running call returns.
        timer->hasReplacement = true;
    } else {
        timer->callback = std::move(callback);
    }
    // New and existing jobs both restart here, so rescheduling a job begins its delay and its
    // repeat count again. A negative interval counts as 0, which means every tick.
    timer->interval = interval < 0.f ? 0.f : interval;
    timer->repeat = repeat;
    timer->delay = delay < 0.f ? 0.f : delay;
    timer->useDelay = timer->delay > 0.f;
    timer->elapsed = 0.f;
    timer->timesExecuted = 0;
    timer->paused = paused;
}

void Scheduler::schedule(SchedulerFunc callback, void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    addOrUpdateTimer(std::move(callback), target, interval, repeat, delay, paused, &key, nullptr);
}

void Scheduler::schedule(SchedulerFunc callback, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(std::move(callback), target, interval, kRepeatForever, 0.f, paused, key);
}

void Scheduler::schedule(const SelectorId& selector, SchedulerFunc callback, void* target, float interval,
                         unsigned repeat, float delay, bool paused) {
    addOrUpdateTimer(std::move(callback), target, interval, repeat, delay, paused, nullptr, &selector);
}

void Scheduler::removeTimer(Timer* timer) {
    // findTimer returns null for an unknown job, so unscheduling one that does not exist is
    // harmless.
    if (!timer || timer->removed) return;
    timer->removed = true;
    m_timersRemoved = true;
    // During a tick runTimers may still hold this timer, so it stays in the list until update
    // compacts.
    if (!m_updating) compact();
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    removeTimer(findTimer(target, &key, nullptr));
}

void Scheduler::unschedule(const SelectorId& selector, const void* target) {
    removeTimer(findTimer(target, nullptr, &selector));
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return findTimer(target, &key, nullptr) != nullptr;
}

bool Scheduler::isScheduled(const SelectorId& selector, const void* target) const {
    return findTimer(target, nullptr, &selector) != nullptr;
}

// Update selectors -----------------------------------------------------------

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, SchedulerFunc callback) {
    // A second request for the same target is dropped whole, its new priority included. Entries
    // already flagged as removed do not count, so unschedule followed by schedule works within one
    // callback.
    if (!callback || isUpdateScheduled(target)) return;
    std::unique_ptr<UpdateEntry> entry;
    if (m_freeUpdates.empty()) {
        entry = std::make_unique<UpdateEntry>();
        ++m_updateEntries;
    } else {
        entry = std::move(m_freeUpdates.back());
        m_freeUpdates.pop_back();
        // The other fields are all overwritten below.
        entry->removed = false;
    }
    entry->callback = std::move(callback);
    entry->target = target;
    entry->priority = priority;
    entry->registration = ++m_registrationCounter;
    entry->paused = paused;
    entry->addedInTick = m_updating ? m_tick : 0;
    // Keep the list sorted; a new entry goes after every entry of its priority.
    // While ticking it is appended and sorted in after the tick, so indices stay put.
    if (m_updating) {
        // Inserting in the middle would shift entries under the index in runUpdates, and one could
        // run twice in the same tick.
        m_updates.push_back(std::move(entry));
        m_updatesUnsorted = true;
        return;
    }
    // upper_bound finds the first entry of a higher priority: among priorities 0, 0, 5 a new 0
    // goes to index 2.
    auto at = std::upper_bound(m_updates.begin(), m_updates.end(), priority,
                               [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
    m_updates.insert(at, std::move(entry));
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto& entry : m_updates) {
        if (entry->target == target && !entry->removed) {
            entry->removed = true;
            m_updatesRemoved = true;
        }
    }
    // When no entry matched, no flag was raised here and compact finds nothing to do on its
    // account.
    if (!m_updating) compact();
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    return std::any_of(m_updates.begin(), m_updates.end(),
                       [target](const auto& e) { return e->target == target && !e->removed; });
}

// Targets --------------------------------------------------------------------

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto& timer : m_timers) {
        // The chained assignment marks the timer and raises the list's flag together; compact
        // ignores a list whose flag is down.
        if (timer->target == target && !timer->removed) timer->removed = m_timersRemoved = true;
    }
    for (auto& entry : m_updates) {
        if (entry->target == target && !entry->removed) entry->removed = m_updatesRemoved = true;
    }
    if (!m_updating) compact();
}

void Scheduler::unscheduleAll() {
    for (auto& timer : m_timers)
        timer->removed = true;
    for (auto& entry : m_updates)
        entry->removed = true;
    // Inside a tick this also cancels the callbacks still to come, since both run loops test
    // `removed` before each call.
    m_timersRemoved = m_updatesRemoved = true;
    if (!m_updating) compact();
}

// Affects only the work the target has now; a job scheduled later follows its own `paused`
// argument.
void Scheduler::pauseTarget(const void* target) {
    for (auto& timer : m_timers) {
        if (timer->target == target) timer->paused = true;
    }
    for (auto& entry : m_updates) {
        if (entry->target == target) entry->paused = true;
    }
}

// A paused timer gathers no time and loses none: one that had waited 0.3 of 1.0 seconds goes on
// from 0.3.
void Scheduler::resumeTarget(const void* target) {
    for (auto& timer : m_timers) {
        if (timer->target == target) timer->paused = false;
    }
    for (auto& entry : m_updates) {
        if (entry->target == target) entry->paused = false;
    }
}

bool Scheduler::isTargetPaused(const void* target) const {
    // The first live timer decides, then the first live update entry. A target with no work at all
    // counts as not paused.
    for (const auto& timer : m_timers) {
        if (timer->target == target && !timer->removed) return timer->paused;
    }
    for (const auto& entry : m_updates) {
        if (entry->target == target && !entry->removed) return entry->paused;
    }
    return false;
}

std::vector<std::string> Scheduler::jobKeysForTarget(const void* target) const {
    std::vector<std::string> keys;
    for (const auto& timer : m_timers) {
        // A selector has no printable name, so a fixed placeholder takes its place in the list.
        if (timer->target == target && !timer->removed)
            keys.push_back(timer->isSelector ? "<selector>" : timer->key);
    }
    return keys;
}

size_t Scheduler::jobCount() const {
    // Per-frame update entries are not included, nor are removed timers still waiting for compact.
    return static_cast<size_t>(
        std::count_if(m_timers.begin(), m_timers.end(), [](const auto& t) { return !t->removed; }));
}

// The tick -------------------------------------------------------------------

void Scheduler::update(float dt) {
    // Goes first, so that work added from here on is stamped with this tick's number.
    ++m_tick;
    const float scaled = dt * m_timeScale;
    // From here until it is cleared, removals are only flagged and new updates are appended.
    m_updating = true;
    if (m_actionManager) m_actionManager->update(scaled);
    runUpdates(scaled);
    runTimers(scaled);
    m_updating = false;
    if (m_timersRemoved || m_updatesRemoved || m_updatesUnsorted) compact();
}

void Scheduler::runUpdates(float dt) {
    // Read once: entries appended by callbacks lie beyond it, and the list cannot shrink while
    // m_updating is set.
    const size_t count = m_updates.size();
    for (size_t i = 0; i < count; ++i) {
        // A callback may add entries and make the vector reallocate; the entry itself stays at its
        // address.
        UpdateEntry* entry = m_updates[i].get();
        if (entry->removed || entry->paused || entry->addedInTick == m_tick) continue;
        entry->callback(dt);
    }
}

void Scheduler::runTimers(float dt) {
    // Fixed for the same reason as in runUpdates; timers added by a callback wait for the next
    // tick.
    const size_t count = m_timers.size();
    for (size_t i = 0; i < count; ++i) {
        Timer* timer = m_timers[i].get();
        if (timer->removed || timer->paused || timer->addedInTick == m_tick) continue;
        timer->elapsed += dt;

        // Makes one call and tells whether the timer may fire again in this tick.
        auto fire = [this, timer](float handedDt) {
            timer->executing = true;
            timer->callback(handedDt);
            timer->executing = false;
            // Handled before the `removed` test, so a job rescheduled and then unscheduled in one
            // call does not keep a parked closure.
            if (timer->hasReplacement) {
                timer->callback = std::move(timer->replacement);
                timer->replacement = nullptr;
                timer->hasReplacement = false;
                return false;  // rescheduled: its new settings start next tick
            }
            if (timer->removed) return false;
            // With repeat 2 the counter reaches 1, 2 and 3, and only 3 > 2 removes the job: three
            // calls in all.
            if (timer->repeat != kRepeatForever && ++timer->timesExecuted > timer->repeat) {
                removeTimer(timer);
                return false;
            }
            return true;
        };

        if (timer->useDelay) {
            if (timer->elapsed < timer->delay) continue;
            // Time beyond the delay counts towards the interval: a delay of 0.5 reached at 0.6
            // leaves 0.1.
            timer->elapsed -= timer->delay;
            // Cleared before the call, because the callback may reschedule the job with a new
            // delay, which sets it again.
            timer->useDelay = false;
            fire(timer->delay);
            // The tick that ends the delay makes just this one call; any leftover time waits for
            // the next tick.
            continue;
        }
        if (timer->interval <= 0.f) {
            // Usually this tick's dt, but the first call after a delay also gets the leftover: 0.1
            // left plus a tick of 0.3 hands over 0.4.
            const float handed = timer->elapsed;
            timer->elapsed = 0.f;
            fire(handed);
            continue;
        }
        // Catches up on long frames: interval 0.1 with 0.25 gathered fires twice and keeps about
        // 0.05.
        for (int n = 0; timer->elapsed >= timer->interval; ++n) {
            if (n == kMaxFiringsPerTick) {
                // Drops the whole intervals still owed and keeps the fraction, so the backlog does
                // not carry into the next tick.
                timer->elapsed = std::fmod(timer->elapsed, timer->interval);
                break;
            }
            // Subtracted before the call: a callback that reschedules the job resets elapsed to 0,
            // and subtracting afterwards would make it negative.
            timer->elapsed -= timer->interval;
            if (!fire(timer->interval)) break;
        }
    }
}

void Scheduler::compact() {
    // Clearing a callback destroys what it captured, which may unschedule more work. A nested pass
    // would then change the dead lists while they are being walked.
    static thread_local bool compacting = false;
    if (compacting) return;  // a destroyed callback unscheduled something; the loop below picks it up
    compacting = true;
    // Each list is walked only when something in it changed: every entry read is a cache miss.
    while (m_timersRemoved || m_updatesRemoved || m_updatesUnsorted) {
        // Move the dead entries out first (keeping the order of the live ones):
        // destroying a callback may re-enter the scheduler.
        if (m_timersRemoved) {
            // Lowered before the work, so that a removal made while closures are destroyed raises
            // it again and the loop takes another turn.
            m_timersRemoved = false;
            moveOutRemoved(m_timers, m_deadTimers);
        }
        if (m_updatesRemoved) {
            m_updatesRemoved = false;
            moveOutRemoved(m_updates, m_deadUpdates);
        }
        if (m_updatesUnsorted) {
            m_updatesUnsorted = false;
            // Entries added during the tick were appended; an insertion sort puts them in place
            // without a scratch buffer.
            auto before = [](const UpdateEntry& a, const UpdateEntry& b) {
                return a.priority != b.priority ? a.priority < b.priority : a.registration < b.registration;
            };
            // The list is sorted up to the appended tail, so few swaps are needed. A late entry of
            // priority 0 behind 0, 5 moves ahead of the 5 but stays after the older 0.
            for (size_t i = 1; i < m_updates.size(); ++i) {
                for (size_t j = i; j > 0 && before(*m_updates[j], *m_updates[j - 1]); --j)
                    std::swap(m_updates[j], m_updates[j - 1]);
            }
        }
        // By now the live lists are complete and in order, so a destructor that calls back into
        // the scheduler finds them usable.
        for (auto& timer : m_deadTimers) {
            timer->callback = nullptr;
            timer->replacement = nullptr;
            // The timer keeps its key's buffer for the next job.
            m_freeTimers.push_back(std::move(timer));
        }
        m_deadTimers.clear();
        for (auto& update : m_deadUpdates) {
            update->callback = nullptr;
            m_freeUpdates.push_back(std::move(update));
        }
        m_deadUpdates.clear();
    }
    compacting = false;
}

}  // namespace eng
