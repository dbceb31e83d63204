#pragma once
#include <string>
#include <vector>

#include "tables/SaveFile.h"

// The player's choices that the save's fixed layout has no word for, in a small
// text file of their own beside the save: one `key = value` a line, `#` starting
// a comment. For now only the language chosen in the language popup.
namespace settingsfile {

constexpr const char* kFileName = "settings.txt";

struct Settings {
    // A code of the language popup ("de", "zh-tw"); empty while the player chose none.
    std::string language;
};

// The settings a text holds. A line that is not `key = value`, or names a key this
// game does not know, is skipped, its reason in `problems` ("line 3: ...").
Settings Parse(const std::string& text, std::vector<std::string>* problems = nullptr);
std::string Format(const Settings& settings);

// The file in `folder` (the writable folder, ending in "/"). A missing file holds
// no choice; one that cannot be read, or lines it cannot use, are logged once.
Settings Load(savefile::Disk& disk, const std::string& folder);
// Replaces the file whole, so that a cut leaves the old one or the new; false, logged,
// when it could not be written.
bool Store(savefile::Disk& disk, const std::string& folder, const Settings& settings);

}  // namespace settingsfile
