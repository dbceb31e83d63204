#pragma once
#include <cstdint>

// Random numbers. Random_Int and Random_Float draw from the engine's shared
// generator; RandomSeed is the separate seeded generator that makes the
// boards of tutorial stages repeat.

// Uniform in a to b - 1; a when b <= a.
int Random_Int(int a, int b);
// a + (b - a) * u / 2^32 in single precision; b itself is possible.
float Random_Float(float a, float b);
// An index below n drawn with Random_Float (0 when n <= 0): Random_Float can
// answer b itself, which must not index one past the end.
int Random_FloatIndex(int n);

// The same draws from the effects' own generator, for effects that play's
// events start: what an effect shows must not shift the game's sequence (and
// so which pieces fall next), and since a goal icon's flight holds the turn
// until it lands, nothing that runs on its own clock may shift the effects'.
int Effect_Int(int a, int b);
float Effect_Float(float a, float b);
void Effect_Seed(uint32_t seed);

// The same draws from the particles' generator, for the scenery (the map's
// clouds, the top-bar scene): it runs on its own clock, from one stage into
// the next.
float Scenery_Float(float a, float b);

class RandomSeed {
public:
    RandomSeed() = default;
    explicit RandomSeed(long s) { setSeed(s); }

    static void setSeed(long s);
    static long next();

    static constexpr int64_t kSeedOrig = 36971042;

private:
    static int64_t seed;
};
