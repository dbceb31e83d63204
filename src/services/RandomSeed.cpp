/*
 * Offers the same integer and float draws over three separate generators, plus a seeded linear
 * congruential one. IntFrom and FloatFrom hold the arithmetic, and the public functions pick the
 * generator.
 */
#include "services/RandomSeed.h"

#include "eng/base/Random.h"
#include "eng/particles/ParticleRandom.h"

int64_t RandomSeed::seed = RandomSeed::kSeedOrig;

namespace {

int IntFrom(std::mt19937& generator, int a, int b) {
    if (b <= a) return a;
    // Widened first, because b - a can exceed an int.
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Reject the top partial span so every value is equally likely.
    const uint64_t span = uint64_t{1} << 32;
    // For a range of 3 the limit is 4294967295, so just the top draw is thrown away.
    const uint64_t limit = span - span % range;
    uint64_t draw = generator();
    while (draw >= limit)
        draw = generator();
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(draw % range));
}

std::mt19937& EffectRandom() {
    static std::mt19937 generator;
    return generator;
}

float FloatFrom(std::mt19937& generator, float a, float b) {
    // A draw close to 2^32 rounds up to 2^32 as a float, which makes the factor exactly 1.
    const float u = static_cast<float>(generator());
    return a + (b - a) * (u * (1.0f / 4294967296.0f));
}

}  // namespace

int Random_Int(int a, int b) { return IntFrom(eng::sharedRandom(), a, b); }
float Random_Float(float a, float b) { return FloatFrom(eng::sharedRandom(), a, b); }
int Effect_Int(int a, int b) { return IntFrom(EffectRandom(), a, b); }
float Effect_Float(float a, float b) { return FloatFrom(EffectRandom(), a, b); }
void Effect_Seed(uint32_t seed) { EffectRandom().seed(seed); }
float Scenery_Float(float a, float b) { return FloatFrom(eng::particleRandom(), a, b); }

int Random_FloatIndex(int n) {
    if (n <= 0) return 0;
    const int i = static_cast<int>(Random_Float(0.0f, static_cast<float>(n)));
    return i < 0 ? 0 : (i >= n ? n - 1 : i);
}

// The seed is static, so constructing a RandomSeed with a value restarts the sequence for
// everyone. setSeed(0) gives kSeedOrig.
void RandomSeed::setSeed(long s) {
    seed = static_cast<int64_t>(static_cast<uint32_t>(kSeedOrig + static_cast<int64_t>(s)) & 0x7fffffffu);
}

long RandomSeed::next() {
    // Unsigned arithmetic wraps by definition; the mask then keeps the state within 0 to 2^31 - 1.
    const uint32_t state = static_cast<uint32_t>(seed) * 1103515245u + 12345u;
    seed = static_cast<int64_t>(state & 0x7fffffffu);
    return static_cast<long>(seed);
}
