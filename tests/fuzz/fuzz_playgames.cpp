// Any bytes as the Play Games simulator's two files, playgames.json and a
// snapshot's .meta: each reader accepts or refuses with a one-line reason, and
// what it accepts writes back as text that reads the same.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/playgames/PlayGamesFiles.h"

namespace pg = sdk::playgames;

namespace {

void refusedInOneLine(const std::string& why) {
    if (why.empty() || why.find('\n') != std::string::npos) __builtin_trap();
}

// A time reads back within a part in 10^15: the reader's numbers may miss the nearest double by one.
bool sameTime(double a, double b) { return std::fabs(a - b) <= 1e-15 * std::max(std::fabs(a), 1.0); }

bool same(const pg::Kept& a, const pg::Kept& b) {
    if (a.unlocked.size() != b.unlocked.size() || a.best.size() != b.best.size()) return false;
    for (auto i = a.unlocked.begin(), j = b.unlocked.begin(); i != a.unlocked.end(); ++i, ++j)
        if (i->first != j->first || !sameTime(i->second, j->second)) return false;
    for (auto i = a.best.begin(), j = b.best.begin(); i != a.best.end(); ++i, ++j)
        if (i->first != j->first || i->second.first != j->second.first ||
            !sameTime(i->second.second, j->second.second))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    pg::Kept kept;
    std::string why;
    if (pg::ParseKept(text, kept, why)) {
        pg::Kept again;
        if (!pg::ParseKept(pg::KeptText(kept), again, why)) __builtin_trap();
        if (!same(kept, again)) __builtin_trap();
    } else {
        refusedInOneLine(why);
    }

    std::string description;
    why.clear();
    if (pg::ParseMetaDescription(text, description, why)) {
        std::string again;
        if (!pg::ParseMetaDescription(pg::MetaText(description, 1.5, size), again, why) ||
            again != description)
            __builtin_trap();
    } else {
        refusedInOneLine(why);
    }
    return 0;
}
