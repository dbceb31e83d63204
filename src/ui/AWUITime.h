#pragma once
#include <cstdint>

// Whole seconds for the once-a-day rules (daily reward, share reward): the
// engine's milliseconds through a single-precision float, as the stored times
// were always computed, so at present dates the value moves in steps of 128 s.
// Every reader takes the time through here.
int32_t AWNowSeconds();
// The same from a given millisecond time. The division and the cut to 32 bits
// are done in 64 bits: a time past 2038 wraps as the stored words do instead
// of overflowing, and the unsigned difference below stays right across it.
int32_t AWSecondsOf(int64_t millis);

// A once-a-day rule fires when at least this many seconds passed, taken as an
// unsigned 32-bit difference (a clock set back fires too).
constexpr uint32_t kOnceADaySeconds = 86401;
bool AWDayElapsed(int32_t nowSeconds, int32_t storedSeconds);
