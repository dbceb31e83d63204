#pragma once
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace sdk {

// What a stand-in was asked, one line per call ("cache rewarded"). A
// simulator's worker thread writes to it too.
class CallLog {
public:
    void add(std::string line) {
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
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

}  // namespace sdk
