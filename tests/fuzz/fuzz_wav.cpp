// Any bytes as a WAV file: the header reader stays inside the bytes and gives
// a length that the bytes can back, or says it is no WAV.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "eng/audio/NullAudioBackend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const float seconds = eng::wavLengthSeconds(data, size);
    if (std::isnan(seconds) || std::isinf(seconds)) __builtin_trap();
    // At least one byte a second: no more seconds than bytes.
    if (seconds > static_cast<float>(size)) __builtin_trap();
    return 0;
}
