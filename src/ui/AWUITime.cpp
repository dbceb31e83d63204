#include "ui/AWUITime.h"

#include "eng/platform/Device.h"

int32_t AWNowSeconds() {
    const float millis = static_cast<float>(eng::Device::instance().currentTimeMillis());
    return static_cast<int32_t>(millis / 1000.0f);
}

bool AWDayElapsed(int32_t nowSeconds, int32_t storedSeconds) {
    const uint32_t passed = static_cast<uint32_t>(nowSeconds) - static_cast<uint32_t>(storedSeconds);
    return passed >= kOnceADaySeconds;
}
