// Level-driven fades: the crossfade of effect 17 and the colour fades, checked frame by frame
// against the blend formulas computed here.
#include <thread>

#include "StageFixture.h"

namespace {

using namespace stagetest;
using plat::Rect;
using plat::test::PresentRecord;

// Byte 0 is the lowest eight bits, which is blue in a 0xRRGGBB value; the cast cuts off the
// channels above it.
uint8_t Channel(uint32_t rgb, int c) { return static_cast<uint8_t>(rgb >> (8 * c)); }

// keep[old] + gain[new] for level L, per channel.
uint32_t CrossfadeMix(uint32_t oldRgb, uint32_t newRgb, uint32_t level) {
  // The two products are divided by 255 separately, each rounding down, so the result can differ
  // from one combined division. Old 100, new 200, level 128 gives gain 100 and keep 100 - 50 = 50,
  // so 150. Level 0 returns the old colour exactly and 255 the new one, and a channel never passes
  // 255, so nothing carries into the next.
  uint32_t out = 0;
  for (int c = 0; c < 3; ++c) {
    const uint32_t gain = Channel(newRgb, c) * level / 255;
    const uint32_t o = Channel(oldRgb, c);
    out |= ((o - o * level / 255) + gain) << (8 * c);
  }
  return out;
}

// (colour x (255 - W) + picture x W) / 255 per channel.
uint32_t ColourMix(uint32_t colour, uint32_t picture, uint32_t w) {
  // Here both products are added before a single division, unlike the crossfade. The weight
  // belongs to the picture: 255 leaves it untouched, 0 gives the plain colour.
  uint32_t out = 0;
  for (int c = 0; c < 3; ++c) out |= ((Channel(colour, c) * (255 - w) + Channel(picture, c) * w) / 255) << (8 * c);
  return out;
}

// Rounds down: 500 of 1000 ms is 127500 / 1000 = 127. The duration must be above 0, since an
// elapsed time of 0 reaches the division.
uint32_t LevelAt(uint32_t elapsed, uint32_t duration) {
  return elapsed > duration ? 255u : std::min<uint32_t>(255, elapsed * 255 / duration);
}

class FadeTest : public StageTest {
 protected:
  // Hands over the records gathered so far and empties the window's list, so a second call returns
  // just what was presented in between.
  std::vector<PresentRecord> Presents() {
    auto p = platform.window.Presents();
    platform.window.ClearPresents();
    return p;
  }
};

TEST_F(FadeTest, CrossfadeFramesBlendTheTwoPicturesHalfByHalf) {
  SetUpOldAndNew();
  const Rect src{200, 100, 263, 148};  // odd width: the halves alternate by x + y in every row
  const plat::Point dest{30, 40};
  const uint32_t start = platform.clock.Now();
  stage->Transition(2, src.left, src.top, src.Width(), src.Height(), dest.x, dest.y, 1000, 0, 0, 0, 0, 17);
  const auto presents = Presents();
  // One blended frame and the two closing repaints are the least a fade can present.
  ASSERT_GE(presents.size(), 3u);
  uint32_t previous = 0;
  const size_t frames = presents.size() - 2;  // then the rectangle's repaint and the window's
  for (size_t k = 0; k < frames; ++k) {
    const PresentRecord& p = presents[k];
    ASSERT_EQ(p.rect.left, dest.x);
    ASSERT_EQ(p.rect.right, dest.x + src.Width());
    const uint32_t level = LevelAt(p.time - start, 1000);
    // As the comparison starts from 0, this also demands that the first frame is at level 1 or
    // more, which a 1000 ms fade reaches at 4 ms.
    ASSERT_NE(level, previous) << "every frame has a new level";
    for (int y = 0; y < src.Height(); ++y)
      for (int x = 0; x < src.Width(); ++x) {
        // Frames 0, 2, 4 redraw the pixels with odd x + y, the others those with even x + y. The
        // half not redrawn still carries the level of the frame before, or the old picture in
        // frame 0.
        const bool thisHalf = ((x + y) % 2 == 1) == (k % 2 == 0);
        const uint32_t l = thisHalf ? level : previous;
        // The old colour is looked up at the destination and the new one at the source, because
        // the rectangle moves from (200, 100) to (30, 40).
        const uint32_t want = CrossfadeMix(OldColour(dest.x + x, dest.y + y), NewColour(src.left + x, src.top + y), l);
        ASSERT_EQ(PresentPixel(p, dest.x + x, dest.y + y), want) << "frame " << k << " at " << x << "," << y;
      }
    previous = level;
  }
  EXPECT_EQ(previous, 255u) << "the last frame has level 255";
  EXPECT_GE(presents[frames - 1].time - start, 1000u);
  // The final copy makes every pixel exact.
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x)
      ASSERT_EQ(platform.window.PixelAt(dest.x + x, dest.y + y), NewColour(src.left + x, src.top + y));
  EXPECT_EQ(stage->overlaySurface.load(), nullptr);
  EXPECT_EQ(stage->effectRunning.load(), 0);
}

TEST_F(FadeTest, CrossfadeEndsOnTheAdvanceInputWithTheNewPicture) {
  SetUpOldAndNew();
  // The key is down before the transition starts, so the fade must end after its first frame
  // instead of running for 1000 ms.
  platform.events.SetKeyDown(plat::vk::Control, true);
  const uint32_t start = platform.clock.Now();
  stage->Transition(2, 0, 0, 64, 48, 0, 0, 1000, 0, 0, 0, 0, 17);
  EXPECT_LE(platform.clock.Now() - start, 10u);
  EXPECT_EQ(Presents().size(), 3u);
  EXPECT_EQ(PixelOf(*stage->GetPage(0), 10, 10), NewColour(10, 10));
}

TEST_F(FadeTest, RepaintDuringACrossfadeShowsTheCurrentFrame) {
  SetUpOldAndNew();
  HookClock clock(platform.clock);
  plat::Sys().clock = &clock;
  uint32_t shown = 0;
  const uint32_t start = platform.clock.Now();
  // Transition returns only when the fade is over, so the repaint in mid-fade has to come from
  // inside the clock. The test on shown keeps it to one repaint.
  clock.hook = [&](uint32_t now) {
    if (now - start == 500 && !shown) {
      const Rect r{0, 0, 640, 480};
      stage->Paint(&r);
      shown = platform.window.PixelAt(20, 20);
    }
  };
  stage->Transition(2, 0, 0, 64, 48, 0, 0, 1000, 0, 0, 0, 0, 17);
  // The wrapping clock is a local object, so the global pointer must be set back before it goes
  // out of scope.
  plat::Sys().clock = &platform.clock;
  // The frame of about half the fade, not the page (which still holds the old picture).
  const uint32_t old = OldColour(20, 20), next = NewColour(20, 20);
  EXPECT_NE(shown, old);
  EXPECT_NE(shown, next);
  // The four times give only two levels, 126 (496 and 497 ms) and 127 (499 and 500 ms). Pixel (20,
  // 20) has an even sum and is redrawn every second frame, so it may lag one level behind.
  EXPECT_TRUE(shown == CrossfadeMix(old, next, LevelAt(499, 1000)) || shown == CrossfadeMix(old, next, LevelAt(496, 1000)) ||
              shown == CrossfadeMix(old, next, LevelAt(500, 1000)) || shown == CrossfadeMix(old, next, LevelAt(497, 1000)))
      << std::hex << shown;
  // Outside the fade's rectangle the page shows.
  EXPECT_EQ(platform.window.PixelAt(100, 100), OldColour(100, 100));
}

TEST_F(FadeTest, InstantColourFades) {
  // Fade-out with duration 0: the visible area in the colour; fade-in: the page at once.
  SetUpOldAndNew();
  stage->FadeThroughColor(0, -1, 0x10, 0x20, 0x30);
  EXPECT_EQ(PixelOf(*stage->GetPage(0), 5, 5), 0x102030u);
  EXPECT_EQ(platform.window.PixelAt(639, 479), 0x102030u);
  // Page -1 asks for a fade-out, a page number for a fade-in of that page. None of the red may
  // remain in the result.
  stage->FadeThroughColor(0, 2, 0xFF, 0, 0);
  EXPECT_EQ(PixelOf(*stage->GetPage(0), 5, 5), NewColour(5, 5));
  EXPECT_EQ(platform.window.PixelAt(5, 5), NewColour(5, 5));
}

TEST_F(FadeTest, ColourFadesWithTheDisplayOffStillWorkOnTheDisplayedPage) {
  // Hidden, the displayed page's slot is still read and written: a fade-out leaves it in the
  // colour and a fade-in leaves the page's picture on it, instant or not.
  const struct {
    uint32_t duration;
    int page;
    // Not passed to the fade; it only selects which picture is expected afterwards.
    bool fadeIn;
  } cases[] = {{0, -1, false}, {200, -1, false}, {0, 2, true}, {200, 2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "duration " << c.duration << " page " << c.page);
    SetUpOldAndNew();
    stage->HidePage();
    stage->FadeThroughColor(c.duration, c.page, 0x10, 0x20, 0x30);
    EXPECT_EQ(stage->displayOn, 0u);
    EXPECT_EQ(PixelOf(*stage->GetPage(0), 5, 5), c.fadeIn ? NewColour(5, 5) : 0x102030u);
    EXPECT_EQ(PixelOf(*stage->GetPage(0), 639, 479), c.fadeIn ? NewColour(639, 479) : 0x102030u);
  }
  // The worker's twin does the same.
  SetUpOldAndNew();
  stage->HidePage();
  std::thread worker([&] { stage->FadeScreenThroughColor(100, -1, 0x10, 0x20, 0x30); });
  // Joining first makes sure the worker has finished with page 0 before its pixels are read.
  worker.join();
  EXPECT_EQ(PixelOf(*stage->GetPage(0), 5, 5), 0x102030u);
}

TEST_F(FadeTest, FadeOutFramesMixTowardTheColour) {
  SetUpOldAndNew();
  const uint32_t colour = 0x4080C0;
  const uint32_t start = platform.clock.Now();
  platform.window.keepPresentPixels = false;
  HookClock clock(platform.clock);
  plat::Sys().clock = &clock;
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> samples;
  size_t seen = 0;
  clock.hook = [&](uint32_t) {
    // After each new frame: keep the screen with the frame's time.
    if (platform.window.PresentCount() != seen) {
      seen = platform.window.PresentCount();
      // The clock has already moved on 1 ms when the hook sees a new frame, so 1 is taken off to
      // get the frame's own time.
      samples.push_back({platform.clock.Now() - 1 - start, platform.window.Screen()});
    }
  };
  // 510 is twice 255, so the level is half the elapsed time: at 100 ms it is 50 and the picture's
  // weight is 205.
  stage->FadeThroughColor(510, -1, 0x40, 0x80, 0xC0);
  plat::Sys().clock = &platform.clock;
  ASSERT_GT(samples.size(), 100u);
  uint32_t previous = 0;
  for (size_t k = 0; k < samples.size(); ++k) {
    const uint32_t w = 255 - LevelAt(samples[k].first, 510);
    const auto& screen = samples[k].second;
    // The points cover both halves: (0, 0) and (639, 479) have even sums, the other three odd
    // ones.
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {320, 241}, {639, 479}, {77, 300}}) {
      const bool thisHalf = ((x + y) % 2 == 1) == (k % 2 == 0);
      // Before the first frame the picture has its full weight, 255. The initial 0 in previous
      // would mean the plain colour here, so frame 0 needs its own case.
      const uint32_t want = ColourMix(colour, OldColour(x, y), thisHalf ? w : (k == 0 ? 255 : previous));
      const uint8_t* p = &screen[(y * 640 + x) * 4];
      // Screen pixels take four bytes with blue first, so this order rebuilds the 0xRRGGBB form
      // that ColourMix returns.
      const uint32_t got = p[0] | p[1] << 8 | p[2] << 16;
      ASSERT_EQ(got, want) << "frame " << k << " at " << x << "," << y;
    }
    previous = w;
  }
  EXPECT_LE(previous, 1u) << "the frames run down to the colour";
  EXPECT_EQ(platform.window.PixelAt(1, 1), colour);
  EXPECT_EQ(PixelOf(*stage->GetPage(0), 1, 1), colour);
}

TEST_F(FadeTest, FadeInOfASmallPageFadesTheRestToBlack) {
  SetUpOldAndNew();
  MakePage(5, 100, 50, NewColour);
  // Fading from white keeps the check clear: a black pixel beyond the 100 x 50 page cannot be left
  // over from the fade colour.
  stage->FadeThroughColor(300, 5, 0xFF, 0xFF, 0xFF);
  EXPECT_EQ(PixelOf(*stage->GetPage(0), 99, 49), NewColour(99, 49));
  EXPECT_EQ(PixelOf(*stage->GetPage(0), 100, 49), 0u);
  EXPECT_EQ(PixelOf(*stage->GetPage(0), 300, 300), 0u);
  EXPECT_EQ(platform.window.PixelAt(300, 300), 0u);
}

TEST_F(FadeTest, FadeOutAtAnOffsetFillsWhatTheWindowShows) {
  MakePage(0, 1280, 480, OldColour);
  stage->ShowPage(0, 640, 0);
  // Drops what ShowPage may have presented, so that the first record below belongs to the fade.
  platform.window.ClearPresents();
  stage->FadeThroughColor(100, -1, 1, 2, 3);
  const auto presents = Presents();
  ASSERT_FALSE(presents.empty());
  // Pixel (0, 0) is in the half that the first frame leaves alone, so it still has the exact old
  // colour.
  EXPECT_EQ(PresentPixel(presents[0], 0, 0), OldColour(640, 0)) << "the first frame is what the window showed";
  EXPECT_EQ(PixelOf(*stage->GetPage(0), 640, 0), 0x010203u);
  EXPECT_EQ(PixelOf(*stage->GetPage(0), 1279, 479), 0x010203u);
  // Column 639 lies just left of the visible part, 640 to 1279, and must keep its picture.
  EXPECT_EQ(PixelOf(*stage->GetPage(0), 639, 0), OldColour(639, 0));
}

TEST_F(FadeTest, HeldAdvanceShowsTheFadeInPageAtOnce) {
  SetUpOldAndNew();
  platform.events.SetKeyDown(plat::vk::Shift, true);
  const uint32_t start = platform.clock.Now();
  // At 19 ms the level is 4845 / 5000 = 0, at 20 ms 5100 / 5000 = 1.
  stage->FadeThroughColor(5000, 2, 0, 0, 0);
  // One frame: the first weight above 0 comes at 20 ms.
  EXPECT_EQ(platform.clock.Now() - start, 20u);
  EXPECT_EQ(platform.window.PixelAt(3, 3), NewColour(3, 3));
}

TEST_F(FadeTest, WorkerThreadFadeWhileTheWindowPaints) {
  SetUpOldAndNew();
  platform.window.keepPresentPixels = false;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    stage->FadeScreenThroughColor(200, -1, 0, 0, 0xFF);
    done = true;
  });
  int paints = 0;
  // No value of now / 20 can equal this, so the first pass through the loop always paints.
  uint32_t lastPaint = UINT32_MAX;
  while (!done) {
    // The user-interface thread repaints now and then while the worker draws.
    const uint32_t now = platform.clock.Now();
    // Limits the repaints to one for each 20 ms step of the virtual clock, however often the loop
    // spins.
    if (now / 20 != lastPaint) {
      lastPaint = now / 20;
      const Rect r{0, 0, 640, 480};
      stage->Paint(&r);
      ++paints;
    }
    std::this_thread::yield();
  }
  worker.join();
  EXPECT_GT(paints, 0);
  EXPECT_EQ(stage->effectRunning.load(), 0);
  EXPECT_EQ(stage->overlaySurface.load(), nullptr);
  EXPECT_EQ(PixelOf(*stage->GetPage(0), 7, 7), 0x0000FFu);
  // The worker's repaint was handed to the window's thread, not painted on the worker.
  EXPECT_FALSE(host.postedRepaints.empty());
}

}  // namespace
