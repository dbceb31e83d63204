#pragma once
#include <cstdint>

// Whole seconds for the once-a-day rules: the engine's milliseconds through a
// single-precision float, as the stored times were always computed. At present
// dates the value moves in steps of 128 s.
int32_t AWNowSeconds();

// A once-a-day rule fires when at least this many seconds passed, taken as an
// unsigned 32-bit difference (a clock set back fires too).
constexpr uint32_t kOnceADaySeconds = 86401;
bool AWDayElapsed(int32_t nowSeconds, int32_t storedSeconds);
