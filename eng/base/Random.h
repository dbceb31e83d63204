#pragma once
#include <cstdint>
#include <random>

namespace eng {

// The engine's one shared Mersenne-Twister. Seeded once per run (the harness
// and --seed fix the seed) so that a stage, a seed and an input script replay.
std::mt19937& sharedRandom();
void seedSharedRandom(uint32_t seed);

}  // namespace eng
