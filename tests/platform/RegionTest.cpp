// Regions against a pixel-by-pixel model of the same set operations.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/Random.h"
#include "platform/Region.h"

namespace {

using plat::Rect;
using plat::Region;
using Pixels = std::set<std::pair<int, int>>;

// Follows one shape twice, as a Region and as a set of single pixels, and compares the two after
// each change. AddPixels builds the expected set, and PixelsOf turns a region's rectangles back
// into one. The random test carries the same shape through adding, offsetting and clipping, so the
// model of each step is made from the model before it and a mismatch names its round.
void AddPixels(Pixels& p, const Rect& r) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) p.insert({x, y});
}

Pixels PixelsOf(const Region& region) {
  Pixels p;
  for (const Rect& r : region.Rects()) {
    EXPECT_FALSE(r.IsEmpty());
    // insert reports false for a pixel already in the set, so an overlap fails here even though
    // the finished set would look right.
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) EXPECT_TRUE(p.insert({x, y}).second) << "rectangles overlap at " << x << "," << y;
  }
  return p;
}

TEST(RegionTest, UnionOffsetAndIntersectMatchThePixelModel) {
  // A fixed seed, so a failing round can be run again.
  plat::SeedRandom(7);
  auto coord = [] { return plat::Random() % 40 - 5; };
  for (int round = 0; round < 200; ++round) {
    Region region;
    Pixels model;
    const int n = 1 + plat::Random() % 6;
    for (int i = 0; i < n; ++i) {
      Rect r{coord(), coord(), coord(), coord()};  // often reversed or empty: must add nothing then
      region.Add(r);
      AddPixels(model, r);
    }
    ASSERT_EQ(PixelsOf(region), model) << "round " << round;
    EXPECT_EQ(region.Area(), static_cast<long long>(model.size()));

    const int dx = coord(), dy = coord();
    region.Offset(dx, dy);
    Pixels moved;
    for (auto [x, y] : model) moved.insert({x + dx, y + dy});
    ASSERT_EQ(PixelsOf(region), moved) << "round " << round;

    // The added 20 makes a useful clip likely, but it can still come out reversed: left 30 with
    // right -5 + 20 = 15.
    const Rect clip{coord(), coord(), coord() + 20, coord() + 20};
    region.Intersect(clip);
    Pixels clipped;
    for (auto [x, y] : moved)
      if (clip.Contains({x, y})) clipped.insert({x, y});
    ASSERT_EQ(PixelsOf(region), clipped) << "round " << round;
    // The grid starts below and ends beyond the reach of the clip, so points outside the region
    // are asked for too.
    for (int y = -10; y < 60; y += 3)
      for (int x = -10; x < 60; x += 3) EXPECT_EQ(region.Contains({x, y}), clipped.count({x, y}) == 1);
  }
}

TEST(RegionTest, BoundsAndEmptyRegions) {
  Region r;
  EXPECT_TRUE(r.IsEmpty());
  EXPECT_TRUE(r.Bounds().IsEmpty());
  r.Add(Rect{5, 5, 5, 9});  // zero width
  EXPECT_TRUE(r.IsEmpty());
  r.Add(Rect{0, 0, 10, 2});
  r.Add(Rect{0, 8, 4, 10});
  const Rect b = r.Bounds();
  EXPECT_EQ(b.left, 0);
  EXPECT_EQ(b.top, 0);
  EXPECT_EQ(b.right, 10);
  EXPECT_EQ(b.bottom, 10);
  Region other(Rect{2, 0, 12, 2});  // overlaps the first strip
  r.Add(other);
  // Columns 2 to 9 of the new strip are already covered, so it adds just columns 10 and 11 in two
  // rows: 20 + 8 + 4 = 32.
  EXPECT_EQ(r.Area(), 10 * 2 + 4 * 2 + 2 * 2);
  r.Intersect(Rect{100, 100, 200, 200});
  EXPECT_TRUE(r.IsEmpty());
}

}  // namespace
