// The level and fade tables against the rules they follow.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/SoundTables.h"

namespace {

// The level rule: n = L + 1, k = floor(log2 n); -1000 (8 - k) + 1000 (n - 2^k) / 2^k, rounded
// half away from zero.
int LevelRule(int level) {
  // The rule would give -8000 for n = 1; level 0 is full silence instead.
  if (level == 0) return -10000;
  const int n = level + 1;
  int k = 0;
  while ((2 << k) <= n) ++k;
  // Level 100: n = 101 and k = 6, so -2000 + 1000 * 37 / 64 = -1421.875, rounded to -1422.
  const double v = -1000.0 * (8 - k) + 1000.0 * (n - (1 << k)) / (1 << k);
  // Level 16 gives -3937.5, which must become -3938, so negative values are rounded on their
  // magnitude.
  return static_cast<int>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

TEST(LevelToMillibel, FollowsTheRuleExceptTwoEntries) {
  for (int level = 0; level < 256; ++level) {
    // These two table entries are one off the rule, in opposite directions, and are pinned below
    // with both values.
    if (level == 147 || level == 218) continue;
    EXPECT_EQ(kLevelToMillibel[level], LevelRule(level)) << "level " << level;
  }
  EXPECT_EQ(LevelRule(147), -844);
  EXPECT_EQ(kLevelToMillibel[147], -843);
  EXPECT_EQ(LevelRule(218), -289);
  EXPECT_EQ(kLevelToMillibel[218], -290);
}

TEST(LevelToMillibel, TellingRows) {
  const struct {
    int level;
    int millibel;
  } rows[] = {{0, -10000}, {1, -7000}, {2, -6500},  {3, -6000},  {7, -5000},  {15, -4000}, {16, -3938}, {31, -3000},
              {63, -2000}, {100, -1422}, {127, -1000}, {128, -992}, {200, -430}, {254, -8}, {255, 0}};
  for (const auto& r : rows) EXPECT_EQ(kLevelToMillibel[r.level], r.millibel) << "level " << r.level;
}

TEST(StreamFadeCurve, RisesAlongTheLogarithmToFullVolume) {
  EXPECT_EQ(kStreamFadeCurve[0], -10000);
  for (int i = 1; i < 500; ++i) {
    EXPECT_LT(kStreamFadeCurve[i - 1], kStreamFadeCurve[i]) << "index " << i;
    // Index 0 is left out as its logarithm has no finite value. The tolerance is needed at the
    // quiet end: index 1 is -6224 against about -6215 from the formula.
    EXPECT_NEAR(kStreamFadeCurve[i], 1000.0 * std::log(i / 500.0), 10.0) << "index " << i;
  }
  const struct {
    int index;
    int millibel;
  } rows[] = {{1, -6224}, {2, -5526}, {3, -5115},  {5, -4605},  {10, -3912}, {100, -1609},
              {200, -916}, {250, -693}, {400, -223}, {490, -20}, {498, -3},   {499, 0}};
  for (const auto& r : rows) EXPECT_EQ(kStreamFadeCurve[r.index], r.millibel) << "index " << r.index;
}

}  // namespace
