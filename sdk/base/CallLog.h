#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace sdk {

// What a stand-in was asked, one line per call ("cache rewarded"). A
// simulator's worker thread writes to it too.
class CallLog {
public:
    // Tests read these short logs; a run of the game switches every one off (nothing reads them
    // there, and each would grow with every call of a long run). The files under sim/ stay.
    static void setRecording(bool on) { s_recording.store(on, std::memory_order_relaxed); }
    static bool recording() { return s_recording.load(std::memory_order_relaxed); }

    void add(std::string line) {
        if (!recording()) return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(std::move(line));
    }
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }

private:
    inline static std::atomic<bool> s_recording{true};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

}  // namespace sdk
