/*
 * Checks the decimal text fast_itoa writes into the caller's buffer, first against a fixed table
 * with both ends of int, then against std::to_string around powers of ten.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "services/FastItoa.h"

namespace {

TEST(ItoaTest, DecimalText) {
    const struct {
        int value;
        const char* expect;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {9, "9"},
        {10, "10"},
        {105, "105"},
        {999, "999"},
        {1000, "1000"},
        {1001, "1001"},
        {9999, "9999"},
        {10000, "10000"},
        {10010, "10010"},
        {1000000, "1000000"},
        {10000000, "10000000"},
        {10000001, "10000001"},
        {123456789, "123456789"},
        {-1, "-1"},
        {-42, "-42"},
        {-10000, "-10000"},
        {INT_MAX, "2147483647"},
        {INT_MIN, "-2147483648"},
    };
    for (const auto& c : cases) {
        // Twelve bytes just fit the longest text, the 11 characters of "-2147483648" and the final
        // zero.
        char buffer[12];
        // Filled with a letter so that a missing final zero shows up.
        std::memset(buffer, 'z', sizeof buffer);
        fast_itoa(c.value, buffer);
        EXPECT_STREQ(buffer, c.expect) << c.value;
    }
}

TEST(ItoaTest, AgreesWithToStringAcrossGroupBoundaries) {
    // Around 1000 this runs from 989 to 1011, crossing the change in digit count; base 0 covers
    // both signs.
    for (int base : {0, 1000, 10000, 1000000, 10000000, 100000000, 1000000000}) {
        for (int delta = -11; delta <= 11; ++delta) {
            const int v = base + delta;
            char buffer[12];
            fast_itoa(v, buffer);
            EXPECT_EQ(std::string(buffer), std::to_string(v));
        }
    }
}

}  // namespace
