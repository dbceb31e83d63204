#include <gtest/gtest.h>

#include "eng/base/Random.h"

// The shared generator must replay exactly from a seed: the harness and the
// bot rely on it for reproducible games.
TEST(SharedRandom, ReseedingReplaysTheSameSequence) {
    eng::seedSharedRandom(42);
    const uint32_t a = eng::sharedRandom()();
    const uint32_t b = eng::sharedRandom()();
    eng::seedSharedRandom(42);
    EXPECT_EQ(eng::sharedRandom()(), a);
    EXPECT_EQ(eng::sharedRandom()(), b);
}
