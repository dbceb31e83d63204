// Any text as the font map: every name resolves to a chain that holds the
// last-resort font, once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "eng/text/FontMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::FontMap& map = eng::FontMap::instance();
    map.loadFromText(text);
    // The first words of the first lines are the likeliest names; each chain
    // looks its files up on disk, so two serve.
    std::string_view rest = text;
    for (int line = 0; line < 2 && !rest.empty(); ++line) {
        const std::string_view name = rest.substr(0, rest.find_first_of("\t\n"));
        const auto& chain = map.chain(std::string(name));
        if (std::count(chain.begin(), chain.end(), eng::FontMap::kLastResort) != 1) __builtin_trap();
        const size_t nl = rest.find('\n');
        rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
    }
    map.reset();
    return 0;
}
