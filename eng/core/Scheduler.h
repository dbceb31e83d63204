#pragma once
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "eng/actions/SmallFunction.h"

namespace eng {

class ActionManager;

// Job closures of up to 48 bytes live inside the job: scheduling one allocates nothing.
using SchedulerFunc = SmallFunction<void(float), 48>;

// Repeat count meaning "until unscheduled".
constexpr unsigned kRepeatForever = UINT_MAX - 1;

// Identity of a member-function selector, so that scheduling the same member
// twice on one target updates the job instead of adding a second one.
struct SelectorId {
    unsigned char bytes[32] = {};
    size_t typeHash = 0;

    template <class T>
    static SelectorId of(void (T::*method)(float)) {
        static_assert(sizeof(method) <= sizeof(SelectorId::bytes));
        SelectorId id;
        std::memcpy(id.bytes, &method, sizeof(method));
        id.typeHash = typeid(T).hash_code();
        return id;
    }
    bool operator==(const SelectorId& o) const {
        return typeHash == o.typeHash && std::memcmp(bytes, o.bytes, sizeof bytes) == 0;
    }
};

// Runs, once per tick and in this order: the action runner, the per-frame
// update selectors (by priority, then registration), then timers and named
// jobs (registration order). Work added during a tick first runs on the next
// tick; work removed during a tick is not called again. Paused targets are
// skipped. The time scale multiplies every dt handed out.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void setActionManager(ActionManager* runner) { m_actionManager = runner; }
    void setTimeScale(float scale) { m_timeScale = scale; }
    float getTimeScale() const { return m_timeScale; }

    // One tick with the unscaled frame dt.
    void update(float dt);

    // Named job on `target`. Scheduling an existing (target, key) updates its
    // interval, repeat, delay and callback in place. interval 0 = every tick;
    // the job runs repeat + 1 times (kRepeatForever: until removed); delay is
    // waited before the first call.
    void schedule(SchedulerFunc callback, void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(SchedulerFunc callback, void* target, float interval, bool paused, const std::string& key);
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // Member selector on `target`, keyed by the member pointer.
    void schedule(const SelectorId& selector, SchedulerFunc callback, void* target, float interval,
                  unsigned repeat, float delay, bool paused);
    void unschedule(const SelectorId& selector, const void* target);
    bool isScheduled(const SelectorId& selector, const void* target) const;

    // Per-frame update selector; lower priority runs first. One per target:
    // scheduling again changes nothing until unscheduleUpdate.
    void scheduleUpdate(void* target, int priority, bool paused, SchedulerFunc callback);
    void unscheduleUpdate(const void* target);
    bool isUpdateScheduled(const void* target) const;

    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Keys of the named jobs on a target (registration order), for tree dumps.
    std::vector<std::string> jobKeysForTarget(const void* target) const;
    size_t jobCount() const;

    // Reserve room (and free timers) so that steady ticks never grow the lists.
    void reserve(size_t timers, size_t updates);
    // One more free per-frame update entry for a node that will schedule its update whenever it
    // enters the scene (a particle system, when it is made), and one less when it goes.
    void addUpdateRoom();
    void removeUpdateRoom();
    // Per-frame update entries made so far, in use or free.
    size_t updateEntryCount() const { return m_updateEntries; }

private:
    struct Timer;
    struct UpdateEntry;
    // Job keys such as "sch_DropAnim_12345" fit without growing.
    static constexpr size_t kKeyRoom = 32;

    Timer* findTimer(const void* target, const std::string* key, const SelectorId* selector) const;
    void addOrUpdateTimer(SchedulerFunc callback, void* target, float interval, unsigned repeat, float delay,
                          bool paused, const std::string* key, const SelectorId* selector);
    void removeTimer(Timer* timer);
    void runTimers(float dt);
    void runUpdates(float dt);
    void compact();

    std::vector<std::unique_ptr<Timer>> m_timers;
    std::vector<std::unique_ptr<UpdateEntry>> m_updates;  // sorted: priority, then registration
    // Removed timers are kept for reuse (with their key's buffer) so steady play does not allocate.
    std::vector<std::unique_ptr<Timer>> m_freeTimers;
    std::vector<std::unique_ptr<Timer>> m_deadTimers;
    std::vector<std::unique_ptr<UpdateEntry>> m_deadUpdates;
    // Unscheduled updates, kept for reuse as the timers are.
    std::vector<std::unique_ptr<UpdateEntry>> m_freeUpdates;
    ActionManager* m_actionManager = nullptr;
    float m_timeScale = 1.f;
    uint64_t m_tick = 0;
    uint64_t m_registrationCounter = 0;
    size_t m_updateEntries = 0;
    bool m_updating = false;
    bool m_timersRemoved = false;
    bool m_updatesRemoved = false;
    bool m_updatesUnsorted = false;  // updates scheduled during a tick wait at the end of the list
};

}  // namespace eng
