/*
 * Turns a stage list such as "3,7-9" into single stage numbers in the order written, and checks
 * stages against the stage table's counts. Parsing stops at the first bad item and knows nothing
 * of the table; whether a stage exists is a separate question, answered with an error text or an
 * empty string.
 */
#include "drive/AWBotStages.h"

#include <charconv>
#include <unordered_set>

#include "app/AWGameDefine.h"

namespace {

bool ParseStage(std::string_view text, int& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // The whole text must be used up, so "2-3", left over from "1-2-3", is no stage.
    return !text.empty() && ec == std::errc{} && ptr == end && out >= 1;
}

}  // namespace

BotStageList ParseBotStages(std::string_view text) {
    BotStageList list;
    std::unordered_set<int> seen;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string_view item =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        const size_t dash = item.find('-');
        int first = 0;
        int last = 0;
        // A lone number becomes a range of one: the comma expression copies first to last and
        // yields true.
        const bool parsed = dash == std::string_view::npos ? ParseStage(item, first) && (last = first, true)
                                                           : ParseStage(item.substr(0, dash), first) &&
                                                                 ParseStage(item.substr(dash + 1), last);
        if (!parsed) {
            list.error = "\"" + std::string(item) + "\" is not a stage number or a range A-B";
            return list;
        }
        if (last < first) {
            list.error = "range \"" + std::string(item) + "\" runs downwards";
            return list;
        }
        // A range holds last - first + 1 stages, so 5-9 gives 4 here and needs room for 5. Testing
        // before the loop keeps a huge range from being stored.
        if (static_cast<size_t>(last - first) >= BotStageList::kMaxStages - list.stages.size()) {
            list.error = "more than " + std::to_string(BotStageList::kMaxStages) + " stages";
            return list;
        }
        // The end test comes after the push, so stage is never raised past last, which could
        // overflow at the largest int.
        for (int stage = first;; ++stage) {
            if (!seen.insert(stage).second) {
                list.error = "stage " + std::to_string(stage) + " is listed twice";
                return list;
            }
            list.stages.push_back(stage);
            if (stage == last) break;
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    list.ok = true;
    return list;
}

std::string MissingBotStage(const std::vector<int>& stages, const int (&counts)[6]) {
    std::string held;
    for (int group = 0; group < AWGameDefine::kStageModeCount; ++group) {
        if (counts[group] <= 0) continue;
        const int first = AWGameDefine::kStageBase[group] + 1;
        held += (held.empty() ? "" : ", ") + std::to_string(first) + "-" +
                std::to_string(first + counts[group] - 1);
    }
    for (const int stage : stages) {
        bool found = false;
        for (int group = 0; group < AWGameDefine::kStageModeCount && !found; ++group) {
            const int base = AWGameDefine::kStageBase[group];
            // Stages count from base + 1: a base of 100 with 20 stages holds 101 to 120. A count
            // of 0 matches nothing.
            found = stage > base && stage <= base + counts[group];
        }
        if (!found)
            return "stage " + std::to_string(stage) + " does not exist: the stage table holds " +
                   (held.empty() ? std::string("no stages") : "stages " + held);
    }
    return {};
}
