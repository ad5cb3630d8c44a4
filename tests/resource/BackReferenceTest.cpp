// The back-reference copy shared by the "FULL" and packed decoders, checked against the plain
// rule it stands for: unit by unit, forward, each unit read after the ones before it are written.
#include <gtest/gtest.h>

#include <vector>

#include "resource/BackReference.h"

namespace {

// The rule itself: copy `count` units from `back` units behind `at`, one byte at a time, cut at
// `limit` units; refused when the reference reaches before the first unit.
bool PlainCopy(std::vector<uint8_t>& out, size_t& at, size_t limit, size_t count, size_t back, size_t unit) {
  if (back > at) return false;
  if (count > limit - at) count = limit - at;
  for (size_t b = 0; b < count * unit; ++b) out[at * unit + b] = out[(at - back) * unit + b];
  at += count;
  return true;
}

template <size_t kUnit, size_t kDoublingBack>
void CheckAgainstThePlainRule(const char* what) {
  constexpr size_t kLimit = 64;
  for (size_t at = 0; at <= 12; ++at)
    for (size_t back = 0; back <= 14; ++back)
      for (size_t count = 0; count <= 70; count += (count < 20 ? 1 : 7)) {
        std::vector<uint8_t> want(kLimit * kUnit + 16);
        for (size_t i = 0; i < want.size(); ++i) want[i] = static_cast<uint8_t>(i * 7 + 1);
        std::vector<uint8_t> got = want;
        size_t wantAt = at, gotAt = at;
        const bool wantOk = PlainCopy(want, wantAt, kLimit, count, back, kUnit);
        const bool gotOk = CopyBackReference<kUnit, kDoublingBack>(got.data(), gotAt, kLimit, count, back);
        ASSERT_EQ(gotOk, wantOk) << what << ": at " << at << ", back " << back << ", count " << count;
        ASSERT_EQ(gotAt, wantAt) << what << ": at " << at << ", back " << back << ", count " << count;
        ASSERT_EQ(got, want) << what << ": at " << at << ", back " << back << ", count " << count;
      }
}

TEST(BackReferenceTest, CopiesAsThePlainForwardRuleInEveryUnit) {
  // Distances 0 to 14 cover a copy onto itself, every overlapping period, disjoint copies and
  // references before the first unit; counts cover the cut at the limit.
  CheckAgainstThePlainRule<1, 3>("bytes, doubling at 3 (FULL codes)");
  CheckAgainstThePlainRule<1, 0>("bytes");
  CheckAgainstThePlainRule<4, 0>("4-byte pixels (packed codes)");
}

}  // namespace
