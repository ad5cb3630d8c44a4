// Transition effects 0-27 on the recording window: final pictures, where each step lands, that
// revealed pixels stay revealed, the timing of the steps and the random draws.
#include <algorithm>
#include <map>

#include "StageFixture.h"

namespace {

using namespace stagetest;
using plat::Rect;
using plat::test::PresentRecord;

bool IsMosaic(int effect) { return effect >= 9 && effect <= 12; }
bool IsMosaicOut(int effect) { return effect == 10 || effect == 12; }
bool DrawsNothing(int effect) { return effect < 0 || (effect >= 18 && effect <= 21) || effect > 27; }

struct EffectRun {
  std::vector<PresentRecord> presents;
  uint32_t start = 0;
  uint32_t end = 0;
};

class TransitionTest : public StageTest {
 protected:
  EffectRun Run(int effect, int duration, int p8 = 0, int p9 = 0, int p10 = 0, int p11 = 0, Rect src = {0, 0, 640, 480},
                plat::Point dest = {0, 0}) {
    EffectRun r;
    r.start = platform.clock.Now();
    stage->Transition(2, src.left, src.top, src.Width(), src.Height(), dest.x, dest.y, duration, p8, p9, p10, p11,
                      effect);
    r.end = platform.clock.Now();
    r.presents = platform.window.Presents();
    platform.window.ClearPresents();
    return r;
  }
};

// The generic properties every effect keeps, for a rectangle inside the pages.
struct GenericCase {
  int effect;
  int duration;
  int p8, p9, p10, p11;
};

int64_t CeilDiv(int64_t a, int64_t b) { return a / b + (a % b ? 1 : 0); }

// How long an effect's schedule lasts on a w x h rectangle, worked out from the effect's own
// timing rules: the effect may not end before this.
int64_t ScheduleMs(const GenericCase& c, int w, int h) {
  const int e = c.effect;
  const int64_t D = std::max(c.duration, 0);
  const int64_t P = c.p8 == 0 ? 1 : c.p8, S = c.p9 == 0 ? 1 : c.p9;
  if (DrawsNothing(e)) return 0;
  if (e == 0) return 63 * D / 64;                                     // the last of 63 steps
  if ((e >= 1 && e <= 4) || e == 17 || (e >= 22 && e <= 25)) return D;  // wipes, crossfade
  if (e >= 5 && e <= 8) {                                             // soft wipes
    const int64_t size = e <= 6 ? w : h;
    return (size + 15) * D / (size + 32);
  }
  if (e >= 9 && e <= 12) {  // mosaics: n levels of D / n
    int64_t n = 1;
    for (int64_t v = std::max(w, h) - 1; v > 1; v /= 2) ++n;
    return n * (D / n);
  }
  if (e == 13 || e == 14) {  // blinds
    const int64_t steps = CeilDiv(P, P < S ? 1 : S);
    return steps * (D / steps);
  }
  if (e == 15 || e == 16) {  // comb
    const int64_t bands = CeilDiv(P, S > P ? 1 : S);
    const int64_t steps = CeilDiv(e == 15 ? h : w, P) * (bands / 2 + bands % 2);
    return steps * (D / steps);
  }
  // Staggered strips: N x T + D with a stagger, else D.
  const int64_t strips = CeilDiv(e == 26 ? h : w, P);
  return c.p11 != 0 ? strips * c.p11 + D : D;
}

TEST_F(TransitionTest, EveryEffectEndsWithTheSourceInPlaceAndTouchesOnlyItsRectangle) {
  std::vector<GenericCase> cases;
  for (int e = -1; e <= 28; ++e) cases.push_back({e, 300, 20, 8, 0, 30});
  // Further parameter sets for the strip effects: every direction of the staggered strips,
  // zero parameters raised to 1, a strip wider than the period.
  // Negative directions draw no strips but keep the schedule.
  for (int d = -3; d < 4; ++d) {
    cases.push_back({26, 200, 24, 3, d, 20});
    cases.push_back({27, 200, 24, 3, d, 20});
    cases.push_back({26, 100, 40, 5, d, 0});
    cases.push_back({27, 100, 40, 5, d, 0});
  }
  cases.push_back({13, 100, 0, 0, 0, 0});
  cases.push_back({15, 100, 30, 10, 0, 0});
  cases.push_back({16, 100, 8, 20, 0, 0});
  cases.push_back({14, 100, 8, 20, 0, 0});
  const Rect src{37, 23, 37 + 301, 23 + 199};
  const plat::Point dest{100, 50};
  const Rect effectRect{dest.x, dest.y, dest.x + src.Width(), dest.y + src.Height()};
  for (const GenericCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "effect " << c.effect << " p8 " << c.p8 << " p9 " << c.p9 << " p10 "
                                      << c.p10 << " p11 " << c.p11);
    SetUpOldAndNew();
    const EffectRun run = Run(c.effect, c.duration, c.p8, c.p9, c.p10, c.p11, src, dest);
    const CSurface& page = *stage->GetPage(0);
    const CSurface& source = *stage->GetPage(2);
    ASSERT_EQ(std::memcmp(source.ColourBits(), PatternBytes(true, 640, 480).data(), 640 * 480 * 4), 0)
        << "the source page never changes";
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        uint32_t want = OldColour(x, y);
        if (!DrawsNothing(c.effect) && effectRect.Contains({x, y}))
          want = IsMosaicOut(c.effect) ? 0u : NewColour(x - dest.x + src.left, y - dest.y + src.top);
        if (PixelOf(page, x, y) != want) {
          ASSERT_EQ(PixelOf(page, x, y), want) << "page pixel " << x << "," << y;
        }
      }
    ASSERT_FALSE(run.presents.empty());
    const PresentRecord& last = run.presents.back();
    EXPECT_TRUE(last.rect.left == 0 && last.rect.top == 0 && last.rect.right == 640 && last.rect.bottom == 480)
        << "the whole window is repainted at the end";
    // Replay the presents: each lands inside the effect rectangle; a pixel shows the old or the
    // new picture, and once new it stays new (the mosaics and the crossfade mix instead).
    std::vector<uint8_t> revealed(640 * 480, 0);
    for (size_t i = 0; i + 1 < run.presents.size(); ++i) {
      const PresentRecord& p = run.presents[i];
      ASSERT_TRUE(Inside(p.rect, effectRect)) << "present " << i << " at " << p.rect.left << "," << p.rect.top << " "
                                              << p.rect.right << "," << p.rect.bottom;
      if (IsMosaic(c.effect) || c.effect == 17) continue;
      for (int y = p.rect.top; y < p.rect.bottom; ++y)
        for (int x = p.rect.left; x < p.rect.right; ++x) {
          const uint32_t v = PresentPixel(p, x, y);
          const bool isNew = v == NewColour(x - dest.x + src.left, y - dest.y + src.top);
          if (!isNew && v != OldColour(x, y)) FAIL() << "present " << i << " pixel " << x << "," << y << " is neither picture";
          if (revealed[y * 640 + x] && !isNew) FAIL() << "present " << i << " hid pixel " << x << "," << y;
          revealed[y * 640 + x] = isNew;
        }
    }
    const std::vector<uint8_t> screen = platform.window.Screen();
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (std::memcmp(&screen[(y * 640 + x) * 4], page.ColourRow(y) + x * 4, 3) != 0) {
          ASSERT_EQ(platform.window.PixelAt(x, y), PixelOf(page, x, y)) << x << "," << y;
        }
    // Effects run on their schedule: not ending before it, and a little beyond their duration
    // at most (the staggered strips add their stagger per strip).
    const uint32_t took = run.end - run.start;
    const uint32_t bound = c.effect >= 26 && c.effect <= 27 ? c.duration + 20 * c.p11 + 20 : c.duration + 20;
    EXPECT_LE(took, bound);
    EXPECT_GE(took, ScheduleMs(c, src.Width(), src.Height()));
    stage->pages[0].reset();
    stage->pages[2].reset();
  }
}

TEST_F(TransitionTest, ClippedRectanglesAndDisplayOffsets) {
  // The page is shown at an offset; the rectangle reaches past the source's right and the
  // destination's bottom edges and starts left of the source.
  MakePage(0, 900, 700, OldColour);
  MakePage(2, 400, 300, NewColour);
  stage->ShowPage(0, 200, 150);
  platform.window.ClearPresents();
  for (int effect : {0, 1, 6, 9, 13, 16, 17, 23, 26}) {
    SCOPED_TRACE(effect);
    PaintPattern(*stage->GetPage(0), false);
    const EffectRun run = Run(effect, 200, 10, 4, 0, 10, Rect{-20, 100, 480, 400}, plat::Point{500, 600});
    // Clipped: the source loses 20 columns on the left (the point moves right by 20), the
    // width stops at the source edge (400 - 0), the height at the page bottom (700 - 600).
    const Rect effectRect{520, 600, 520 + 400, 700};
    const Rect clippedEffect{520, 600, 900, 700};
    const Rect windowRect{320, 450, 640, 480};  // visible part, window coordinates
    for (size_t i = 0; i + 1 < run.presents.size(); ++i)
      ASSERT_TRUE(Inside(run.presents[i].rect, windowRect)) << "present " << i;
    const CSurface& page = *stage->GetPage(0);
    for (int y = 560; y < 700; ++y)
      for (int x = 480; x < 900; ++x) {
        const bool in = clippedEffect.Contains({x, y});
        ASSERT_EQ(PixelOf(page, x, y), in ? NewColour(x - 520, y - 600 + 100) : OldColour(x, y)) << x << "," << y;
      }
    (void)effectRect;
  }
}

TEST_F(TransitionTest, EightBitSourcesGoThroughTheirPalette) {
  SetUpOldAndNew();
  uint8_t palette[1024];
  for (int i = 0; i < 256; ++i) {
    palette[i * 4] = static_cast<uint8_t>(i);
    palette[i * 4 + 1] = static_cast<uint8_t>(255 - i);
    palette[i * 4 + 2] = 0x40;
    palette[i * 4 + 3] = 0;
  }
  auto eight = std::make_unique<CSurface>();
  ASSERT_TRUE(eight->Create8(101, 50, palette));  // odd width: padded rows
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 101; ++x) eight->ColourRow(y)[x] = static_cast<uint8_t>(x + y);
  stage->pages[2] = std::move(eight);
  for (int effect : {0, 3, 7, 11, 14, 15, 17, 22, 27}) {
    SCOPED_TRACE(effect);
    Run(effect, 100, 10, 3, 1, 5, Rect{0, 0, 101, 50}, plat::Point{5, 5});
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 101; ++x) {
        const int i = (x + y) & 0xFF;
        ASSERT_EQ(PixelOf(*stage->GetPage(0), x + 5, y + 5), 0x400000u | ((255 - i) << 8) | i) << x << "," << y;
      }
  }
}

TEST_F(TransitionTest, SourceOnTheDisplayedPageIsReadUnchangedWhereRectanglesOverlap) {
  MakePage(0, 640, 480, NewColour);
  stage->ShowPage(0, 0, 0);
  for (int effect : {0, 1, 2, 5, 9, 13, 17, 24, 26}) {
    SCOPED_TRACE(effect);
    Paint(*stage->GetPage(0), NewColour);
    stage->Transition(0, 0, 0, 300, 200, 7, 5, 100, 10, 3, 0, 10, effect);
    for (int y = 5; y < 205; ++y)
      for (int x = 7; x < 307; ++x) ASSERT_EQ(PixelOf(*stage->GetPage(0), x, y), NewColour(x - 7, y - 5)) << x << "," << y;
  }
}

TEST_F(TransitionTest, EmptySourceOrHiddenDisplayDrawsNothingButRepaints) {
  SetUpOldAndNew();
  Run(0, 100, 0, 0, 0, 0);
  const EffectRun none = [&] {
    EffectRun r;
    stage->Transition(9, 0, 0, 640, 480, 0, 0, 100, 0, 0, 0, 0, 1);
    r.presents = platform.window.Presents();
    return r;
  }();
  ASSERT_EQ(none.presents.size(), 1u);
  EXPECT_EQ(none.presents[0].rect.right, 640);
  stage->Transition(-1, 0, 0, 640, 480, 0, 0, 100, 0, 0, 0, 0, 1);
  stage->HidePage();
  Paint(*stage->GetPage(2), OldColour);
  stage->Transition(2, 0, 0, 640, 480, 0, 0, 100, 0, 0, 0, 0, 1);
  EXPECT_EQ(PixelOf(*stage->GetPage(0), 3, 3), NewColour(3, 3));
}

// --- timing and steps from worked examples ------------------------------------------------

TEST_F(TransitionTest, DissolveStepsEveryTenMillisecondsAndDrawsSixtyFourRandoms) {
  SetUpOldAndNew();
  plat::SeedRandom(1234);
  const EffectRun run = Run(0, 640);
  // 63 steps at 0, 10, ..., 620 ms, the final copy at 630 ms, then the whole-window repaint.
  ASSERT_EQ(run.presents.size(), 65u);
  for (int k = 0; k < 63; ++k) EXPECT_EQ(run.presents[k].time - run.start, 10u * k) << "step " << k;
  EXPECT_EQ(run.presents[63].time - run.start, 630u);
  // Exactly 64 values were drawn: the generator stands where 64 draws of seed 1234 leave it.
  uint32_t state = 1234;
  int r[64];
  for (int i = 0; i < 64; ++i) {
    state = state * 214013u + 2531011u;
    r[i] = static_cast<int>((state >> 16) & 0x7FFF) % (64 - i) + 1;
  }
  state = state * 214013u + 2531011u;
  EXPECT_EQ(plat::Random(), static_cast<int>((state >> 16) & 0x7FFF));
  // Step k reveals the r[k]-th cell still hidden: every pixel of that 8x8 phase.
  bool done[64] = {};
  for (int k = 0; k < 63; ++k) {
    int cell = -1;
    for (int i = 0, seen = 0; i < 64; ++i)
      if (!done[i] && ++seen == r[k]) {
        cell = i;
        break;
      }
    done[cell] = true;
    const PresentRecord& p = run.presents[k];
    for (int y = 0; y < 480; y += 37)
      for (int x = 0; x < 640; x += 29) {
        const bool want = done[(y % 8) * 8 + x % 8];
        ASSERT_EQ(PresentPixel(p, x, y) == NewColour(x, y), want) << "step " << k << " pixel " << x << "," << y;
      }
  }
}

TEST_F(TransitionTest, DissolveHeldAdvanceShowsOnePhaseThenWaitsForTheFinalCopy) {
  SetUpOldAndNew();
  platform.events.SetKeyDown(plat::vk::Control, true);
  const EffectRun run = Run(0, 640);
  ASSERT_EQ(run.presents.size(), 3u);
  EXPECT_EQ(run.presents[0].time - run.start, 0u);
  EXPECT_EQ(run.presents[1].time - run.start, 630u);
  // With duration 0 the 63 steps follow each other at once.
  platform.events.SetKeyDown(plat::vk::Control, false);
  PaintPattern(*stage->GetPage(0), false);
  const EffectRun fast = Run(0, 0);
  EXPECT_EQ(fast.presents.size(), 65u);
  EXPECT_EQ(fast.end, fast.start);
}

TEST_F(TransitionTest, WipesAdvanceAtMostEightLinesAndGrowFromTheirEdge) {
  struct Case {
    int effect;
    bool columns, fromStart;
  } cases[] = {{1, true, true}, {2, true, false}, {3, false, true}, {4, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    SetUpOldAndNew();
    const EffectRun run = Run(c.effect, 0);
    const int size = c.columns ? 640 : 480;
    // Steps of 8 lines after the first clock tick, then the effect's repaint and the window's.
    ASSERT_EQ(run.presents.size(), static_cast<size_t>(size / 8 + 2));
    for (int k = 0; k < size / 8; ++k) {
      const Rect& r = run.presents[k].rect;
      EXPECT_EQ(run.presents[k].time - run.start, 1u);
      const int from = c.columns ? r.left : r.top;
      const int to = c.columns ? r.right : r.bottom;
      EXPECT_EQ(to - from, 8);
      EXPECT_EQ(c.fromStart ? from : size - to, 8 * k) << "step " << k;
    }
  }
  // With time: a 640-column wipe over 640 ms reveals about a column per millisecond.
  SetUpOldAndNew();
  const EffectRun run = Run(1, 640);
  int covered = 0;
  for (size_t i = 0; i + 2 < run.presents.size(); ++i) {
    const Rect& r = run.presents[i].rect;
    EXPECT_EQ(r.left, covered);
    EXPECT_LE(r.Width(), 8);
    covered = r.right;
    EXPECT_EQ(static_cast<uint32_t>(covered), (run.presents[i].time - run.start)) << "present " << i;
  }
  EXPECT_EQ(covered, 640);
}

TEST_F(TransitionTest, SoftWipeWaitsOneMillisecondPerIterationAndRevealsBehindTheBand) {
  SetUpOldAndNew();
  plat::SeedRandom(99);
  const EffectRun run = Run(5, 672);
  // 656 iterations; the first has an empty band; iteration n presents before its wait for n ms.
  ASSERT_EQ(run.presents.size(), 655u + 2u);
  for (int n = 1; n <= 655; ++n) {
    const PresentRecord& p = run.presents[n - 1];
    ASSERT_EQ(p.time - run.start, static_cast<uint32_t>(n - 1)) << "iteration " << n;
    const int i = n - 16;
    ASSERT_EQ(p.rect.left, std::max(0, i));
    ASSERT_EQ(p.rect.right, std::min(i + 16, 640));
    // The band's leftmost line has been visited 16 times: fully revealed once it leaves.
    if (i >= 0) {
      for (int y = 0; y < 480; ++y) ASSERT_EQ(PresentPixel(p, i, y), NewColour(i, y)) << "line " << i << " row " << y;
    }
  }
  EXPECT_EQ(run.presents[655].time - run.start, 655u) << "the last wait is for 655 ms";
  // One random value per line visit: 16 x 640.
  uint32_t state = 99;
  for (int k = 0; k < 16 * 640 + 1; ++k) state = state * 214013u + 2531011u;
  EXPECT_EQ(plat::Random(), static_cast<int>((state >> 16) & 0x7FFF));
}

TEST_F(TransitionTest, SoftWipeLinesRevealOnePhasePerVisit) {
  SetUpOldAndNew();
  const EffectRun run = Run(8, 0);  // rows, bottom to top
  std::vector<int> shown(480, 0);
  for (size_t k = 0; k + 2 < run.presents.size(); ++k) {
    const PresentRecord& p = run.presents[k];
    for (int y = p.rect.top; y < p.rect.bottom; ++y) {
      int n = 0;
      for (int x = 0; x < 640; ++x) n += PresentPixel(p, x, y) == NewColour(x, y);
      // 640 pixels over 16 phases: 40 more new pixels per visit.
      ASSERT_EQ(n, shown[y] + 40) << "row " << y << " present " << k;
      shown[y] = n;
    }
  }
  for (int y = 0; y < 480; ++y) EXPECT_EQ(shown[y], 640) << y;
}

TEST_F(TransitionTest, SplitWipeOfAnOddWidthCoversTheMiddleColumnFirst) {
  MakePage(0, 700, 480, OldColour);
  MakePage(2, 700, 480, NewColour);
  stage->ShowPage(0, 0, 0);
  platform.window.ClearPresents();
  // Kind 0 on 641 columns: half = 321; the first step's two parts both hold column 320.
  const EffectRun run = Run(22, 0, 0, 0, 0, 0, Rect{0, 0, 641, 480});
  ASSERT_GE(run.presents.size(), 2u);
  EXPECT_EQ(run.presents[0].rect.left, 320);
  EXPECT_EQ(run.presents[0].rect.right, 328);
  EXPECT_EQ(run.presents[1].rect.left, 313);
  EXPECT_EQ(run.presents[1].rect.right, 321);
  // Kind 3 (rows inward): parts at the top and the bottom edge moving in.
  SetUpOldAndNew();
  const EffectRun rows = Run(25, 0);
  EXPECT_EQ(rows.presents[0].rect.top, 0);
  EXPECT_EQ(rows.presents[0].rect.bottom, 8);
  EXPECT_EQ(rows.presents[1].rect.top, 472);
  EXPECT_EQ(rows.presents[1].rect.bottom, 480);
}

TEST_F(TransitionTest, MosaicLevelsAndTheirTimes) {
  // 640 x 480 over 1000 ms: n = 10, t = 100.
  SetUpOldAndNew();
  Paint(*stage->GetPage(2), [](int x, int y) { return x == 0 && y == 0 ? 0xFF0000u : NewColour(x, y); });
  const EffectRun in = Run(9, 1000);
  ASSERT_EQ(in.presents.size(), 12u);  // 10 levels, the dispatcher's copy, the window repaint
  for (int k = 0; k < 10; ++k) EXPECT_EQ(in.presents[k].time - in.start, 100u * k);
  EXPECT_EQ(in.presents[10].time - in.start, 1000u);
  // The first level is one block coloured from the top-left pixel.
  for (int y = 0; y < 480; y += 50)
    for (int x = 0; x < 640; x += 50) ASSERT_EQ(PresentPixel(in.presents[0], x, y), 0xFF0000u);
  // Level k has blocks of 2^(10 - k): check the last level (blocks of 2).
  for (int y = 0; y < 480; y += 13)
    for (int x = 0; x < 640; x += 17) {
      const uint32_t want = x / 2 == 0 && y / 2 == 0 ? 0xFF0000u : NewColour(x & ~1, y & ~1);
      ASSERT_EQ(PresentPixel(in.presents[9], x, y), want) << x << "," << y;
    }

  // Centre samples: the first level of effect 11 takes (min(512, 639), min(512, 479)).
  SetUpOldAndNew();
  const EffectRun centre = Run(11, 1000);
  EXPECT_EQ(PresentPixel(centre.presents[0], 5, 5), NewColour(512, 479));

  // Mosaic out: blocks 2 .. 1024 at 100 .. 1000 ms, then black.
  SetUpOldAndNew();
  const EffectRun out = Run(10, 1000);
  ASSERT_EQ(out.presents.size(), 11u);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(out.presents[k].time - out.start, 100u * (k + 1));
  EXPECT_EQ(PresentPixel(out.presents[0], 3, 5), NewColour(2, 4));
  EXPECT_EQ(PresentPixel(out.presents[9], 600, 400), NewColour(0, 0));
  EXPECT_EQ(platform.window.PixelAt(300, 300), 0u);
}

TEST_F(TransitionTest, MosaicOfTinyAndRaggedRectangles) {
  SetUpOldAndNew();
  // 1 x 1 and 2 x 2: one level.
  EXPECT_EQ(Run(9, 100, 0, 0, 0, 0, Rect{5, 5, 6, 6}).presents.size(), 3u);
  EXPECT_EQ(Run(12, 100, 0, 0, 0, 0, Rect{5, 5, 7, 7}).presents.size(), 2u);
  // 100 x 30: blocks of 8 leave a narrower last column of blocks and a lower last row.
  PaintPattern(*stage->GetPage(0), false);
  const EffectRun r = Run(9, 0, 0, 0, 0, 0, Rect{0, 0, 100, 30});
  const PresentRecord& level8 = r.presents[4];  // n = 7: blocks 128, 64, 32, 16, 8, ...
  ASSERT_EQ(level8.rect.right, 100);
  EXPECT_EQ(PresentPixel(level8, 99, 29), NewColour(96, 24)) << "the ragged last block";
  EXPECT_EQ(PresentPixel(level8, 95, 23), NewColour(88, 16));
}

TEST_F(TransitionTest, BlindsStepsAndStrips) {
  struct Case {
    int p8, p9;
    std::vector<int> strips;  // lines opened per period in each step
  } cases[] = {{20, 8, {8, 8, 4}}, {8, 20, {1, 1, 1, 1, 1, 1, 1, 1}}, {20, 0, std::vector<int>(20, 1)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p8);
    SetUpOldAndNew();
    const EffectRun run = Run(13, 300, c.p8, c.p9);
    // Horizontal slats: per step one rectangle per period, all of the step's strip height.
    std::map<uint32_t, std::vector<Rect>> steps;
    for (size_t i = 0; i + 1 < run.presents.size(); ++i) steps[run.presents[i].time].push_back(run.presents[i].rect);
    ASSERT_EQ(steps.size(), c.strips.size());
    const int t = 300 / static_cast<int>(c.strips.size());
    int k = 0, opened = 0;
    for (const auto& [time, rects] : steps) {
      EXPECT_EQ(time - run.start, static_cast<uint32_t>(k * t)) << "step " << k;
      const int period = c.p8;
      EXPECT_EQ(rects.size(), static_cast<size_t>((480 + period - 1 - opened) / period)) << "step " << k;
      for (const Rect& r : rects) {
        EXPECT_EQ(r.top % period, opened) << "step " << k;
        EXPECT_EQ(r.Height(), c.strips[k]);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.right, 640);
      }
      opened += c.strips[k];
      ++k;
    }
  }
  // Vertical, 640 wide, period 96, strip 10: 10 steps; the partial last period is cut at 640.
  SetUpOldAndNew();
  const EffectRun v = Run(14, 100, 96, 10);
  size_t count = 0, cut = 0;
  for (size_t i = 0; i + 1 < v.presents.size(); ++i) {
    const Rect& r = v.presents[i].rect;
    EXPECT_EQ(r.top, 0);
    EXPECT_LE(r.right, 640);
    cut += r.right == 640 && r.Width() == 4;
    ++count;
  }
  // Steps 0-6 open 7 periods (0, 96, ..., 576), steps 7-9 six; step 6 is cut at 640.
  EXPECT_EQ(count, 7u * 7 + 3u * 6);
  EXPECT_EQ(cut, 1u);
  // A huge period opens nothing beyond the rectangle and does not step through it.
  SetUpOldAndNew();
  const EffectRun huge = Run(13, 100, INT32_MAX, 1);
  EXPECT_EQ(huge.presents.size(), 481u);
  EXPECT_LE(huge.end - huge.start, 100u);
}

TEST_F(TransitionTest, CombClosesEveryStripFromBothEdges) {
  SetUpOldAndNew();
  // p8 = 40, p9 = 10 on 480 rows: bands 4, passes 2, strips 12, 24 steps of 240 / 24 ms.
  const EffectRun run = Run(15, 240, 40, 10);
  std::map<uint32_t, std::vector<Rect>> steps;
  for (size_t i = 0; i + 1 < run.presents.size(); ++i) steps[run.presents[i].time].push_back(run.presents[i].rect);
  ASSERT_EQ(steps.size(), 24u);
  int k = 0;
  std::vector<uint8_t> rows(480, 0);
  for (const auto& [time, rects] : steps) {
    EXPECT_EQ(time - run.start, static_cast<uint32_t>(k * 10)) << "step " << k;
    const int r = k / 12, j = k % 12;
    std::vector<std::pair<int, int>> got;
    for (const Rect& rc : rects) got.push_back({rc.top, rc.bottom});
    std::sort(got.begin(), got.end());
    const int a = j * 40 + r * 10, b = (12 - j) * 40 - r * 10 - 10;
    std::vector<std::pair<int, int>> want{{std::min(a, b), std::min(a, b) + 10}, {std::max(a, b), std::max(a, b) + 10}};
    EXPECT_EQ(got, want) << "step " << k;
    for (auto [t, b2] : got)
      for (int y = t; y < b2; ++y) rows[y] = 1;
    if (k == 11) {
      for (int s = 0; s < 12; ++s)
        for (int y = 0; y < 40; ++y)
          EXPECT_EQ(rows[s * 40 + y], (y < 10 || y >= 30) ? 1 : 0) << "after pass 0, strip " << s << " line " << y;
    }
    ++k;
  }
  // Zero strips (an empty axis) or zero passes never divide by zero.
  SetUpOldAndNew();
  Run(16, 100, 1, 1, 0, 0, Rect{0, 0, 0, 10});
  Run(15, 100, -5, -9);
  const EffectRun huge = Run(15, 100, INT32_MAX, 1);
  EXPECT_LE(huge.end - huge.start, 100u);
}

TEST_F(TransitionTest, StaggeredStripsStartOneAfterAnother) {
  platform.window.keepPresentPixels = false;
  SetUpOldAndNew();
  // Horizontal, d = 0, strips of 60 on 480 with T = 100, D = 400: the ninth strip lies below.
  const EffectRun run = Run(26, 400, 60, 1, 0, 100);
  EXPECT_EQ(run.end - run.start, 1200u) << "ends when the ninth strip has finished";
  // Band 7 (rows 420-479) starts at 700 ms and is whole from 1100 ms.
  bool seenStart = false;
  for (size_t i = 0; i + 1 < run.presents.size(); ++i) {
    const PresentRecord& p = run.presents[i];
    const uint32_t t = p.time - run.start;
    if (p.rect.top >= 420 && p.rect.top < 480) {
      EXPECT_GE(t, 700u);
      if (!seenStart) {
        seenStart = true;
        EXPECT_LE(t, 710u);
      }
      // Its extent grows in whole percents of 60 lines.
      if (t < 1100) EXPECT_EQ(p.rect.Height(), static_cast<int>((t - 700) * 100 / 400 * 60 / 100)) << t;
      else EXPECT_EQ(p.rect.Height(), 60);
    }
  }
  EXPECT_TRUE(seenStart);

  // Message-skip durations (D = 0) with T = 100: each band drawn whole at its start time.
  SetUpOldAndNew();
  const EffectRun skip = Run(26, 0, 60, 1, 0, 100);
  std::map<int, uint32_t> firstSeen;
  for (size_t i = 0; i + 1 < skip.presents.size(); ++i) {
    const PresentRecord& p = skip.presents[i];
    EXPECT_EQ(p.rect.Height(), 60);
    if (!firstSeen.count(p.rect.top)) firstSeen[p.rect.top] = p.time - skip.start;
  }
  ASSERT_EQ(firstSeen.size(), 8u);
  for (auto [top, t] : firstSeen) EXPECT_EQ(t, static_cast<uint32_t>(top / 60 * 100)) << top;

  // p10 = 6 is direction 2; p10 = -1 reveals nothing until the final copy.
  SetUpOldAndNew();
  const EffectRun two = Run(26, 0, 60, 1, 6, 100);
  EXPECT_EQ(two.presents[0].rect.top, 420) << "direction 2 starts at the bottom band";
  SetUpOldAndNew();
  const EffectRun none = Run(26, 100, 60, 1, -1, 100);
  for (size_t i = 0; i + 1 < none.presents.size(); ++i) ADD_FAILURE() << "a strip was drawn";
  EXPECT_EQ(none.end - none.start, 900u) << "its frames still run: 8 strips x 100 ms + 100 ms";
  EXPECT_EQ(PixelOf(*stage->GetPage(0), 3, 3), NewColour(3, 3));
}

TEST_F(TransitionTest, StaggeredStripsWhoseScheduleOutlastsTheClockStillEnd) {
  // Three strips 2^31 - 1 ms apart: the last starts after the millisecond clock has wrapped
  // round once (about 49.7 days), and the effect still ends when it has finished.
  platform.window.keepPresentPixels = false;
  SetUpOldAndNew(64, 48);
  HookClock clock(platform.clock);
  plat::Sys().clock = &clock;
  constexpr uint32_t kStep = 1u << 24;
  platform.clock.SetRelaxStep(kStep);
  uint64_t looks = 0;
  clock.hook = [&](uint32_t) { ++looks; };
  Run(27, 0, 30, 1, 0, INT32_MAX, Rect{0, 0, 64, 48});
  plat::Sys().clock = &platform.clock;
  const uint64_t took = looks * kStep;
  EXPECT_GE(took, 3ull * INT32_MAX);
  EXPECT_LT(took, 3ull * INT32_MAX + 2 * kStep);
  EXPECT_EQ(PixelOf(*stage->GetPage(0), 63, 5), NewColour(63, 5));
}

TEST_F(TransitionTest, StaggeredStripsWithoutStaggerGrowTogether) {
  platform.window.keepPresentPixels = false;
  // T = 0, D = 0, P = 60, G = 10: frame f shows every strip f x G wide, until f exceeds 6.
  SetUpOldAndNew();
  const EffectRun grow = Run(27, 0, 60, 10, 0, 0);
  std::vector<int> widths;
  for (size_t i = 0; i + 1 < grow.presents.size(); ++i)
    if (grow.presents[i].rect.left == 0) widths.push_back(grow.presents[i].rect.Width());
  EXPECT_EQ(widths, (std::vector<int>{10, 20, 30, 40, 50, 60}));
  // T = 0, D = 50: every strip shows G until 50 ms; by then more than P / G frames have been
  // drawn, so the effect ends.
  SetUpOldAndNew();
  const EffectRun run = Run(27, 50, 60, 10, 0, 0);
  for (size_t i = 0; i + 1 < run.presents.size(); ++i) EXPECT_EQ(run.presents[i].rect.Width(), 10);
  EXPECT_EQ(run.end - run.start, 50u);
  // A period far beyond the rectangle stops once the rectangle is covered.
  SetUpOldAndNew();
  const EffectRun big = Run(26, 0, INT32_MAX, 16, 0, 0);
  EXPECT_LT(big.presents.size(), 1000u);
  // In every direction, and also where the band grows from its far line and stays out of sight
  // for millions of frames, or where no strips are drawn at all: only frames that show
  // something take their turn.
  for (int effect : {26, 27})
    for (int d = -1; d < 4; ++d) {
      SCOPED_TRACE(::testing::Message() << "effect " << effect << " direction " << d);
      SetUpOldAndNew(64, 48);
      const EffectRun far = Run(effect, 0, 3000000, 1, d, 0, Rect{0, 0, 64, 48});
      EXPECT_LT(far.end - far.start, 1000u);
      EXPECT_EQ(PixelOf(*stage->GetPage(0), 5, 5), NewColour(5, 5));
    }
  // The frames that do show something stay as they were: with P = 100 on 64 columns and G = 8
  // the band of direction 1 comes in sight at f = 5 (extent 40 reaching back from column 100
  // to 60) and grows 8 columns a frame up to f = P / G = 12.
  SetUpOldAndNew(64, 48);
  const EffectRun late = Run(27, 0, 100, 8, 1, 0, Rect{0, 0, 64, 48});
  std::vector<int> lefts;
  for (size_t i = 0; i + 1 < late.presents.size(); ++i) lefts.push_back(late.presents[i].rect.left);
  EXPECT_EQ(lefts, (std::vector<int>{60, 52, 44, 36, 28, 20, 12, 4})) << "f = 5 to 12";
}

TEST_F(TransitionTest, NegativeAndHugeParametersNeverHang) {
  platform.window.keepPresentPixels = false;
  for (int effect = 0; effect < 28; ++effect) {
    SCOPED_TRACE(effect);
    SetUpOldAndNew(64, 48);
    const EffectRun run = Run(effect, -100000, -7, -3, -5, -40);
    EXPECT_LT(run.end - run.start, 2000u);
    SetUpOldAndNew(64, 48);
    const EffectRun zero = Run(effect, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, 0);
    EXPECT_LT(zero.end - zero.start, 2000u);
  }
}

TEST_F(TransitionTest, NothingEffectsAndZeroDurationCrossfade) {
  for (int effect : {18, 19, 20, 21, 28, 1000, -1}) {
    SetUpOldAndNew();
    const EffectRun run = Run(effect, 100);
    ASSERT_EQ(run.presents.size(), 1u) << effect;
    EXPECT_EQ(PixelOf(*stage->GetPage(0), 1, 1), OldColour(1, 1));
  }
  SetUpOldAndNew();
  const EffectRun cross = Run(17, 0);
  EXPECT_EQ(cross.end, cross.start);
  EXPECT_EQ(PixelOf(*stage->GetPage(0), 1, 1), NewColour(1, 1));
}

}  // namespace
