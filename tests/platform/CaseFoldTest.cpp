// Names compared without regard to case: ASCII letters fold, other bytes keep their order.
#include <gtest/gtest.h>

#include "platform/CaseFold.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

TEST(CaseFoldTest, OnlyAsciiLettersFoldAndBytesCompareUnsigned) {
  const struct {
    const char* a;
    const char* b;
    int order;  // sign of CompareFolded(a, b)
  } cases[] = {
      {"START.ISF", "start.isf", 0}, {"abc", "ABD", -1},      {"AB", "ab.c", -1},  // a prefix first
      {"\xC9", "\xE9", -1},          {"\xE9", "z", 1},        // code-page letters do not fold; above 127 after z
      {"[", "A", -1},                {"_", "A", -1},          // these lie between the cases: after folding they sort first
      {"", "", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sign(plat::CompareFolded(c.a, c.b)), c.order) << c.a << " / " << c.b;
    EXPECT_EQ(plat::EqualFolded(c.a, c.b), c.order == 0) << c.a << " / " << c.b;
  }
  EXPECT_EQ(plat::FoldedCopy("Se01.OGG\xC9"), "se01.ogg\xC9");
  EXPECT_TRUE(plat::StartsWithFolded("HTTPS://x", "https://"));
  EXPECT_FALSE(plat::StartsWithFolded("http:", "http://"));
}

}  // namespace
