/*
 * Holds one process-wide Mersenne Twister, built on first use and restarted in place by reseeding.
 */
#include "eng/base/Random.h"

namespace eng {

namespace {
constexpr uint32_t kDefaultSeed = 5489u;  // std::mt19937's own default
}

std::mt19937& sharedRandom() {
    static std::mt19937 generator(kDefaultSeed);
    return generator;
}

void seedSharedRandom(uint32_t seed) { sharedRandom().seed(seed); }

}  // namespace eng
