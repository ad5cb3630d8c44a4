// The generator reproduces the C runtime's sequence.
#include <gtest/gtest.h>

#include "platform/Random.h"

namespace {

TEST(RandomTest, MatchesTheRuntimeSequence) {
  // Independent computation of the same recurrence, and the well-known first values for seed 1.
  plat::SeedRandom(1);
  EXPECT_EQ(plat::Random(), 41);
  EXPECT_EQ(plat::Random(), 18467);
  EXPECT_EQ(plat::Random(), 6334);
  for (uint32_t seed : {0u, 12345u, 0xFFFFFFFFu}) {
    plat::SeedRandom(seed);
    uint32_t state = seed;
    for (int i = 0; i < 100; ++i) {
      state = state * 214013u + 2531011u;
      ASSERT_EQ(plat::Random(), static_cast<int>((state >> 16) & 0x7FFF)) << "seed " << seed << " draw " << i;
    }
  }
}

}  // namespace
