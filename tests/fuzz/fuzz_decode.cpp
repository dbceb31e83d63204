// Any bytes as a scrambled data file: the reader stays inside its buffers and
// either gives the whole text or says why it gives none, and what Scramble
// writes comes back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tables/AWDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    const std::string plain = AWDecode::Unscramble("vellora", data, size, why);
    if (plain.size() > static_cast<std::size_t>(AWDecode::kMaxPlainLength)) __builtin_trap();
    if (!why.empty() && !plain.empty()) __builtin_trap();

    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string cut = text.substr(0, text.find('\0'));
    if (cut.size() <= static_cast<std::size_t>(AWDecode::kMaxPlainLength)) {
        const auto file = AWDecode::Scramble("pip", cut);
        if (AWDecode::Unscramble("pip", file.data(), file.size(), why) != cut || !why.empty())
            __builtin_trap();
    }
    return 0;
}
