/*
 * Runs timed turns and plain posts through the engine's main-thread queue, with a real worker
 * thread on one side and hand-counted engine ticks on the other. A tick releases a due turn by
 * calling its callback with a ticket; the worker then posts the turn's job and reports the ticket
 * done, and the job records the tick or order it ran in. The tests fix three things: the tick a
 * job lands on, the order between jobs, and what a closed queue still accepts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "eng/core/Engine.h"
#include "eng/platform/MainThreadQueue.h"
#include "eng/testkit/Harness.h"

namespace eng {
namespace {

// A thread that does the work of released turns, each after `lateness` of
// wall time: it posts a job and then says it is done.
class LateWorker {
public:
    explicit LateWorker(std::shared_ptr<MainThreadQueue> queue) : m_queue(std::move(queue)) {
        m_thread = std::thread([this] { Loop(); });
    }
    ~LateWorker() {
        {
            // The flag changes under the mutex so that it can't slip in between the worker's check
            // and its wait, which would lose the wake-up and hang the join.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    // Books a turn whose work posts `job` after `lateness`.
    MainThreadQueue::Ticket Book(double delay, std::chrono::milliseconds lateness,
                                 std::function<void()> job) {
        // The callback only queues the work, so releasing a turn is quick. It keeps a bare this,
        // so the worker must still exist when the turn is released.
        return m_queue->holdFor(delay, [this, lateness, job](MainThreadQueue::Ticket ticket) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_work.push_back({ticket, lateness, job});
            }
            m_wake.notify_all();
        });
    }

private:
    struct Work {
        MainThreadQueue::Ticket ticket;
        std::chrono::milliseconds lateness;
        std::function<void()> job;
    };

    void Loop() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            // Stopping wins over queued work: whatever is still in the deque then is dropped.
            m_wake.wait(lock, [this] { return m_stop || !m_work.empty(); });
            if (m_stop) return;
            Work work = m_work.front();
            m_work.pop_front();
            // The lock is given up while sleeping and posting, so another released turn can be
            // queued meanwhile.
            lock.unlock();
            std::this_thread::sleep_for(work.lateness);
            // The post must come before done: a tick that waits for the ticket then finds the job
            // already in the queue.
            m_queue->post(work.job);
            m_queue->done(work.ticket);
            lock.lock();
        }
    }

    std::shared_ptr<MainThreadQueue> m_queue;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Work> m_work;
    bool m_stop = false;
    std::thread m_thread;
};

// A fresh engine whose ticks are counted from 1, whether animation runs or not.
class MainThreadQueueTest : public ::testing::Test {
protected:
    Engine& engine() { return harness.engine(); }
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Counted before the engine ticks, so a job run inside the tick reads that tick's own
            // number.
            ++tick;
            engine().tick();
        }
    }

    testkit::Harness harness;
    int tick = 0;
};

TEST(MainThreadQueueFrameTest, ATurnLandsOnTheFrameItsDelayNamesHoweverLateTheWorker) {
    struct Case {
        const char* what;
        std::chrono::milliseconds lateness;
        bool stopped;  // animation stopped from the booking on
    };
    const Case cases[] = {
        {"a prompt worker", std::chrono::milliseconds(0), false},
        {"a worker slower than many frames", std::chrono::milliseconds(40), false},
        {"while animation is stopped", std::chrono::milliseconds(5), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::Harness harness;
        Engine& engine = harness.engine();
        int tick = 0;
        const auto ticks = [&](int n) {
            for (int i = 0; i < n; ++i) {
                ++tick;
                engine.tick();
            }
        };
        // Declared after the harness, so its thread is joined before the engine goes.
        LateWorker worker(engine.mainThreadQueue());
        ticks(10);
        int deliveredAt = 0;
        worker.Book(0.5, c.lateness, [&] { deliveredAt = tick; });
        if (c.stopped) engine.stopAnimation();
        ticks(29);
        EXPECT_EQ(deliveredAt, 0);
        ticks(1);
        EXPECT_EQ(deliveredAt, 40) << "30 frames of 1/60 s after frame 10";
        EXPECT_EQ(engine.mainThreadQueue()->pendingTurns(), 0u);
    }
}

TEST_F(MainThreadQueueTest, DueTurnsGoByDeadlineThenBookingAndEveryPostKeepsItsPlace) {
    LateWorker worker(engine().mainThreadQueue());
    std::vector<std::string> order;
    Tick();
    engine().runOnMainThread([&] {
        order.push_back("posted");
        // A job posted from a running job waits for the next tick, so it is missing from the first
        // comparison.
        engine().runOnMainThread([&] { order.push_back("posted by a job"); });
    });
    worker.Book(0.0, std::chrono::milliseconds(3), [&] { order.push_back("first at 0"); });
    worker.Book(0.0, std::chrono::milliseconds(0), [&] { order.push_back("second at 0"); });
    worker.Book(1.0, std::chrono::milliseconds(0), [&] { order.push_back("late"); });
    Tick();
    // The workers' posts come after the one made before the frame.
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "first at 0", "second at 0"}));
    Tick();
    EXPECT_EQ(order.back(), "posted by a job");

    order.clear();
    // Booked after tick 3, this is due 12 frames later at tick 15; the one-second turn booked
    // after tick 1 is due at tick 61. Sixty ticks reach 63 and cover both.
    worker.Book(0.2, std::chrono::milliseconds(0), [&] { order.push_back("booked later, due sooner"); });
    Tick(60);
    EXPECT_EQ(order, (std::vector<std::string>{"booked later, due sooner", "late"}));
}

TEST_F(MainThreadQueueTest, TearingTheEngineDownDropsWhatIsBookedAndRefusesMore) {
    // Holding the queue keeps it usable after the engine is gone, and keeps its address from being
    // reused by the new engine's queue in the last check.
    std::shared_ptr<MainThreadQueue> queue = engine().mainThreadQueue();
    bool released = false;
    bool ran = false;
    queue->holdFor(0.0, [&](MainThreadQueue::Ticket) { released = true; });
    queue->post([&] { ran = true; });
    Engine::resetInstance();
    EXPECT_TRUE(queue->isClosed());
    // Ticket 0 is the refusal.
    EXPECT_EQ(queue->holdFor(0.0, [](MainThreadQueue::Ticket) {}), 0u);
    queue->drain(100.0);
    EXPECT_FALSE(released);
    EXPECT_FALSE(ran);
    EXPECT_NE(Engine::instance().mainThreadQueue(), queue) << "a new engine has a queue of its own";
}

}  // namespace
}  // namespace eng
