/*
 * Turns the engine's millisecond clock into 32-bit whole seconds and compares two such times for
 * the once-a-day rules.
 */
#include "ui/AWUITime.h"

#include "eng/platform/Device.h"

int32_t AWNowSeconds() { return AWSecondsOf(eng::Device::instance().currentTimeMillis()); }

int32_t AWSecondsOf(int64_t millis) {
    const float seconds = static_cast<float>(millis) / 1000.0f;
    // Any int64 millisecond count divided by 1000 fits an int64 again.
    const auto whole = static_cast<int64_t>(seconds);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(whole)));
}

bool AWDayElapsed(int32_t nowSeconds, int32_t storedSeconds) {
    // Wraps for a later stored time: 50 minus 100 gives 4294967246, well past the limit.
    const uint32_t passed = static_cast<uint32_t>(nowSeconds) - static_cast<uint32_t>(storedSeconds);
    return passed >= kOnceADaySeconds;
}
