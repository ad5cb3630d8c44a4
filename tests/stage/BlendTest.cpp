// Blended copies with a constant opacity, through the source's mask or alpha plane.
#include "StageFixture.h"

namespace {

using namespace stagetest;

// ((s x a) >> 8) + ((d x (255 - a)) >> 8) per channel.
uint32_t Blend(uint32_t s, uint32_t d, uint32_t a) {
  // Channels are handled from the low byte up, and the top byte stays 0 because the loop covers
  // three channels.
  uint32_t out = 0;
  for (int c = 0; c < 3; ++c) {
    const uint32_t sc = (s >> (8 * c)) & 0xFF, dc = (d >> (8 * c)) & 0xFF;
    // Each product is shifted down by itself, so both lose their fraction: 255 x 128 >> 8 is 127
    // (0x7F), and 100 x 255 >> 8 is 99 (0x63).
    out |= std::min<uint32_t>(255, ((sc * a) >> 8) + ((dc * (255 - a)) >> 8)) << (8 * c);
  }
  return out;
}

TEST_F(StageTest, BlendCopyMixesEveryChannel) {
  struct Case {
    uint32_t source, dest;
    // Handed to the call unreduced: 255 + 256 is 511, whose low byte is 255, so that case expects
    // the result for 255.
    int alpha;
    uint32_t expected;
  } cases[] = {
      {0xFFFFFF, 0x000000, 128, 0x7F7F7F},  // white over black at 128
      {0x000000, 0x646464, 0, 0x636363},    // alpha 0: one step darker
      {0xC80000, 0x006400, 255 + 256, Blend(0xC80000, 0x006400, 255)},  // only the low byte counts
      {0x102030, 0xF0E0D0, 77, Blend(0x102030, 0xF0E0D0, 77)},
  };
  for (const Case& c : cases) {
    // Both pages are rebuilt for each case, so one case's mixed destination does not feed the
    // next.
    MakePage(2, 8, 8, [&](int, int) { return c.source; });
    MakePage(3, 8, 8, [&](int, int) { return c.dest; });
    stage->BlendCopy(2, 0, 0, 8, 8, 3, 0, 0, c.alpha);
    // The pages hold one flat colour each, so a single pixel inside the rectangle stands for the
    // whole area.
    EXPECT_EQ(PixelOf(*stage->GetPage(3), 4, 4), c.expected) << std::hex << c.source << " over " << c.dest << " at " << std::dec << c.alpha;
  }
}

TEST_F(StageTest, BlendCopyClipsAndRepaintsOnlyTheMixedPart) {
  MakePage(0, 640, 480, OldColour);
  MakePage(2, 100, 100, NewColour);
  stage->ShowPage(0, 0, 0);
  // Drops the presents recorded so far, so that the count below belongs to the blend.
  platform.window.ClearPresents();
  // A 100 x 100 copy at (600, 440) leaves 40 x 40 pixels inside the 640 x 480 page, and that part
  // is the rectangle to be presented.
  stage->BlendCopy(2, 0, 0, 100, 100, 0, 600, 440, 200);
  ASSERT_EQ(platform.window.PresentCount(), 1u);
  const auto p = platform.window.Presents()[0];
  EXPECT_EQ(p.rect.left, 600);
  EXPECT_EQ(p.rect.top, 440);
  EXPECT_EQ(p.rect.right, 640);
  EXPECT_EQ(p.rect.bottom, 480);
  // Clipping on the right and bottom keeps the source origin: destination (639, 479) mixes source
  // (639 - 600, 479 - 440) = (39, 39).
  EXPECT_EQ(PixelOf(*stage->GetPage(0), 639, 479), Blend(NewColour(39, 39), OldColour(639, 479), 200));
  EXPECT_EQ(PixelOf(*stage->GetPage(0), 599, 479), OldColour(599, 479));
}

TEST_F(StageTest, TransparentBlendFollowsTheMaskOrTheAlphaPlane) {
  // Mask: black pixels of a masked page are transparent and never change the destination.
  CSurface* masked = MakePage(2, 40, 4, [](int x, int) { return x % 2 ? 0xFFFFFFu : 0u; });
  // The mask is taken from the pixel colours, so the pattern has to be painted first.
  masked->UpdateMaskFromColour(plat::Rect{0, 0, 40, 4});
  MakePage(3, 40, 4, [](int, int) { return 0x204060u; });
  stage->BlendCopyTransparent(2, 0, 0, 40, 4, 3, 0, 0, 100);
  // Even columns are black in the source and must keep 0x204060 exactly, without the darkening
  // step that a blend at weight 0 would bring.
  for (int x = 0; x < 40; ++x)
    EXPECT_EQ(PixelOf(*stage->GetPage(3), x, 1), x % 2 ? Blend(0xFFFFFF, 0x204060, 100) : 0x204060u) << x;

  // Alpha plane: w = (pixel alpha x a) / 255; w = 0 keeps the destination.
  auto alpha = std::make_unique<CSurface>();
  ASSERT_TRUE(alpha->Create32(4, 1, 1));
  ASSERT_TRUE(alpha->AllocAlphaMap(4, 1, 1));
  for (int x = 0; x < 4; ++x) SetPixel(*alpha, x, 0, 0xC8C8C8);
  const uint8_t alphas[4] = {0, 255, 128, 1};
  for (int x = 0; x < 4; ++x) alpha->AlphaPlane()[x] = alphas[x];
  // The page slot takes ownership here; the local pointer is empty from now on.
  stage->pages[4] = std::move(alpha);
  for (int a : {255, 100}) {
    // A fresh destination for each opacity, since the previous round has already mixed this page.
    MakePage(5, 4, 1, [](int, int) { return 0x646464u; });
    stage->BlendCopyTransparent(4, 0, 0, 4, 1, 5, 0, 0, a);
    for (int x = 0; x < 4; ++x) {
      // With pixel alpha 128 and a = 100, w = 12800 / 255 = 50. With pixel alpha 1 and a = 100, w
      // truncates to 0.
      const uint32_t w = alphas[x] * static_cast<uint32_t>(a) / 255;
      // The two products are added before the shift, unlike in Blend: w = 50 gives (10000 + 20500)
      // >> 8 = 119. Weight 0 needs its own branch, because the formula would turn 100 into 99.
      const uint32_t c = w == 0 ? 0x64 : (200 * w + 100 * (255 - w)) >> 8;
      EXPECT_EQ(PixelOf(*stage->GetPage(5), x, 0), c | c << 8 | c << 16) << "alpha " << a << " pixel " << x;
    }
  }
  // Neither a mask nor an alpha plane: nothing changes.
  auto plain = std::make_unique<CSurface>();
  ASSERT_TRUE(plain->Create32(4, 1, 1));
  stage->pages[6] = std::move(plain);
  MakePage(5, 4, 1, [](int, int) { return 0x646464u; });
  stage->BlendCopyTransparent(6, 0, 0, 4, 1, 5, 0, 0, 200);
  EXPECT_EQ(PixelOf(*stage->GetPage(5), 1, 0), 0x646464u);
}

TEST_F(StageTest, BlendWithEightBitOrMissingPagesDoesNothing) {
  uint8_t palette[1024] = {};
  auto eight = std::make_unique<CSurface>();
  ASSERT_TRUE(eight->Create8(8, 8, palette));
  stage->pages[2] = std::move(eight);
  MakePage(3, 8, 8, [](int, int) { return 0x123456u; });
  // The three calls cover an 8-bit source, a page number this test leaves unfilled, and an 8-bit
  // destination.
  stage->BlendCopy(2, 0, 0, 8, 8, 3, 0, 0, 100);
  stage->BlendCopy(9, 0, 0, 8, 8, 3, 0, 0, 100);
  stage->BlendCopyTransparent(3, 0, 0, 8, 8, 2, 0, 0, 100);
  EXPECT_EQ(PixelOf(*stage->GetPage(3), 1, 1), 0x123456u);
}

TEST_F(StageTest, BlendWithinOnePageReadsTheUnchangedSource) {
  // Source and destination overlap on the same page: every pixel mixes the source as it was.
  MakePage(2, 64, 64, NewColour);
  // The destination is the source moved by (3, 2), so pixel (6, 4) reads (3, 2), which the same
  // call also writes. A plain in-place loop from the top left would mix some pixels twice.
  stage->BlendCopy(2, 0, 0, 40, 40, 2, 3, 2, 150);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool in = x >= 3 && x < 43 && y >= 2 && y < 42;
      // The expectation comes from the pattern function and not from the page, whose source pixels
      // are partly overwritten by now.
      const uint32_t want = in ? Blend(NewColour(x - 3, y - 2), NewColour(x, y), 150) : NewColour(x, y);
      ASSERT_EQ(PixelOf(*stage->GetPage(2), x, y), want) << x << "," << y;
    }
}

TEST_F(StageTest, BlendOfRandomPixelsMatchesTheFormulaForEveryRectangleShape) {
  // Rectangles of one pixel, odd widths and whole rows, at odd positions, on random pixels.
  struct Case {
    // Source corner, size and destination corner. Each rectangle fits inside the 72 x 8 pages at
    // both ends, so clipping plays no part here.
    int x, y, w, h, dx, dy;
  } cases[] = {{0, 0, 1, 1, 0, 0}, {5, 3, 1, 1, 9, 2}, {1, 1, 3, 1, 0, 4}, {2, 0, 17, 5, 7, 1},
               {0, 2, 33, 2, 1, 0}, {3, 1, 63, 3, 0, 5}, {0, 0, 70, 1, 0, 7}};
  uint32_t seed = 12345;
  // The comma expression first advances the seed and then returns its bits 8 to 31 as a colour.
  // The fixed seed gives the same pixels in each run, and the unsigned product wraps by
  // definition.
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFF; };
  for (const Case& c : cases)
    for (int alpha : {0, 1, 77, 128, 254, 255}) {
      MakePage(2, 72, 8, [&](int, int) { return next(); });
      MakePage(3, 72, 8, [&](int, int) { return next(); });
      // The blend overwrites its destination, so the old pixels are saved first. The source is a
      // different page and can still be read afterwards.
      std::vector<uint32_t> before(72 * 8);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 72; ++x) before[y * 72 + x] = PixelOf(*stage->GetPage(3), x, y);
      stage->BlendCopy(2, c.x, c.y, c.w, c.h, 3, c.dx, c.dy, alpha);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 72; ++x) {
          const bool in = x >= c.dx && x < c.dx + c.w && y >= c.dy && y < c.dy + c.h;
          // Subtracting the destination corner and adding the source corner finds the source
          // pixel: for the copy from (5, 3) to (9, 2), destination (9, 2) reads (5, 3).
          const uint32_t want =
              in ? Blend(PixelOf(*stage->GetPage(2), x - c.dx + c.x, y - c.dy + c.y), before[y * 72 + x],
                         static_cast<uint32_t>(alpha))
                 : before[y * 72 + x];
          ASSERT_EQ(PixelOf(*stage->GetPage(3), x, y), want)
              << c.w << "x" << c.h << " at " << c.dx << "," << c.dy << ", alpha " << alpha << ", pixel " << x << "," << y;
        }
    }
}

}  // namespace
