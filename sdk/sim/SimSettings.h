#pragma once
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The desktop simulators' shared settings: `<save dir>/sim/sim.conf`, one
// `key = value` a line, `#` to the end of a line is a comment. Every key the
// simulators know is listed in kSimKeys (SimSettings.cpp) with its default;
// a missing file means every default.
namespace sdk::sim {

struct KeyRule {
    enum class Kind { Choice, Number, Flag };
    const char* name;
    Kind kind;
    const char* fallback;
    // Choice: the allowed words, separated by '|'. Number: the range.
    const char* choices = "";
    double min = 0.0;
    double max = 0.0;
};

// The simulators' folder under the save folder, with a trailing "/".
std::string simDir();

class Settings {
public:
    // Reads `<save dir>/sim/sim.conf`. Problems are printed once per file content.
    static Settings Load();
    // `text` as a sim.conf, checked against `keys`; `source` names it in problems.
    static Settings Parse(std::string_view text, std::span<const KeyRule> keys, const std::string& source);

    // A key's value as written, or its default when unset or refused.
    std::string Text(const std::string& key) const;
    double Number(const std::string& key) const;
    bool Flag(const std::string& key) const;
    // True when sim.conf set the key (with a valid value).
    bool IsSet(const std::string& key) const { return m_set.count(key) != 0; }

    // "sim.conf:3: unknown key ads.rewardd"; the line is ignored, the rest applies.
    const std::vector<std::string>& Problems() const { return m_problems; }

private:
    void Read(std::string_view line, int number, const std::string& source);
    const KeyRule* Find(std::string_view key) const;

    std::span<const KeyRule> m_keys;
    std::map<std::string, std::string> m_set;
    std::vector<std::string> m_problems;
};

std::span<const KeyRule> SimKeys();

}  // namespace sdk::sim
