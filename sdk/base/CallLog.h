#pragma once
#include <string>
#include <utility>
#include <vector>

namespace sdk {

// What a stand-in was asked, one line per call ("cache rewarded").
class CallLog {
public:
    void add(std::string line) { m_lines.push_back(std::move(line)); }
    const std::vector<std::string>& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    std::vector<std::string> m_lines;
};

}  // namespace sdk
