// Any text as a play-history file (clears or failures, by the first byte's
// lowest bit): what is read writes back as a text that reads as the same
// records, so a round trip changes nothing after the first.
#include <cstddef>
#include <cstdint>
#include <string>

#include "services/AWHistory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    AWHistory* history = AWHistory::Instance();
    if (data[0] & 1) {
        history->ReadFailText(text);
        const std::string failures = history->FailText();
        history->ReadFailText(failures);
        if (history->FailText() != failures) __builtin_trap();
        return 0;
    }
    history->ReadClearText(text);
    const std::string clears = history->ClearText();
    history->ReadClearText(clears);
    if (history->ClearText() != clears) __builtin_trap();
    return 0;
}
