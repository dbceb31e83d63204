#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

// The one hand-over from other threads to the main thread, drained by the
// engine at the start of every frame (also while animation is stopped).
//
// Two ways in:
// - `post`: any thread; the job runs at the next drain. Its frame depends on
//   when the other thread got there.
// - `holdFor`: the main thread books a worker's turn at a time on the loop
//   clock. At the first drain whose time has reached it, `release` runs on the
//   main thread (it hands the work to the worker) and the drain waits until
//   the worker calls `done`. Jobs the worker posted meanwhile run in that same
//   drain, so the frame of delivery never depends on wall time: a run on the
//   virtual clock replays exactly, however late the worker is.
//
// A drain releases its due turns one at a time, by time and then booking
// order, and then runs the posted jobs in posting order; jobs posted by those
// jobs wait for the next drain.
class MainThreadQueue {
public:
    using Job = std::function<void()>;
    using Ticket = uint64_t;
    using Release = std::function<void(Ticket)>;

    // A worker that has not called `done` this long after its release is given
    // up: the error is logged and the frame goes on (the replay is then lost).
    static constexpr double kLateLimitSeconds = 10.0;

    MainThreadQueue();
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    void post(Job job);
    // Main thread. The turn falls `delay` seconds of loop time after the
    // current frame's. Returns 0 (and books nothing) once the queue is closed.
    Ticket holdFor(double delay, Release release);
    // Any thread: the worker has finished the work of `ticket`.
    void done(Ticket ticket);

    // Main thread, start of a frame; `now` is the loop clock of this frame.
    void drain(double now);
    // The loop clock of the last drain.
    double now() const;
    size_t pendingTurns() const;

    // Drops every booked turn and every job; later posts and bookings are
    // refused. The engine closes its queue when it is torn down.
    void close();
    bool isClosed() const;

private:
    struct Turn {
        double deadline;
        Ticket ticket;
        Release release;
    };

    void releaseDueTurns();
    void waitUntilDone(Ticket ticket);

    mutable std::mutex m_mutex;
    std::condition_variable m_doneChanged;
    std::vector<Job> m_jobs;
    std::vector<Job> m_running;
    std::vector<Turn> m_turns;
    std::vector<Turn> m_due;
    // The one released turn whose worker the drain waits for (0: none).
    Ticket m_inFlight = 0;
    bool m_inFlightDone = false;
    Ticket m_nextTicket = 1;
    double m_now = 0.0;
    bool m_closed = false;
};

}  // namespace eng
