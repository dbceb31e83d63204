/*
 * Turns the settings file into checked key and value text. Load fetches the file and passes it to
 * Parse, which hands each line to Read; Read stores a value only if the key's rule accepts it and
 * otherwise records a problem. Lookups try the stored values first, then the rule's default, and
 * convert to a number or flag only when asked.
 */
#include "sdk/sim/SimSettings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "eng/base/Log.h"
#include "eng/platform/FileUtils.h"

namespace sdk::sim {

namespace {

using Kind = KeyRule::Kind;

// Every key of every simulator; the README's simulator section lists them too.
constexpr KeyRule kSimKeys[] = {
    {"ads.latency", Kind::Number, "0.5", "", 0.0, 60.0},
    {"ads.trip", Kind::Number, "1", "", 0.0, 600.0},
    {"ads.top_banner", Kind::Choice, "fill", "fill|nofill"},
    {"ads.interstitial", Kind::Choice, "shown", "shown|nofill"},
    {"ads.resume_inters", Kind::Choice, "", "shown|nofill"},
    {"ads.result_inters", Kind::Choice, "", "shown|nofill"},
    {"ads.rewarded", Kind::Choice, "watched", "watched|skipped|nofill"},
    {"ads.reward_twice", Kind::Flag, "0"},
    {"ads.reward_wrong_name", Kind::Flag, "0"},
    {"ads.show_fails", Kind::Flag, "0"},
    {"ads.autocache", Kind::Flag, "1"},
    {"activity.share", Kind::Choice, "shared", "shared|cancelled"},
    {"activity.trip", Kind::Number, "1", "", 0.0, 600.0},
    {"activity.reminder_unit", Kind::Number, "86400", "", 1.0, 31536000.0},
    {"playgames.latency", Kind::Number, "0.5", "", 0.0, 60.0},
    {"playgames.trip", Kind::Number, "1", "", 0.0, 600.0},
    {"playgames.signin_fails", Kind::Flag, "0"},
    {"playgames.open_fails", Kind::Flag, "0"},
    {"playgames.read_fails", Kind::Flag, "0"},
    {"playgames.commit_fails", Kind::Flag, "0"},
    {"playgames.slow", Kind::Flag, "0"},
    {"playgames.corrupt_blob", Kind::Flag, "0"},
};

// Only narrows the view, so the result lives as long as the caller's text. Dropping '\r' lets
// files with Windows line ends parse.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The whole text must be one finite number: from_chars stops at the "s" of "5s", so ptr falls
// short of end, and "inf" parses but is refused by isfinite. Empty text fails as well.
bool ParseNumber(std::string_view text, double& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Compares whole words. For "nofill" against "shown|nofill", "shown" is tried first, six
// characters are removed, and the remaining "nofill" matches; "fill" would match neither. For the
// last word bar is npos, and substr then takes all that is left.
bool IsChoice(std::string_view value, std::string_view choices) {
    while (!choices.empty()) {
        const size_t bar = choices.find('|');
        if (choices.substr(0, bar) == value) return true;
        if (bar == std::string_view::npos) break;
        choices.remove_prefix(bar + 1);
    }
    return false;
}

// %g drops needless zeros, so 60.0 reads "60", but it keeps six significant digits and shows
// 31536000 as "3.1536e+07".
std::string Shown(double n) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", n);
    return text;
}

}  // namespace

std::span<const KeyRule> SimKeys() { return kSimKeys; }

std::string simDir() { return eng::FileUtils::instance().getWritablePath() + "sim/"; }

Settings Settings::Load() {
    const std::string path = simDir() + "sim.conf";
    std::string text;
    // A missing file leaves the text empty, which parses to no stored values and no problems.
    if (eng::FileUtils::instance().isFileExist(path))
        text = eng::FileUtils::instance().getStringFromFile(path);
    Settings settings = Parse(text, kSimKeys, "sim.conf");
    // Each simulator loads the file at its start; one report per content is enough.
    static std::mutex s_mutex;
    static std::string s_reported;
    std::lock_guard<std::mutex> lock(s_mutex);
    // The path is part of the key, so the same faulty text under another save folder is reported
    // again. Only the latest key is remembered: contents A, B, then A report A twice.
    const std::string key = path + '\n' + text;
    if (!settings.Problems().empty() && key != s_reported) {
        for (const std::string& problem : settings.Problems())
            eng::logError("vellora: %s (%s)", problem.c_str(), path.c_str());
    }
    s_reported = key;
    return settings;
}

Settings Settings::Parse(std::string_view text, std::span<const KeyRule> keys, const std::string& source) {
    Settings settings;
    // Keeps a view of the rules, not a copy, so the table behind keys must outlive the returned
    // settings.
    settings.m_keys = keys;
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // On a last line without a newline end is npos, and substr then yields the rest of the
        // text, so that line is read too.
        settings.Read(text.substr(0, end), ++number, source);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return settings;
}

void Settings::Read(std::string_view line, int number, const std::string& source) {
    const auto problem = [&](const std::string& why) {
        m_problems.push_back(source + ":" + std::to_string(number) + ": " + why);
    };
    // The comment is cut off before the split, so "ads.latency = 2 # slow" gives the key
    // "ads.latency" and the value "2", and no value can contain '#'.
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) return;
    // The first '=' splits the line; later ones stay in the value.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return problem("not a key = value line");
    const std::string_view key = Trim(line.substr(0, eq));
    const std::string_view value = Trim(line.substr(eq + 1));
    const KeyRule* rule = Find(key);
    if (!rule) return problem("unknown key " + std::string(key));
    bool valid = false;
    switch (rule->kind) {
        case Kind::Choice:
            valid = IsChoice(value, rule->choices);
            if (!valid) problem(std::string(key) + " must be one of " + rule->choices);
            break;
        case Kind::Number: {
            double n = 0.0;
            // Both ends of the range are allowed: ads.latency takes 60 and refuses 60.5.
            valid = ParseNumber(value, n) && n >= rule->min && n <= rule->max;
            if (!valid)
                problem(std::string(key) + " must be a number from " + Shown(rule->min) + " to " +
                        Shown(rule->max));
            break;
        }
        case Kind::Flag:
            valid = value == "0" || value == "1";
            if (!valid) problem(std::string(key) + " must be 0 or 1");
            break;
    }
    // A later valid line replaces an earlier one, while a refused line changes nothing:
    // ads.latency set to 2 and then to 99 stays "2".
    if (valid) m_set[std::string(key)] = std::string(value);
}

const KeyRule* Settings::Find(std::string_view key) const {
    for (const KeyRule& rule : m_keys)
        if (key == rule.name) return &rule;
    return nullptr;
}

std::string Settings::Text(const std::string& key) const {
    if (auto it = m_set.find(key); it != m_set.end()) return it->second;
    const KeyRule* rule = Find(key);
    return rule ? rule->fallback : "";
}

double Settings::Number(const std::string& key) const {
    double n = 0.0;
    return ParseNumber(Text(key), n) ? n : 0.0;
}

bool Settings::Flag(const std::string& key) const { return Text(key) == "1"; }

}  // namespace sdk::sim
