#include <gtest/gtest.h>

#include <cstdint>

#include "ui/AWUITime.h"

namespace {

TEST(UITimeTest, SecondsMoveInTheStoredStepsAndWrapInsteadOfOverflowing) {
    struct Case {
        const char* name;
        int64_t millis;
        int32_t seconds;
    };
    const Case cases[] = {
        {"zero", 0, 0},
        // 2026: through a float the seconds land on multiples of 128.
        {"2026", 1'780'000'000'000, 1'780'000'000},
        {"2026, 10 s later", 1'780'000'010'000, 1'780'000'000},
        {"2026, 100 s later", 1'780'000'100'000, 1'780'000'128},
        // Past 2038 the seconds leave int32: they wrap as the stored 32-bit words do.
        {"2040", 2'208'988'800'000, static_cast<int32_t>(2'208'988'928u)},
        {"the largest time", INT64_MAX,
         static_cast<int32_t>(static_cast<uint32_t>(9'223'372'474'941'440ull))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AWSecondsOf(c.millis), c.seconds);
    }
}

TEST(UITimeTest, ADayHasPassedFromThe86401stSecondAndAcrossTheWrap) {
    struct Case {
        int32_t now;
        int32_t stored;
        bool fires;
    };
    const int32_t t = 1'780'000'000;
    const Case cases[] = {
        {t + 86'400, t, false},
        {t + 86'528, t, true},  // the next value the 128-second steps reach
        {t, 0, true},           // never taken
        {t - 128, t, true},     // a clock set back
        {AWSecondsOf(2'208'988'800'000), AWSecondsOf(2'208'988'800'000 - 86'528'000), true},
        {AWSecondsOf(2'208'988'800'000), AWSecondsOf(2'208'988'800'000 - 3'600'000), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AWDayElapsed(c.now, c.stored), c.fires) << c.now << " - " << c.stored;
}

}  // namespace
