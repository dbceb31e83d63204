#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

// The Play Games simulator's files, as text: what it keeps across runs
// (sim/playgames.json) and the description beside a snapshot
// (sim/cloud/<name>.meta). Reading and writing live apart from the file
// access so that a test or a fuzzer can hand them any bytes.
namespace sdk::playgames {

struct Kept {
    // Achievement id -> loop time of the unlock.
    std::map<std::string, double> unlocked;
    // Leaderboard id -> best score and the loop time it was reached.
    std::map<std::string, std::pair<uint64_t, double>> best;
};

// {"achievements": {"ID": {"time": T}}, "leaderboards": {"ID": {"best": N, "time": T}}}
std::string KeptText(const Kept& kept);
// Adds what text holds to out (members of the wrong type are skipped). False
// with a one-line reason when the text is no JSON object.
bool ParseKept(std::string_view text, Kept& out, std::string& why);

// {"description": D, "time": T, "bytes": N}
std::string MetaText(const std::string& description, double time, uint64_t bytes);
// The description of a .meta text ("" without one). False with a one-line
// reason when the text is no JSON object.
bool ParseMetaDescription(std::string_view text, std::string& description, std::string& why);

}  // namespace sdk::playgames
