#pragma once
#include <cstdint>
#include <random>

namespace eng {

// The particles' own generator. Particle systems never draw from
// eng::sharedRandom(), so what is on screen cannot shift the game's sequence.
// It starts from kParticleRandomSeed.
inline constexpr uint32_t kParticleRandomSeed = 0x9A27C1E5u;
std::mt19937& particleRandom();
void seedParticleRandom(uint32_t seed);

// Uniform in [-1, 1], from one 32-bit draw.
float particleRandomMinus1To1();

}  // namespace eng
