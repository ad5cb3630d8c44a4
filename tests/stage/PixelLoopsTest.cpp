// The stage's vectorized pixel loops against plain per-byte forms of the same formulas, on
// random bytes and on lengths that leave every kind of remainder after the vector steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <random>
#include <vector>

#include "stage/PixelLoops.h"

namespace {

// Pixel counts: single pixels, odd widths, a vector length either side, a whole screen row.
constexpr size_t kPixelCounts[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 63, 65, 641};

// Every case runs with the AVX2 forms allowed and without, so that the SSE2 forms are checked too.
class PixelLoopsTest : public ::testing::TestWithParam<bool> {
 protected:
  // The switch is global to the pixel loops, so each test sets it from its parameter before
  // calling any of them.
  void SetUp() override { stagepx::AllowAvx2(GetParam()); }
  // Puts the switch back, so that tests run later in the same process are not held to the SSE2
  // forms.
  void TearDown() override { stagepx::AllowAvx2(true); }
};

std::vector<uint8_t> RandomBytes(std::mt19937& rng, size_t count) {
  std::vector<uint8_t> bytes(count);
  // One generator call for each byte, of which the low 8 bits are kept. With the fixed seeds in
  // the tests a failing case comes back the same.
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
  return bytes;
}

// Frame rows of these widths with one half drawn from a split picture row.
std::vector<uint8_t> SplitRow(const std::vector<uint8_t>& row, int width) {
  // The split row is checked against the original here, so a fault in the split shows up by itself
  // and not as a wrong blend later.
  std::vector<uint8_t> split(row.size());
  stagepx::SplitHalves(split.data(), row.data(), width);
  // Even pixels first, then odd ones.
  for (int x = 0; x < width; ++x) {
    // With width 5, pixels 0, 2 and 4 go to slots 0, 1 and 2, and pixels 1 and 3 to slots 3 and 4.
    // An odd width gives the even half one pixel more, hence the rounding up.
    const size_t at = static_cast<size_t>(x % 2 ? (width + 1) / 2 + x / 2 : x / 2) * 4;
    EXPECT_TRUE(std::equal(row.begin() + x * 4, row.begin() + x * 4 + 4, split.begin() + static_cast<ptrdiff_t>(at)))
        << "pixel " << x << " of " << width;
  }
  return split;
}

const uint8_t* HalfOf(const std::vector<uint8_t>& split, int width, int first) {
  // Points into the caller's vector, which must outlive the pointer. first is 0 for the even
  // pixels and 1 for the odd ones.
  return split.data() + (first ? static_cast<size_t>((width + 1) / 2) * 4 : 0);
}

TEST_P(PixelLoopsTest, CrossfadeMatchesTheGainAndKeepTables) {
  std::mt19937 rng(17);
  for (size_t pixels : kPixelCounts)
    for (uint32_t level = 0; level <= 255; ++level) {
      // The half follows the parity of the level, so each width tries both halves, with 128 levels
      // for each.
      const int width = static_cast<int>(pixels), first = static_cast<int>(level % 2);
      const size_t count = pixels * 4;
      const auto o = RandomBytes(rng, count), n = RandomBytes(rng, count);
      const auto oSplit = SplitRow(o, width), nSplit = SplitRow(n, width);
      auto frame = RandomBytes(rng, count);
      // The frame begins with random bytes, copied here, so the comparison also catches writes to
      // the other half or to the fourth bytes.
      auto expected = frame;
      uint8_t gain[256], keep[256];
      for (int i = 0; i < 256; ++i) {
        gain[i] = static_cast<uint8_t>(i * level / 255);
        // Keep is what gain leaves over: at level 128, value 200 has gain 100 and keep 100. At
        // level 0 keep is the value itself, at 255 it is 0.
        keep[i] = static_cast<uint8_t>(i - gain[i]);
      }
      // With width 1 and first 1 the loop runs zero times, and the frame must come back unchanged.
      for (int x = first; x < width; x += 2)
        for (int c = 0; c < 3; ++c) expected[x * 4 + c] = static_cast<uint8_t>(keep[o[x * 4 + c]] + gain[n[x * 4 + c]]);
      stagepx::CrossfadeHalf(frame.data(), HalfOf(oSplit, width, first), HalfOf(nSplit, width, first), width, first,
                             level);
      ASSERT_EQ(frame, expected) << pixels << " pixels, half " << first << " at level " << level;
    }
}

TEST_P(PixelLoopsTest, ColourFadeMatchesTheChannelTables) {
  std::mt19937 rng(23);
  for (size_t pixels : kPixelCounts)
    for (uint32_t weight = 0; weight <= 255; ++weight) {
      // As in the crossfade, the parity of the weight picks the half.
      const int width = static_cast<int>(pixels), first = static_cast<int>(weight % 2);
      const size_t count = pixels * 4;
      const uint8_t colour[3] = {static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng())};
      const auto picture = RandomBytes(rng, count);
      const auto split = SplitRow(picture, width);
      uint16_t base[4] = {};
      // The colour's share is the same for a whole frame, so it is passed in ready-made. Its
      // largest value, 255 x 255 = 65025, still fits 16 bits. The fourth entry stays 0.
      for (int c = 0; c < 3; ++c) base[c] = static_cast<uint16_t>(colour[c] * (255 - weight));
      auto frame = RandomBytes(rng, count);
      auto expected = frame;
      for (int x = first; x < width; x += 2)
        for (int c = 0; c < 3; ++c)
          expected[x * 4 + c] = static_cast<uint8_t>((colour[c] * (255 - weight) + picture[x * 4 + c] * weight) / 255);
      stagepx::ColourFadeHalf(frame.data(), HalfOf(split, width, first), width, first, base, weight);
      ASSERT_EQ(frame, expected) << pixels << " pixels, half " << first << " at weight " << weight;
    }
}

TEST_P(PixelLoopsTest, BlendMatchesTheShiftedProducts) {
  std::mt19937 rng(29);
  for (size_t pixels : kPixelCounts)
    for (uint32_t alpha = 0; alpha <= 255; ++alpha) {
      const size_t count = pixels * 4;
      const auto source = RandomBytes(rng, count);
      auto dest = RandomBytes(rng, count);
      // The loop mixes into dest itself, so the expectation starts from a copy made before the
      // call.
      auto expected = dest;
      // Blue, green and red mix; the fourth byte of the destination is left as it was.
      for (size_t j = 0; j < count; ++j)
        if (j % 4 != 3) expected[j] = static_cast<uint8_t>(((source[j] * alpha) >> 8) + ((expected[j] * (255 - alpha)) >> 8));
      stagepx::BlendPixels(dest.data(), source.data(), pixels, alpha);
      ASSERT_EQ(dest, expected) << pixels << " pixels at alpha " << alpha;
    }
}

TEST_P(PixelLoopsTest, SoftEdgeMatchesTheWeightTable) {
  std::mt19937 rng(31);
  // The list covers levels that clamp each weight to 0 or to 255, both sides of the limits, and
  // the two ends of the integer range.
  const int32_t levels[] = {INT32_MIN, -1000, -512, -300, -256, -255, -200, -1, 0, 1, 77, 128, 254, 255, 256, 600, INT32_MAX};
  for (size_t pixels : kPixelCounts)
    for (int32_t level : levels)
      for (bool reverse : {false, true}) {
        const int width = static_cast<int>(pixels);
        const auto o = RandomBytes(rng, pixels * 4), n = RandomBytes(rng, pixels * 4);
        auto mask = RandomBytes(rng, pixels);
        mask[0] = 0;  // value 0 always keeps weight 0
        // A single-pixel row has no second mask byte to set.
        if (pixels > 1) mask[1] = 255;
        std::vector<uint8_t> frame(pixels * 4), expected(pixels * 4);
        for (size_t i = 0; i < pixels; ++i) {
          const int v = mask[i];
          // The sum is formed in 64 bits because 255 + INT32_MAX does not fit in 32. Reversed,
          // value 200 counts as 56, so at level -1 its weight is 55 instead of 199.
          const int64_t t = static_cast<int64_t>(reverse ? 256 - v : v) + level;
          // Value 0 needs its own branch: reversed it would count as 256 and take the full weight
          // at level 0.
          const uint32_t w = v == 0 ? 0 : static_cast<uint32_t>(std::clamp<int64_t>(t, 0, 255));
          // Weights sum to 255 but the shift divides by 256, so even a finished pixel is a little
          // darker: 200 x 255 >> 8 is 199.
          for (size_t j = i * 4; j < i * 4 + 3; ++j) expected[j] = static_cast<uint8_t>((n[j] * w + o[j] * (255 - w)) >> 8);
          expected[i * 4 + 3] = 0;  // the fourth byte is cleared
        }
        // A non-zero filler shows whether the call really clears the fourth byte and writes each
        // pixel.
        std::fill(frame.begin(), frame.end(), 0x5A);
        // Working space of one 32-bit entry for each pixel of the row, provided by the caller.
        std::vector<uint32_t> scratch(pixels);
        stagepx::RuleSoftRow(frame.data(), o.data(), n.data(), mask.data(), width, level, reverse, scratch.data());
        ASSERT_EQ(frame, expected) << pixels << " pixels at level " << level << (reverse ? " reversed" : "");
      }
}

TEST_P(PixelLoopsTest, ThresholdTakesTheNewPixelInsideTheRun) {
  std::mt19937 rng(37);
  // Pairs of first value and count: two empty runs, all values, all but 0, all but 0 and 1, 200 to
  // 255, 255 alone, and 17 to 19.
  const std::pair<uint32_t, uint32_t> runs[] = {{0, 0}, {1, 0}, {0, 256}, {1, 255}, {2, 254}, {200, 56}, {255, 1}, {17, 3}};
  for (size_t pixels : kPixelCounts)
    for (auto [first, count] : runs) {
      std::vector<uint32_t> o(pixels), n(pixels), frame(pixels), expected(pixels);
      for (size_t i = 0; i < pixels; ++i) o[i] = static_cast<uint32_t>(rng()), n[i] = static_cast<uint32_t>(rng());
      const auto mask = RandomBytes(rng, pixels);
      // Pixels are taken whole as 32-bit values, so here the fourth byte travels with its pixel.
      for (size_t i = 0; i < pixels; ++i) expected[i] = (mask[i] >= first && mask[i] < first + count) ? n[i] : o[i];
      stagepx::RuleSelectPixels(frame.data(), o.data(), n.data(), mask.data(), pixels, first, count);
      ASSERT_EQ(frame, expected) << pixels << " pixels, run " << first << " + " << count;
    }
}

// Random (a, b) lanes: old only, new only or a mix summing to 255, as the delay ramp makes them.
std::vector<uint32_t> RandomLanes(std::mt19937& rng) {
  std::vector<uint32_t> lanes(256);
  for (uint32_t& l : lanes) {
    // Kind 0 is a pixel that is still old, kind 1 one that is finished, kind 2 one in between.
    const uint32_t kind = rng() % 3, w = rng() & 0xFF;
    // The low 16 bits weigh the old pixel, the high 16 bits the new one. Weight 256 makes the
    // later shift exact, so 200 x 256 >> 8 is 200 again; a mix adds up to 255.
    l = kind == 0 ? 256u : kind == 1 ? 256u << 16 : (255 - w) | w << 16;
  }
  return lanes;
}

std::vector<uint8_t> WeightedReference(const std::vector<uint8_t>& o, const std::vector<uint8_t>& n,
                                       const std::vector<uint8_t>& mask, const std::vector<uint32_t>& lanes) {
  std::vector<uint8_t> out(o.size());
  for (size_t i = 0; i < mask.size(); ++i) {
    const uint32_t a = lanes[mask[i]] & 0xFFFF, b = lanes[mask[i]] >> 16;
    // All four bytes are weighted here, unlike in the soft edge, where the fourth is cleared.
    for (size_t j = i * 4; j < i * 4 + 4; ++j) out[j] = static_cast<uint8_t>((o[j] * a + n[j] * b) >> 8);
  }
  return out;
}

TEST_P(PixelLoopsTest, DelayRampMatchesTheLaneWeights) {
  std::mt19937 rng(41);
  for (size_t pixels : kPixelCounts)
    for (int round = 0; round < 8; ++round) {
      const auto o = RandomBytes(rng, pixels * 4), n = RandomBytes(rng, pixels * 4), mask = RandomBytes(rng, pixels);
      const auto lanes = RandomLanes(rng);
      // The frame holds unrelated bytes, and the range 0 to 255 in the call asks for all of them
      // to be redrawn.
      std::vector<uint8_t> frame = RandomBytes(rng, pixels * 4);
      stagepx::RuleWeightedPixels(frame.data(), o.data(), n.data(), mask.data(), pixels, lanes.data(), 0, 255);
      ASSERT_EQ(frame, WeightedReference(o, n, mask, lanes)) << pixels << " pixels, round " << round;
    }
}

TEST_P(PixelLoopsTest, DelayRampRedrawsEveryPixelWhoseValueChanged) {
  // A frame drawn with one set of weights, then redrawn with weights that differ only in a run
  // of values, must equal a frame drawn from scratch with the second set.
  std::mt19937 rng(43);
  // The longest count is three screen rows and five pixels, so that long stretches of unchanged
  // values occur as well as a remainder.
  for (size_t pixels : {size_t{1}, size_t{17}, size_t{640 * 3 + 5}})
    for (auto [first, last] : {std::pair{0u, 0u}, std::pair{255u, 255u}, std::pair{40u, 90u}, std::pair{7u, 8u}}) {
      const auto o = RandomBytes(rng, pixels * 4), n = RandomBytes(rng, pixels * 4);
      std::vector<uint8_t> mask(pixels);
      // Neighbouring pixels get close values, so those inside the changed run lie together instead
      // of being scattered.
      for (size_t i = 0; i < pixels; ++i) mask[i] = static_cast<uint8_t>((i / 3 + rng() % 4) & 0xFF);  // a smooth rule image
      const auto before = RandomLanes(rng);
      auto after = before;
      const auto changed = RandomLanes(rng);
      // The run includes its last value, and the table entries outside it stay the same as before.
      for (uint32_t v = first; v <= last; ++v) after[v] = changed[v];
      // The incremental redraw relies on this: pixels whose values lie outside the run must
      // already be right for the new weights.
      std::vector<uint8_t> frame = WeightedReference(o, n, mask, before);
      stagepx::RuleWeightedPixels(frame.data(), o.data(), n.data(), mask.data(), pixels, after.data(), first, last);
      ASSERT_EQ(frame, WeightedReference(o, n, mask, after)) << pixels << " pixels, values " << first << "-" << last;
    }
}

// The lanes of a delay-ramp frame, computed as the stage does.
std::vector<uint32_t> RampLanes(int64_t elapsed, int64_t fade, int64_t delay, bool reverse) {
  std::vector<uint32_t> lanes(256);
  for (int v = 0; v < 256; ++v) {
    // Each mask value starts its fade delay milliseconds after the one before; reversed, value 255
    // starts first.
    const int64_t d = elapsed - (reverse ? 255 - v : v) * delay;
    // The result is -1 before the start and 256 once the fade is complete. With fade 100, delay 2
    // and value 10, elapsed 70 gives d = 50 and w = 127. The test against fade comes before the
    // division.
    const int64_t w = d < 0 ? -1 : d >= fade ? 256 : std::min<int64_t>(255, d * 255 / fade);
    // The markers -1 and 256 become pure old and pure new lanes; w = 127 becomes 128 for the old
    // pixel and 127 for the new one.
    lanes[v] = w < 0 ? 256u : w > 255 ? 256u << 16 : static_cast<uint32_t>(255 - w) | static_cast<uint32_t>(w) << 16;
  }
  return lanes;
}

// The first and last index where two tables differ (first > last when they agree).
template <typename T>
std::pair<uint32_t, uint32_t> Differing(const std::vector<T>& a, const std::vector<T>& b) {
  // These starting values survive when the tables agree and give the empty range 256 to 0.
  uint32_t first = 256, last = 0;
  for (uint32_t v = 0; v < 256; ++v)
    if (a[v] != b[v]) first = std::min(first, v), last = v;
  return {first, last};
}

TEST_P(PixelLoopsTest, DelayRampFramesInSequenceMatchFramesFromScratch) {
  std::mt19937 rng(47);
  struct Ramp {
    int64_t fade, delay, step;
    // The ramps include a fade shorter than the delay between two values, which leaves frames
    // where nothing changes, and a delay of 0, where all values fade together.
    bool reverse;
  } ramps[] = {{100, 2, 1, false}, {100, 2, 7, true}, {1000, 1, 13, false}, {5, 40, 3, true}, {300, 0, 11, false}};
  for (size_t pixels : {size_t{1}, size_t{33}, size_t{640 * 4 + 9}})
    for (const Ramp& r : ramps) {
      const auto o = RandomBytes(rng, pixels * 4), n = RandomBytes(rng, pixels * 4);
      std::vector<uint8_t> mask(pixels);
      for (size_t i = 0; i < pixels; ++i) mask[i] = static_cast<uint8_t>((i % 640 + i / 640 + rng() % 3) & 0xFF);
      // The table has to describe what the frame shows. Weight 256 for the old pixel matches the
      // frame, which begins as a copy of the old picture.
      std::vector<uint32_t> previous(256, 256u);  // every pixel starts as the old one
      std::vector<uint8_t> frame = o;
      // The last value finishes at fade + 255 x delay. One more step makes sure that a frame falls
      // on or after that time: for 100, 2 and step 7 the end is 610 and the last frame 616.
      for (int64_t elapsed = 0; elapsed <= r.fade + 255 * r.delay + r.step; elapsed += r.step) {
        const auto lanes = RampLanes(elapsed, r.fade, r.delay, r.reverse);
        // Between two fades of the short ramp this range is empty, and the call must then leave
        // the frame as it is.
        const auto [first, last] = Differing(previous, lanes);
        stagepx::RuleWeightedPixels(frame.data(), o.data(), n.data(), mask.data(), pixels, lanes.data(), first, last);
        ASSERT_EQ(frame, WeightedReference(o, n, mask, lanes)) << pixels << " pixels, fade " << r.fade << " delay "
                                                               << r.delay << " at " << elapsed;
        // The next range is measured against the weights just drawn, so a table that lagged behind
        // would hide changes.
        previous = lanes;
      }
    }
}

std::vector<uint8_t> SoftReference(const std::vector<uint8_t>& o, const std::vector<uint8_t>& n,
                                   const std::vector<uint8_t>& mask, int32_t level, bool reverse) {
  std::vector<uint8_t> out(o.size());
  for (size_t i = 0; i < mask.size(); ++i) {
    const int v = mask[i];
    // Levels in the sequence test stay between -600 and 300, so plain int arithmetic is enough
    // here.
    const uint32_t w = v == 0 ? 0 : static_cast<uint32_t>(std::clamp((reverse ? 256 - v : v) + level, 0, 255));
    for (size_t j = i * 4; j < i * 4 + 3; ++j) out[j] = static_cast<uint8_t>((n[j] * w + o[j] * (255 - w)) >> 8);
  }
  return out;
}

TEST_P(PixelLoopsTest, SoftEdgeAndThresholdFramesInSequenceMatchFramesFromScratch) {
  std::mt19937 rng(53);
  for (size_t width : {size_t{1}, size_t{17}, size_t{640}})
    for (bool reverse : {false, true}) {
      const size_t pixels = width * 3;
      const auto o = RandomBytes(rng, pixels * 4), n = RandomBytes(rng, pixels * 4);
      std::vector<uint8_t> mask(pixels);
      // The value climbs by 2 for each pixel along the row, with a little noise, and wraps after
      // 255.
      for (size_t i = 0; i < pixels; ++i) mask[i] = static_cast<uint8_t>((i % width * 2 + rng() % 5) & 0xFF);
      // Soft edge: weights per value, redrawn only where they changed.
      std::vector<uint8_t> frame = SoftReference(o, n, mask, -600, reverse);
      // The -1 marks that nothing has been drawn yet and makes the first pass use the full range.
      std::vector<int> previous(256, -1);
      std::vector<uint32_t> scratch(width);
      // The levels run from -520, where each weight is 0, to 294, where each value except 0 has
      // reached 255.
      for (int32_t level = -520; level <= 300; level += 37) {
        std::vector<int> weight(256);
        // Clamped weights are compared, not levels: a value that stays at 0 or 255 from one level
        // to the next does not widen the range.
        for (int v = 0; v < 256; ++v) weight[v] = v == 0 ? 0 : std::clamp((reverse ? 256 - v : v) + level, 0, 255);
        const auto [first, last] =
            previous[0] < 0 ? std::pair<uint32_t, uint32_t>{0, 255} : Differing(previous, weight);
        // The call handles one row at a time, so the three rows share one scratch buffer, and each
        // starts width x 4 bytes after the last.
        for (size_t y = 0; y < 3; ++y)
          stagepx::RuleSoftRow(frame.data() + y * width * 4, o.data() + y * width * 4, n.data() + y * width * 4,
                               mask.data() + y * width, static_cast<int>(width), level, reverse, scratch.data(), first,
                               last);
        ASSERT_EQ(frame, SoftReference(o, n, mask, level, reverse)) << width << " wide at level " << level;
        previous = weight;
      }
      // Threshold: the run of values taking the new pixel grows level by level.
      std::vector<uint32_t> o32(pixels), n32(pixels), f32(pixels), expected(pixels);
      // Copies the bytes into 32-bit pixels, because the threshold call takes whole pixels and a
      // byte buffer must not be read through a 32-bit pointer.
      std::memcpy(o32.data(), o.data(), pixels * 4);
      std::memcpy(n32.data(), n.data(), pixels * 4);
      f32 = o32;
      std::vector<int> was(256, 0);
      for (uint32_t count = 0; count <= 255; count += 9) {
        // Forward, the run grows down from 255; reversed, it grows up from 1. With count 9 it
        // covers 247 to 255 or 1 to 9. Count stops at 252, so value 0 is not reached either way.
        const uint32_t first = reverse ? 1 : 256 - count;
        std::vector<int> take(256);
        for (uint32_t v = 0; v < 256; ++v) take[v] = v >= first && v < first + count;
        // From count 9 to 18 the forward run gains 238 to 246, and that is the range to redraw. At
        // count 0 both tables are empty and so is the range.
        const auto [cf, cl] = Differing(was, take);
        stagepx::RuleSelectPixels(f32.data(), o32.data(), n32.data(), mask.data(), pixels, first, count, cf, cl);
        // The expectation is built from the whole table, so a pixel missed by an earlier, narrower
        // redraw is noticed too.
        for (size_t i = 0; i < pixels; ++i) expected[i] = take[mask[i]] ? n32[i] : o32[i];
        ASSERT_EQ(f32, expected) << width << " wide, run " << first << " + " << count;
        was = take;
      }
    }
}

// Runs each test twice, once with the AVX2 forms allowed and once without, and puts the form in
// the test's name.
INSTANTIATE_TEST_SUITE_P(VectorForms, PixelLoopsTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Avx2" : "Sse2"; });

}  // namespace
