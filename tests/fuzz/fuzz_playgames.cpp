// Any bytes as the Play Games simulator's two files, playgames.json and a
// snapshot's .meta: each reader accepts or refuses with a one-line reason, and
// what it accepts writes back as text that reads the same.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    pg::Kept kept;
    std::string why;
    if (pg::ParseKept(text, kept, why)) {
        pg::Kept again;
        if (!pg::ParseKept(pg::KeptText(kept), again, why)) __builtin_trap();
        if (again.best != kept.best || again.unlocked.size() != kept.unlocked.size()) __builtin_trap();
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
