#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace eng {
class MainThreadQueue;
}

namespace sdk::sim {

// A simulated SDK's own thread. Work is booked on the engine's loop clock and
// runs here when the frame that reaches its time releases it; that frame waits
// for the work, so whatever it hands to the main thread lands on a frame that
// replays (eng/README.md, "Other threads").
class Worker {
public:
    Worker() = default;
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Main thread: `work` runs on this thread `delay` seconds of loop time from
    // the current frame. Dropped if the engine goes down first.
    void After(double delay, std::function<void()> work);

private:
    struct Item {
        std::shared_ptr<eng::MainThreadQueue> queue;
        uint64_t ticket;
        std::function<void()> work;
    };

    void Loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Item> m_items;
    bool m_stop = false;
    std::thread m_thread;
};

// The app goes to the background now, through the input queue as a window's
// minimise does, and comes back `seconds` of loop time later. `whileAway`
// runs on the worker just before the return (a video's reward, say).
void TripToBackground(Worker& worker, double seconds, std::function<void()> whileAway);

}  // namespace sdk::sim
