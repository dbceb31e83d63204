/*
 * Checks two sources of random numbers: RandomSeed, whose sequence must match values worked out
 * from its formula, and the shared engine generator behind Random_Int, Random_Float and
 * Random_FloatIndex, whose results must stay in range. Both keep their state outside the tests, so
 * each test seeds before it draws.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "eng/base/Random.h"
#include "services/RandomSeed.h"

namespace {

// next = (seed * 1103515245 + 12345) mod 2^32, kept to 31 bits.
TEST(RandomSeedTest, SequencesFromFixedSeeds) {
    struct Case {
        long seed;
        std::vector<long> expect;
    };
    // For the last case the product is cut to 31 bits: 5517588570 - 2 * 2147483648 = 1222621274.
    const Case cases[] = {
        // setSeed(1): state 36971043 -> 480994080 -> 938288345.
        {1, {480994080, 938288345}},
        // setSeed(0) is the state the program starts with: 36971042.
        {0, {1524962483}},
        // 2^31 - 36971042 + 5 wraps to the state 5: 5 * 1103515245 + 12345 = 5517588570.
        {2147483648L - 36971042 + 5, {static_cast<long>((5517588570LL) & 0x7fffffff)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        RandomSeed::setSeed(c.seed);
        for (long v : c.expect)
            EXPECT_EQ(RandomSeed::next(), v);
    }
}

TEST(RandomSeedTest, SameSeedSameSequenceAndConstructorSeeds) {
    std::vector<long> first;
    RandomSeed::setSeed(42);
    for (int i = 0; i < 50; ++i)
        first.push_back(RandomSeed::next());
    // The constructor reseeds the state that the static next() uses, so the sequence starts over
    // although the object itself is never asked.
    RandomSeed seeded(42);
    (void)seeded;
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(RandomSeed::next(), first[static_cast<std::size_t>(i)]);
    for (long v : first) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 0x7fffffffL);
    }
}

TEST(RandomTest, RandomIntRanges) {
    eng::seedSharedRandom(7);
    // The upper bound is excluded, so (4, 5) can only give 4. Equal or reversed bounds give the
    // first argument.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Random_Int(4, 5), 4);
        EXPECT_EQ(Random_Int(4, 4), 4);
        EXPECT_EQ(Random_Int(9, 3), 9);
    }
    std::vector<int> seen(10, 0);
    for (int i = 0; i < 2000; ++i) {
        const int v = Random_Int(0, 10);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 10);
        ++seen[static_cast<std::size_t>(v)];
    }
    // 2000 draws over 10 values average 200 each, so 100 leaves a wide margin.
    for (int count : seen)
        EXPECT_GT(count, 100);
    for (int i = 0; i < 100; ++i) {
        // The width of this range, 2^32 - 1, does not fit a signed 32-bit int.
        const int v = Random_Int(INT32_MIN, INT32_MAX);
        EXPECT_LT(v, INT32_MAX);
    }
}

TEST(RandomTest, RandomFloatCanReachTheTopAndIndexesStayBelowIt) {
    // The first draw after this seed is 4294967279, which rounds to 2^32 in
    // single precision: u / 2^32 is exactly 1.
    constexpr uint32_t kTopSeed = 14784396;
    eng::seedSharedRandom(kTopSeed);
    EXPECT_FLOAT_EQ(Random_Float(0.0f, 5.0f), 5.0f);
    eng::seedSharedRandom(kTopSeed);
    // The same top draw would give 5 * 1 = 5, one past the last index, so the result must be held
    // at 4.
    EXPECT_EQ(Random_FloatIndex(5), 4);
    EXPECT_EQ(Random_FloatIndex(0), 0);

    eng::seedSharedRandom(3);
    for (int i = 0; i < 1000; ++i) {
        const float f = Random_Float(1.7f, 2.0f);
        EXPECT_GE(f, 1.7f);
        EXPECT_LE(f, 2.0f);
        const int k = Random_FloatIndex(3);
        EXPECT_GE(k, 0);
        EXPECT_LT(k, 3);
    }
}

}  // namespace
