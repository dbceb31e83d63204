/*
 * Turns the settings text into a Settings value and back, and carries that text to and from the
 * disk. Load reads the file and gives it to Parse, which skips a bad line and notes why; Store
 * hands Format's text to an atomic write. Nothing is kept between calls.
 */
#include "tables/SettingsFile.h"

#include <string_view>

#include "eng/base/Log.h"

namespace settingsfile {

namespace {

std::string_view Trim(std::string_view s) {
    const size_t begin = s.find_first_not_of(" \t\r");
    // A blank line must end here: substr throws when its start is npos.
    if (begin == std::string_view::npos) return {};
    return s.substr(begin, s.find_last_not_of(" \t\r") - begin + 1);
}

}  // namespace

Settings Parse(const std::string& text, std::vector<std::string>* problems) {
    Settings settings;
    std::string_view rest = text;
    for (int number = 1; !rest.empty(); ++number) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // The last line may lack a newline. Adding 1 to npos would wrap to 0 and read the same
        // text for ever.
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        // The comment goes first, then the blanks before it: "language = de # x" leaves "language
        // = de".
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        const size_t equals = line.find('=');
        const std::string_view key = Trim(line.substr(0, equals));
        const std::string_view value = equals == std::string_view::npos ? "" : Trim(line.substr(equals + 1));
        std::string why;
        if (equals == std::string_view::npos || key.empty())
            why = "not key = value";
        else if (key != "language")
            why = "unknown key " + std::string(key);
        if (why.empty()) {
            // A later language line replaces an earlier one, and "language =" sets it back to
            // empty.
            settings.language = value;
            continue;
        }
        if (problems) problems->push_back("line " + std::to_string(number) + ": " + why);
    }
    return settings;
}

std::string Format(const Settings& settings) {
    std::string text = "# Vellora: what the player chose in the game; rewritten whole.\n";
    if (!settings.language.empty()) text += "language = " + settings.language + "\n";
    return text;
}

Settings Load(savefile::Disk& disk, const std::string& folder) {
    const std::string path = folder + kFileName;
    std::string text;
    const savefile::ReadResult read = disk.read(path, text);
    if (read == savefile::ReadResult::Failed && eng::firstReport(path))
        eng::log("settings: cannot read %s", path.c_str());
    // A missing file gives the defaults without a log line.
    if (read != savefile::ReadResult::Ok) return {};
    std::vector<std::string> problems;
    Settings settings = Parse(text, &problems);
    for (const std::string& problem : problems)
        if (eng::firstReport(path + problem)) eng::log("%s: %s", path.c_str(), problem.c_str());
    return settings;
}

bool Store(savefile::Disk& disk, const std::string& folder, const Settings& settings) {
    return savefile::writeAtomic(disk, folder + kFileName, Format(settings), false);
}

}  // namespace settingsfile
