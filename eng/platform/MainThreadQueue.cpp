/*
 * Carries closures from other threads to the main thread and keeps timed worker turns in step with
 * the loop clock. One mutex guards the pending jobs, the booked turns, the clock and the in-flight
 * ticket; it is let go before a job or release closure runs, so those may post or book again. A
 * drain first releases the due turns, waiting for done after each, and then runs the jobs.
 */
#include "eng/platform/MainThreadQueue.h"

#include <algorithm>
#include <chrono>

#include "eng/base/Log.h"

namespace eng {

MainThreadQueue::MainThreadQueue() {
    // Reserved so that a steady frame drains without allocating.
    m_jobs.reserve(32);
    m_running.reserve(32);
    m_turns.reserve(16);
    m_due.reserve(16);
}

void MainThreadQueue::post(Job job) {
    if (!job) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_closed) return;
    m_jobs.push_back(std::move(job));
}

MainThreadQueue::Ticket MainThreadQueue::holdFor(double delay, Release release) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_closed || !release) return 0;
    const Ticket ticket = m_nextTicket++;
    // With m_now at 2.0 a delay of 0.5 gives 2.5; a negative delay counts as 0.
    const double deadline = m_now + std::max(0.0, delay);
    // Kept in deadline order, equal deadlines in booking order, so a drain takes a prefix.
    auto at = std::upper_bound(m_turns.begin(), m_turns.end(), deadline,
                               [](double d, const Turn& t) { return d < t.deadline; });
    m_turns.insert(at, Turn{deadline, ticket, std::move(release)});
    return ticket;
}

void MainThreadQueue::done(Ticket ticket) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A turn given up for lateness is over; its late word changes nothing.
        if (ticket == 0 || ticket != m_inFlight) return;
        m_inFlightDone = true;
    }
    m_doneChanged.notify_all();
}

void MainThreadQueue::drain(double now) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set before anything runs, so a turn booked by a release or a job in this drain counts
        // from this frame's time.
        m_now = now;
    }
    releaseDueTurns();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_jobs.empty()) return;
        // Taken only after the turns are over, so jobs their workers posted are in this batch.
        // Jobs posted from here on collect in m_jobs. A job must not call drain, which would swap
        // the list being walked.
        m_running.swap(m_jobs);
    }
    for (Job& job : m_running)
        job();
    m_running.clear();
}

void MainThreadQueue::releaseDueTurns() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_turns.empty() || m_turns.front().deadline > m_now) return;
        auto firstLater = std::find_if(m_turns.begin(), m_turns.end(),
                                       [this](const Turn& t) { return t.deadline > m_now; });
        m_due.assign(std::make_move_iterator(m_turns.begin()), std::make_move_iterator(firstLater));
        m_turns.erase(m_turns.begin(), firstLater);
    }
    for (Turn& turn : m_due) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The ticket must be in place before release runs, as the worker may call done before
            // release has even returned; the flag is then already set and the wait ends at once.
            m_inFlight = turn.ticket;
            m_inFlightDone = false;
        }
        turn.release(turn.ticket);
        waitUntilDone(turn.ticket);
    }
    m_due.clear();
}

void MainThreadQueue::waitUntilDone(Ticket ticket) {
    std::unique_lock<std::mutex> lock(m_mutex);
    const bool inTime = m_doneChanged.wait_for(lock, std::chrono::duration<double>(kLateLimitSeconds),
                                               [this] { return m_inFlightDone; });
    // Cleared on both outcomes, so a late done for this ticket finds no match and cannot end the
    // wait for the next turn.
    m_inFlight = 0;
    m_inFlightDone = false;
    if (inTime) return;
    logError("main-thread queue: a worker kept turn %llu past %.0f s; the frame goes on without it",
             static_cast<unsigned long long>(ticket), kLateLimitSeconds);
}

double MainThreadQueue::now() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_now;
}

size_t MainThreadQueue::pendingTurns() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_turns.size();
}

void MainThreadQueue::close() {
    std::vector<Turn> turns;
    std::vector<Job> jobs;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the same lock as the swaps, so no post can slip in between and leave a job
        // behind.
        m_closed = true;
        turns.swap(m_turns);
        jobs.swap(m_jobs);
    }
    // Destroyed outside the lock: a closure's destructor may post again.
}

bool MainThreadQueue::isClosed() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closed;
}

}  // namespace eng
