#pragma once
#include <string>
#include <string_view>
#include <vector>

// The stage list of `vellora --bot --stages`: comma-separated stage numbers and
// inclusive ranges ("1-3,7,10001"), kept in the order given. Stage numbers are
// 1 or more, ranges run upwards and no stage appears twice.
struct BotStageList {
    // More than this many stages is refused rather than held in memory.
    static constexpr size_t kMaxStages = 100000;

    bool ok = false;
    std::string error;
    std::vector<int> stages;
};

BotStageList ParseBotStages(std::string_view text);

// Empty when every stage lies in its group of the stage table (counts: main stages, then
// side sets 1 to 5); otherwise one line that names the first that does not and what the
// table holds.
std::string MissingBotStage(const std::vector<int>& stages, const int (&counts)[6]);
