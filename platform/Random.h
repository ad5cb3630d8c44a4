// The C runtime's random generator, reproduced exactly so that scripted random draws match:
// state = state * 214013 + 2531011, value = (state >> 16) & 0x7FFF.
#pragma once
#include <cstdint>

namespace plat {

constexpr int kRandMax = 0x7FFF;

void SeedRandom(uint32_t seed);
int Random();  // 0 .. kRandMax

}  // namespace plat
