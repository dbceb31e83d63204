/*
 * Keeps one generator, created at first use and shared by its callers, so reseeding restarts the
 * sequence for them all.
 */
#include "eng/particles/ParticleRandom.h"

namespace eng {

std::mt19937& particleRandom() {
    static std::mt19937 generator(kParticleRandomSeed);
    return generator;
}

void seedParticleRandom(uint32_t seed) { particleRandom().seed(seed); }

float particleRandomMinus1To1() {
    // Dividing by the largest draw makes both ends reachable: 0 gives -1, 4294967295 gives 1.
    const double u = static_cast<double>(particleRandom()()) / 4294967295.0;
    return static_cast<float>(u * 2.0 - 1.0);
}

}  // namespace eng
