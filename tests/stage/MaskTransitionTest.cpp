// Rule-image transitions: reading and scaling the mask, and the three kinds frame by frame,
// through the real program with the mask in the data archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "StageFixture.h"
#include "support/AppHarness.h"
#include "support/ProgramParts.h"

namespace {

using namespace stagetest;

// An 8-bit BMP of the given size whose pixel at (x, y) is value(x, y); rows stored bottom-up.
template <typename F>
std::string RuleBmp(int w, int h, F value, int storedHeight = 0) {
  std::string b(1078, '\0');
  auto put32 = [&](size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(14, 40);
  put32(18, w);
  put32(22, storedHeight ? storedHeight : h);
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) b.push_back(static_cast<char>(value(x, y)));
  return b;
}

TEST(RuleMaskTest, ReadsBottomUpRowsAndScalesToTheScreen) {
  // 320 x 240: each mask pixel covers 2 x 2 screen pixels.
  const std::string bmp = RuleBmp(320, 240, [](int x, int y) { return (x + 3 * y) & 0xFF; });
  std::vector<uint8_t> mask;
  ASSERT_TRUE(CStage::ReadRuleMask(reinterpret_cast<const uint8_t*>(bmp.data()), bmp.size(), mask));
  ASSERT_EQ(mask.size(), 640u * 480u);
  for (int y = 0; y < 480; y += 7)
    for (int x = 0; x < 640; x += 5) ASSERT_EQ(mask[y * 640 + x], ((x / 2) + 3 * (y / 2)) & 0xFF) << x << "," << y;
}

TEST(RuleMaskTest, RefusesSizesTheFileCannotHold) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"zero width", RuleBmp(0, 4, [](int, int) { return 1; })},
      {"negative width", RuleBmp(-4, 0, [](int, int) { return 1; }, 4)},
      {"more rows than stored", RuleBmp(4, 4, [](int, int) { return 1; }, 5)},
      {"huge sizes", RuleBmp(4, 4, [](int, int) { return 1; }, 0x40000000)},
      {"shorter than the header", std::string(100, '\0')},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> mask;
    EXPECT_FALSE(CStage::ReadRuleMask(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), mask)) << c.what;
  }
}

TEST(RuleMaskTest, AHeightOfZeroOrLessReadsNoRows) {
  for (int32_t height : {0, -4, INT32_MIN}) {
    auto nine = [](int, int) { return 9; };
    const std::string bmp = height == 0 ? RuleBmp(4, 0, nine) : RuleBmp(4, 4, nine, height);
    std::vector<uint8_t> mask(10, 7);
    ASSERT_TRUE(CStage::ReadRuleMask(reinterpret_cast<const uint8_t*>(bmp.data()), bmp.size(), mask)) << height;
    ASSERT_EQ(mask.size(), 640u * 480u);
    EXPECT_EQ(std::count(mask.begin(), mask.end(), 0), 640 * 480) << "height " << height << ": all 0";
  }
}

TEST(RuleMaskTest, ResampleTakesTheNearestPixel) {
  const uint8_t source[3 * 2] = {1, 2, 3, 4, 5, 6};
  uint8_t dest[6 * 4] = {};
  ASSERT_TRUE(CStage::ResampleMask(source, dest, plat::Rect{0, 0, 3, 2}, 3, 6, 4));
  const uint8_t want[24] = {1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 4, 4, 5, 5, 6, 6};
  for (int i = 0; i < 24; ++i) EXPECT_EQ(dest[i], want[i]) << i;
}

// The program with page 0 showing the old pattern, page 2 the new one, and masks in "DATA".
class MaskTransitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Left half of the screen mask 255, right half 100; a rule whose values ramp along x.
    h.folder.Write("DATA/HALVES.BMP", RuleBmp(640, 480, [](int x, int) { return x < 320 ? 255 : 100; }));
    h.folder.Write("DATA/V200.BMP", RuleBmp(4, 4, [](int, int) { return 200; }));
    h.folder.Write("DATA/RAMP.BMP", RuleBmp(256, 4, [](int x, int) { return x; }));
    ASSERT_TRUE(h.Start());
    stage = TheStage();
    ASSERT_TRUE(stage->CreatePage(2, 640, 480));
    PaintPattern(*stage->GetPage(0), false);
    PaintPattern(*stage->GetPage(2), true);
    stage->ShowPage(0, 0, 0);
    const plat::Rect all{0, 0, 640, 480};
    stage->Paint(&all);
    h.platform.window.keepPresentPixels = false;
    plat::Sys().clock = &clock;
    // After every frame (the clock moves on 1 ms after each): the screen at chosen times.
    clock.hook = [this](uint32_t now) {
      const uint32_t e = now - 1 - start;
      if (wanted.count(e) && !frames.count(e)) frames[e] = h.platform.window.Screen();
    };
  }
  void TearDown() override { plat::Sys().clock = &h.platform.clock; }

  void Run(int kind, int duration, int reverse, int delay, const char* name) {
    start = h.platform.clock.Now();
    stage->MaskTransition(kind, 2, duration, reverse, delay, name);
    end = h.platform.clock.Now();
  }
  uint32_t Pixel(uint32_t e, int x, int y) {
    const uint8_t* p = &frames.at(e)[(y * 640 + x) * 4];
    return p[0] | p[1] << 8 | p[2] << 16;
  }
  static uint32_t Mix(uint32_t o, uint32_t n, int w) {
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c)
      out |= (((n >> (8 * c) & 0xFF) * w + (o >> (8 * c) & 0xFF) * (255 - w)) >> 8) << (8 * c);
    return out;
  }

  AppHarness h;
  HookClock clock{h.platform.clock};
  CStage* stage = nullptr;
  uint32_t start = 0, end = 0;
  std::set<uint32_t> wanted;
  std::map<uint32_t, std::vector<uint8_t>> frames;
};

TEST_F(MaskTransitionTest, SoftEdgeRisesFromMinus512To255) {
  wanted = {0, 250, 500, 600, 999};
  Run(0, 1000, 0, 0, "HALVES.BMP");
  EXPECT_EQ(end - start, 1000u);
  // T = e x 1024 / 1000 - 512: at 500 ms T = 0, so mask 255 is complete and mask 100 is at 100.
  for (uint32_t e : wanted) {
    ASSERT_TRUE(frames.count(e)) << e;
    const int t = std::min<int>(255, static_cast<int>(e * 1024 / 1000) - 512);
    for (auto [x, y] : {std::pair{10, 10}, {600, 400}}) {
      const int m = x < 320 ? 255 : 100;
      const int w = std::clamp(m + t, 0, 255);
      EXPECT_EQ(Pixel(e, x, y), Mix(OldColour(x, y), NewColour(x, y), w)) << "at " << e << " ms, x " << x;
    }
  }
  EXPECT_EQ(h.platform.window.PixelAt(600, 400), NewColour(600, 400)) << "the final copy";
  EXPECT_EQ(PixelOf(*stage->GetPage(0), 600, 400), NewColour(600, 400));
  EXPECT_EQ(stage->overlaySurface.load(), nullptr);
}

TEST_F(MaskTransitionTest, HardThresholdSwitchesAtItsLevel) {
  // Mask 200, reverse 0: m' = 56, the pixel switches once T > 56, from 223 ms on. A negative
  // duration behaves as its absolute value.
  for (int duration : {1000, -1000}) {
    frames.clear();
    PaintPattern(*stage->GetPage(0), false);
    wanted = {222, 223};
    Run(1, duration, 0, 0, "V200.BMP");
    EXPECT_EQ(end - start, 1000u);
    EXPECT_EQ(Pixel(222, 5, 5), OldColour(5, 5)) << duration;
    EXPECT_EQ(Pixel(223, 5, 5), NewColour(5, 5)) << duration;
  }
  // Reverse: m' = 200, switching once T > 200, from 786 ms on.
  frames.clear();
  PaintPattern(*stage->GetPage(0), false);
  wanted = {785, 786};
  Run(1, 1000, 1, 0, "V200.BMP");
  EXPECT_EQ(Pixel(785, 5, 5), OldColour(5, 5));
  EXPECT_EQ(Pixel(786, 5, 5), NewColour(5, 5));
}

TEST_F(MaskTransitionTest, AMaskOfNoRowsRunsWithEveryValueZero) {
  // Mask value 0 everywhere: the soft edge keeps weight 0 in every frame, and the final copy
  // brings the new page.
  h.folder.Write("DATA/FLAT.BMP", RuleBmp(8, 4, [](int, int) { return 200; }, -4));
  wanted = {10, 900};
  Run(0, 1000, 0, 0, "FLAT.BMP");
  EXPECT_EQ(end - start, 1000u);
  for (uint32_t e : wanted) {
    ASSERT_TRUE(frames.count(e)) << e;
    EXPECT_EQ(Pixel(e, 5, 5), Mix(OldColour(5, 5), NewColour(5, 5), 0)) << e;
  }
  EXPECT_EQ(PixelOf(*stage->GetPage(0), 5, 5), NewColour(5, 5));
  EXPECT_EQ(h.platform.window.PixelAt(5, 5), NewColour(5, 5));
}

TEST_F(MaskTransitionTest, DelayRampFadesEachPixelAfterItsDelay) {
  // D = 300, S = 4: total 1320 ms; mask 0 fades over 0-300 ms, mask 255 over 1020-1320 ms.
  wanted = {150, 299, 1000, 1170};
  Run(2, 300, 0, 4, "RAMP.BMP");
  EXPECT_EQ(end - start, 1320u);
  auto mix4 = [](uint32_t o, uint32_t n, int64_t d) {
    const int w = static_cast<int>(std::min<int64_t>(255, d * 255 / 300));
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) out |= (((o >> (8 * c) & 0xFF) * (255 - w) + (n >> (8 * c) & 0xFF) * w) >> 8) << (8 * c);
    return out;
  };
  // Screen x 0 has mask 0, x 638 mask 255.
  EXPECT_EQ(Pixel(150, 0, 9), mix4(OldColour(0, 9), NewColour(0, 9), 150));
  EXPECT_EQ(Pixel(1000, 0, 9), NewColour(0, 9));
  EXPECT_EQ(Pixel(1000, 638, 9), OldColour(638, 9));
  EXPECT_EQ(Pixel(1170, 638, 9), mix4(OldColour(638, 9), NewColour(638, 9), 150));
}

TEST_F(MaskTransitionTest, InstantSkippedOrMissing) {
  // Durations 0: the new page at once by the final copy.
  for (int kind : {0, 1, 2}) {
    PaintPattern(*stage->GetPage(0), false);
    Run(kind, 0, 0, 0, "HALVES.BMP");
    EXPECT_EQ(end, start) << kind;
    EXPECT_EQ(PixelOf(*stage->GetPage(0), 9, 9), NewColour(9, 9)) << kind;
  }
  // Negative delays and durations of the other kinds do not stretch the transition.
  PaintPattern(*stage->GetPage(0), false);
  Run(2, -5, 0, -100000, "HALVES.BMP");
  EXPECT_LT(end - start, 10u);
  // Held advance: the new page at once.
  PaintPattern(*stage->GetPage(0), false);
  h.platform.events.SetKeyDown(plat::vk::Control, true);
  Run(0, 5000, 0, 0, "HALVES.BMP");
  h.platform.events.SetKeyDown(plat::vk::Control, false);
  EXPECT_LT(end - start, 5u);
  EXPECT_EQ(h.platform.window.PixelAt(9, 9), NewColour(9, 9));
  // A missing mask: the archive's message; the old picture stays. So does a broken one.
  PaintPattern(*stage->GetPage(0), false);
  h.folder.Write("DATA/BROKEN.BMP", std::string(200, '\x01'));
  const size_t boxes = h.platform.messageBox.calls.size();
  Run(0, 500, 0, 0, "NONE.BMP");
  ASSERT_EQ(h.platform.messageBox.calls.size(), boxes + 1);
  EXPECT_EQ(h.platform.messageBox.calls.back().text, "Fail to open NONE.BMP");
  Run(1, 500, 0, 0, "BROKEN.BMP");
  EXPECT_EQ(PixelOf(*stage->GetPage(0), 9, 9), OldColour(9, 9));
  EXPECT_EQ(stage->overlaySurface.load(), nullptr);
  // Unknown kinds, an empty page or the display off: nothing changes.
  Run(3, 500, 0, 0, "HALVES.BMP");
  stage->MaskTransition(0, 9, 500, 0, 0, "HALVES.BMP");
  stage->HidePage();
  stage->MaskTransition(0, 2, 500, 0, 0, "HALVES.BMP");
  EXPECT_EQ(PixelOf(*stage->GetPage(0), 9, 9), OldColour(9, 9));
}

}  // namespace

namespace {

// The mask-transition command from a story: how long the story took on the virtual clock with
// a rule image of one value in the data archive.
uint32_t StoryTime(const std::string& command) {
  AppHarness h;
  h.folder.Write("DATA/V200.BMP", RuleBmp(4, 4, [](int, int) { return 200; }));
  h.WriteScenario("START", "CreatePage 2, 640, 480\nFillPage 2, #FF0000\nFillPage 0, #0000FF\nShowPage 0, 0, 0\n" +
                               command + "\nEnd\n");
  EXPECT_TRUE(h.Start());
  const uint32_t start = h.platform.clock.Now();
  EXPECT_TRUE(h.RunUntilEnd()) << command;
  return h.platform.clock.Now() - start;
}

TEST(MaskTransitionCommandTest, TheThresholdKindTakesTheAbsoluteValueOfItsTime) {
  const uint32_t none = StoryTime("MaskTransition 1, 2, 0, 0, 0, \"V200.BMP\"");
  const uint32_t forward = StoryTime("MaskTransition 1, 2, 300, 0, 0, \"V200.BMP\"");
  EXPECT_GE(forward - none, 300u);
  EXPECT_EQ(StoryTime("MaskTransition 1, 2, -300, 0, 0, \"V200.BMP\""), forward);
  // The other kinds run a negative time as 0.
  EXPECT_EQ(StoryTime("MaskTransition 0, 2, -300, 0, 0, \"V200.BMP\""), none);
  EXPECT_EQ(StoryTime("MaskTransition 2, 2, -300, 0, -2, \"V200.BMP\""), none);
}

}  // namespace
