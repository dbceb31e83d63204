/*
 * Writes an int as text by cutting its magnitude into three groups of up to three digits and one
 * last digit. Group copies from a table built at compile time, or pads with zeros once a higher
 * group is out.
 */
#include "services/FastItoa.h"

#include <array>
#include <cstdint>

namespace {

// Entry i: the decimal text of i, 0 to 1000.
struct CvtMap {
    std::array<std::array<char, 5>, 1001> text{};
    std::array<uint8_t, 1001> length{};
    constexpr CvtMap() {
        for (int i = 0; i <= 1000; ++i) {
            char digits[4] = {};
            int n = 0;
            int v = i;
            // Runs at least once, so 0 gets the text "0".
            do {
                digits[n++] = static_cast<char>('0' + v % 10);
                v /= 10;
            } while (v > 0);
            // The digits were collected lowest first, so they are copied in reverse.
            for (int k = 0; k < n; ++k)
                text[i][k] = digits[n - 1 - k];
            length[i] = static_cast<uint8_t>(n);
        }
    }
};
constexpr CvtMap cvtmap;

// Returns the position after the last character. For g = 7 it writes "007" padded and "7"
// unpadded.
char* Group(char* out, unsigned g, bool padded) {
    if (padded) {
        out[0] = static_cast<char>('0' + g / 100);
        out[1] = static_cast<char>('0' + g / 10 % 10);
        out[2] = static_cast<char>('0' + g % 10);
        return out + 3;
    }
    for (int k = 0; k < cvtmap.length[g]; ++k)
        *out++ = cvtmap.text[g][k];
    return out;
}

}  // namespace

void fast_itoa(int value, char* out) {
    // Widen before negating: the smallest int has no positive int.
    uint32_t v = static_cast<uint32_t>(value);
    if (value < 0) {
        *out++ = '-';
        v = 0u - v;
    }
    // |value| <= 2^31, so g1 <= 214 and every group has at most three digits.
    const unsigned g1 = v / 10000000u;
    // 1234567890 splits into 123, 456, 789 and the last digit 0.
    const unsigned g2 = v % 10000000u / 10000u;
    const unsigned g3 = v % 10000u / 10u;
    const unsigned d = v % 10u;
    bool started = false;
    if (g1 > 0) {
        out = Group(out, g1, false);
        started = true;
    }
    // A zero group in the middle must still be written: 10000005 is "1", "000", "000", "5".
    if (started || g2 > 0) {
        out = Group(out, g2, started);
        started = true;
    }
    if (started || g3 > 0) out = Group(out, g3, started);
    *out++ = static_cast<char>('0' + d);
    *out = '\0';
}
