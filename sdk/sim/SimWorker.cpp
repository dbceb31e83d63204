/*
 * Runs booked work on a thread of its own, started by the first After(). After() hands the queue a
 * callback through holdFor(); when called with its ticket, that callback puts an Item into
 * m_items. Loop() takes items in order, runs each and reports its ticket with done(). m_mutex
 * guards m_items, m_stop and the thread's start.
 */
#include "sdk/sim/SimWorker.h"

#include "eng/core/Engine.h"
#include "eng/input/InputQueue.h"
#include "eng/platform/MainThreadQueue.h"

namespace sdk::sim {

Worker::~Worker() {
    {
        // Set under the lock, or Loop() could test the flag, miss the notify and sleep on, leaving
        // join() waiting forever.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void Worker::After(double delay, std::function<void()> work) {
    const std::shared_ptr<eng::MainThreadQueue>& queue = eng::Engine::instance().mainThreadQueue();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_thread.joinable()) m_thread = std::thread([this] { Loop(); });
    }
    // Weak: the booked turn lives in the queue itself.
    std::weak_ptr<eng::MainThreadQueue> weak = queue;
    queue->holdFor(delay, [this, weak, work = std::move(work)](uint64_t ticket) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_items.push_back({weak.lock(), ticket, work});
        }
        m_wake.notify_all();
    });
}

void Worker::Loop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_items.empty(); });
        // Tested on emptiness, not on m_stop, so items already released still run before the
        // thread ends.
        if (m_items.empty()) return;
        Item item = std::move(m_items.front());
        m_items.pop_front();
        // Unlocked while the work runs, so that the work can itself call After().
        lock.unlock();
        if (item.work) item.work();
        if (item.queue) item.queue->done(item.ticket);
        lock.lock();
    }
}

void TripToBackground(Worker& worker, double seconds, std::function<void()> whileAway) {
    eng::InputQueue& input = eng::Engine::instance().getInputQueue();
    input.pushLifecycle(true);
    // The work runs only inside a drain of this engine's queue, so its input queue is alive.
    worker.After(seconds, [&input, whileAway = std::move(whileAway)] {
        if (whileAway) whileAway();
        input.pushLifecycle(false);
    });
}

}  // namespace sdk::sim
