// Surfaces: creation limits, clipping, fills, copies through masks and alpha, blending, scaled
// copies and the copy to the window.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/test/TestPlatform.h"
#include "resource/Surface.h"

namespace {

// Gives the caller sole ownership of a new surface. The check is EXPECT_TRUE because gtest's
// ASSERT macros return without a value and cannot be used in a function that returns one, so after
// a failed creation the test carries on with the surface as it is.
std::unique_ptr<CSurface> Make32(int w, int h, uint8_t alpha = 0) {
  auto s = std::make_unique<CSurface>();
  EXPECT_TRUE(s->Create32(w, h, alpha));
  return s;
}

// Writes straight into the colour row in blue, green, red order, leaving the fourth byte and the
// mask as they were. Tests that need the mask to match must call UpdateMaskFromColour afterwards.
// x and y must lie inside the surface, as nothing here checks them.
void Put(CSurface& s, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
  uint8_t* p = s.ColourRow(y) + x * 4;
  p[0] = b;
  p[1] = g;
  p[2] = r;
}

// Packs a colour the way PixelRGB reports it, with red in bits 16 to 23, so Rgb(0, 0, 1) is 1.
// FillRect takes its colour in the opposite byte order.
uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) { return uint32_t{r} << 16 | uint32_t{g} << 8 | b; }

TEST(SurfaceTest, CreateRefusesEmptyAndNegativeSizes) {
  // The last two sizes are positive but still refused. 40000x1 holds few pixels, so a small area
  // alone does not make a size acceptable.
  const struct {
    int w, h;
  } bad[] = {{0, 10}, {10, 0}, {-1, 10}, {10, -480}, {0, 0}, {40000, 1}, {20000, 20000}};
  uint8_t palette[1024] = {};
  for (const auto& c : bad) {
    CSurface s32, s8;
    EXPECT_FALSE(s32.Create32(c.w, c.h, 0)) << c.w << "x" << c.h;
    EXPECT_FALSE(s8.Create8(c.w, c.h, palette)) << c.w << "x" << c.h;
    // A refused creation leaves the depth at 0.
    EXPECT_EQ(s32.bitDepth, 0);
  }
  CSurface never;
  // Starting from -1 proves that GetSize writes zeros for a surface that was never created, rather
  // than leaving its outputs alone.
  int w = -1, h = -1;
  never.GetSize(&w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

TEST(SurfaceTest, PlanesOfNewSurfaces) {
  CSurface plain;
  ASSERT_TRUE(plain.Create32(33, 2, 0));
  EXPECT_EQ(plain.bitDepth, 32);
  EXPECT_TRUE(plain.HasMask());
  EXPECT_EQ(plain.MaskStride(), 8);  // 33 bits round up to two 32-bit words
  // In a Windows bitmap header a negative height means the rows are stored top row first.
  EXPECT_EQ(plain.ColourInfo()->height, -2);
  // Column 32 is the last pixel of the row and the first one held in the second mask word.
  EXPECT_FALSE(plain.MaskBit(32, 1));  // opaque until filled

  CSurface alpha;
  // An alpha surface has no mask, and its alpha plane stays null until AllocAlphaMap is called,
  // which is why the later tests call it before touching the plane.
  ASSERT_TRUE(alpha.Create32(4, 4, 1));
  EXPECT_FALSE(alpha.HasMask());
  EXPECT_EQ(alpha.hasAlpha, 1);
  EXPECT_EQ(alpha.AlphaPlane(), nullptr);

  uint8_t palette[1024] = {};
  CSurface eight;
  ASSERT_TRUE(eight.Create8(5, 3, palette));
  // Five one-byte pixels are padded to a multiple of four bytes, giving 8.
  EXPECT_EQ(eight.Stride(), 8);
  EXPECT_TRUE(eight.HasMask());
}

TEST(SurfaceTest, ClipRectsTable) {
  // Source 100x100 onto a 50x50 destination; expected values worked through the clipping
  // steps by hand.
  const struct {
    const char* what;
    // Cutting one side moves the other by the same amount. A destination of (-10, -5) becomes (0,
    // 0) and the source starts at (10, 5); a source starting at (-10, -10) starts at (0, 0) and
    // the destination moves to (10, 10).
    plat::Point point;
    plat::Rect src;
    plat::Point wantPoint;
    plat::Rect wantSrc;
  } cases[] = {
      {"inside", {5, 5}, {0, 0, 30, 30}, {5, 5}, {0, 0, 30, 30}},
      {"negative destination", {-10, -5}, {0, 0, 30, 30}, {0, 0}, {10, 5, 30, 30}},
      {"reversed source", {5, 5}, {30, 30, 0, 0}, {5, 5}, {0, 0, 30, 30}},
      {"source starts before the surface", {0, 0}, {-10, -10, 20, 20}, {10, 10}, {0, 0, 20, 20}},
      {"both cut at the far edges", {40, 40}, {90, 90, 110, 110}, {40, 40}, {90, 90, 100, 100}},
  };
  CSurface src, dst;
  ASSERT_TRUE(src.Create32(100, 100, 0));
  ASSERT_TRUE(dst.Create32(50, 50, 0));
  for (const auto& c : cases) {
    // ClipRects changes both the point and the rectangle in place, so the table entries are copied
    // first.
    plat::Point p = c.point;
    plat::Rect r = c.src;
    dst.ClipRects(p, src, r);
    EXPECT_EQ(p.x, c.wantPoint.x) << c.what;
    EXPECT_EQ(p.y, c.wantPoint.y) << c.what;
    EXPECT_EQ(r.left, c.wantSrc.left) << c.what;
    EXPECT_EQ(r.top, c.wantSrc.top) << c.what;
    EXPECT_EQ(r.right, c.wantSrc.right) << c.what;
    EXPECT_EQ(r.bottom, c.wantSrc.bottom) << c.what;
  }
}

TEST(SurfaceTest, CopiesOutsideEitherSurfaceDrawNothing) {
  auto src = Make32(100, 100);
  auto dst = Make32(50, 50);
  src->Fill(255, 255, 255);
  dst->Fill(1, 2, 3);
  // In order: source past the far edges, destination right of the surface, destination ending
  // above it (-40 + 30 = -10), then two huge offsets that must also clip to nothing.
  const struct {
    plat::Point point;
    plat::Rect src;
  } cases[] = {{{0, 0}, {200, 200, 210, 210}},
               {{60, 0}, {0, 0, 30, 30}},
               {{0, -40}, {0, 0, 30, 30}},
               {{1 << 30, 1 << 30}, {0, 0, 100, 100}},
               {{-(1 << 30), 0}, {0, 0, 100, 100}}};
  for (const auto& c : cases) {
    plat::Point p = c.point;
    plat::Rect r = c.src;
    const plat::Rect out = dst->Blt(p, src.get(), r);
    EXPECT_TRUE(out.IsEmpty());
    // Both arguments are reset so that the second copy starts from the same input, whatever the
    // first call did to them.
    p = c.point;
    r = c.src;
    EXPECT_TRUE(dst->BltTransparent(p, src.get(), r).IsEmpty());
  }
  // An empty result does not prove that no pixel was written, so the whole destination is compared
  // with its fill colour.
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) ASSERT_EQ(dst->PixelRGB(x, y), Rgb(1, 2, 3));
}

TEST(SurfaceTest, FillsSetMaskAndAlpha) {
  auto masked = Make32(8, 4);
  // Pure black is the colour key: filling with it sets the mask bits, which means transparent. The
  // (0, 0, 1) fill below shows that the nearest non-black colour already counts as opaque.
  masked->Fill(0, 0, 0);
  EXPECT_TRUE(masked->MaskBit(0, 0));
  EXPECT_TRUE(masked->MaskBit(7, 3));
  masked->Fill(0, 0, 1);
  EXPECT_FALSE(masked->MaskBit(0, 0));
  EXPECT_FALSE(masked->MaskBit(7, 3));
  EXPECT_EQ(masked->PixelRGB(3, 3), Rgb(0, 0, 1));

  auto alpha = Make32(4, 4, 1);
  ASSERT_TRUE(alpha->AllocAlphaMap(4, 4, 1));
  alpha->Fill(9, 9, 9);
  // Index 15 is the last byte of the 4x4 plane. Fill sets alpha to 255 for a non-black colour and
  // to 0 for black.
  EXPECT_EQ(alpha->AlphaPlane()[15], 255);
  alpha->Fill(0, 0, 0);
  EXPECT_EQ(alpha->AlphaPlane()[15], 0);
  // Byte 5 is pixel (1, 1), as 1 * 4 + 1 = 5, the same pixel whose colour is checked after
  // FillRect.
  alpha->AlphaPlane()[5] = 77;
  plat::Rect r{0, 0, 4, 4};
  // FillRect takes red in the low byte, so 0x0000FF paints red 255.
  alpha->FillRect(r, 0x0000FF);
  EXPECT_EQ(alpha->AlphaPlane()[5], 77) << "FillRect leaves the alpha plane alone";
  EXPECT_EQ(alpha->PixelRGB(1, 1), Rgb(255, 0, 0));

  // FillRect clips and reports the rectangle it filled; the mask follows the colour key.
  plat::Rect part{-3, 2, 3, 10};
  masked->FillRect(part, 0);
  EXPECT_EQ(part.left, 0);
  EXPECT_EQ(part.top, 2);
  EXPECT_EQ(part.right, 3);
  EXPECT_EQ(part.bottom, 4);
  EXPECT_TRUE(masked->MaskBit(2, 3));
  // Column 3 is just past the exclusive right edge, so it stays opaque from the earlier (0, 0, 1)
  // fill.
  EXPECT_FALSE(masked->MaskBit(3, 3));

  // Fills do nothing on an 8-bit surface.
  uint8_t palette[1024] = {};
  CSurface eight;
  ASSERT_TRUE(eight.Create8(4, 4, palette));
  eight.Fill(1, 1, 1);
  EXPECT_EQ(eight.ColourBits()[0], 0);
}

TEST(SurfaceTest, XorWithWhiteTurnsWhiteBlackAndTransparent) {
  auto s = Make32(4, 4);
  s->Fill(255, 255, 255);
  plat::Rect r{1, 1, 3, 3};
  // 255 ^ 255 is 0 in each channel, so the inner 2x2 pixels become the key colour and their mask
  // bits must be set to match.
  s->XorFillRect(r, 255, 255, 255);
  EXPECT_EQ(s->PixelRGB(1, 1), 0u);
  EXPECT_TRUE(s->MaskBit(2, 2));
  EXPECT_EQ(s->PixelRGB(0, 0), Rgb(255, 255, 255));
  EXPECT_FALSE(s->MaskBit(0, 0));
}

TEST(SurfaceTest, AlphaBlendValues) {
  // The expected values fit (src * alpha + dst * (256 - alpha)) / 256, rounded down. Alpha 255
  // therefore does not quite reach the source: 255 * 255 / 256 gives 254. Alpha 0 keeps the
  // destination exactly, and alpha 1 over black gives 255 / 256 = 0.
  const struct {
    uint8_t alpha, src, dst, want;
  } cases[] = {{0, 255, 17, 17}, {255, 255, 0, 254}, {128, 200, 100, 150}, {1, 255, 0, 0}, {64, 0, 200, 150}};
  for (const auto& c : cases) {
    auto src = Make32(1, 1, 1);
    ASSERT_TRUE(src->AllocAlphaMap(1, 1, 1));
    src->AlphaPlane()[0] = c.alpha;
    Put(*src, 0, 0, c.src, c.src, c.src);
    auto dst = Make32(1, 1);
    Put(*dst, 0, 0, c.dst, c.dst, c.dst);
    dst->AlphaBlend(0, 0, 1, 1, src.get(), 0, 0);
    EXPECT_EQ(dst->PixelRGB(0, 0), Rgb(c.want, c.want, c.want))
        << "alpha " << int(c.alpha) << " src " << int(c.src) << " dst " << int(c.dst);
  }
}

TEST(SurfaceTest, TransparentCopyOfAMaskedSprite) {
  // Sprite: left column black (transparent), right column red (opaque).
  auto sprite = Make32(2, 1);
  Put(*sprite, 1, 0, 255, 0, 0);
  // Put leaves the mask alone and new surfaces are opaque, so without this call the black column
  // would be copied as solid black.
  sprite->UpdateMaskFromColour(plat::Rect{0, 0, 2, 1});
  // Picture: a green opaque pixel and a black transparent pixel.
  auto picture = Make32(4, 1);
  Put(*picture, 0, 0, 0, 255, 0);
  picture->UpdateMaskFromColour(plat::Rect{0, 0, 4, 1});
  plat::Point p{0, 0};
  plat::Rect r{0, 0, 2, 1};
  const plat::Rect out = picture->BltTransparent(p, sprite.get(), r);
  EXPECT_EQ(out.right, 2);
  EXPECT_EQ(picture->PixelRGB(0, 0), Rgb(0, 255, 0)) << "transparent sprite pixel keeps the picture";
  EXPECT_EQ(picture->PixelRGB(1, 0), Rgb(255, 0, 0));
  EXPECT_FALSE(picture->MaskBit(0, 0)) << "picture opaque, sprite transparent: opaque";
  EXPECT_FALSE(picture->MaskBit(1, 0));
  EXPECT_TRUE(picture->MaskBit(2, 0)) << "outside the copy: unchanged";

  // Both transparent stays transparent.
  auto blank = Make32(1, 1);
  blank->Fill(0, 0, 0);
  auto over = Make32(1, 1);
  over->Fill(0, 0, 0);
  p = {0, 0};
  r = {0, 0, 1, 1};
  blank->BltTransparent(p, over.get(), r);
  EXPECT_TRUE(blank->MaskBit(0, 0));
}

TEST(SurfaceTest, PlainCopyConvertsEightBitAndCarriesTheMask) {
  uint8_t palette[1024] = {};
  // Palette entries are four bytes in blue, green, red order, so the red of entry 1 is byte 6 and
  // the blue of entry 2 is byte 8.
  palette[4 * 1 + 2] = 200;  // entry 1: red 200
  palette[4 * 2 + 0] = 50;   // entry 2: blue 50
  CSurface eight;
  ASSERT_TRUE(eight.Create8(3, 1, palette));
  eight.ColourBits()[0] = 1;
  eight.ColourBits()[1] = 2;
  eight.ColourBits()[2] = 0;
  // The new destination starts opaque, so its set bit at column 2 can only have come from this
  // copy.
  eight.SetMaskBit(2, 0, true);
  auto dst = Make32(3, 1);
  plat::Point p{0, 0};
  plat::Rect r{0, 0, 3, 1};
  dst->Blt(p, &eight, r);
  EXPECT_EQ(dst->PixelRGB(0, 0), Rgb(200, 0, 0));
  EXPECT_EQ(dst->PixelRGB(1, 0), Rgb(0, 0, 50));
  EXPECT_TRUE(dst->MaskBit(2, 0));
  EXPECT_FALSE(dst->MaskBit(0, 0));
}

TEST(SurfaceTest, CopyWithinOneSurfaceReadsAnUnchangedSource) {
  auto s = Make32(3, 4);
  // Rows hold red 10, 20, 30 and 40. Moving the first three down by one must give 10, 10, 20, 30;
  // a plain top-down copy in place would read rows it had just overwritten and spread 10
  // everywhere.
  for (int y = 0; y < 4; ++y) Put(*s, 0, y, static_cast<uint8_t>(10 * (y + 1)), 0, 0);
  plat::Point p{0, 1};
  plat::Rect r{0, 0, 1, 3};
  s->Blt(p, s.get(), r);
  EXPECT_EQ(s->PixelRGB(0, 0), Rgb(10, 0, 0));
  EXPECT_EQ(s->PixelRGB(0, 1), Rgb(10, 0, 0));
  EXPECT_EQ(s->PixelRGB(0, 2), Rgb(20, 0, 0));
  EXPECT_EQ(s->PixelRGB(0, 3), Rgb(30, 0, 0));
}

TEST(SurfaceTest, MaskCopiesAndFillsAtEveryBitPhase) {
  // A mask pattern copied to destinations of every bit phase, and rectangle fills, checked
  // pixel by pixel against the per-pixel rule.
  auto src = Make32(37, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 37; ++x) src->SetMaskBit(x, y, (x * 7 + y * 3) % 5 < 2);
  // The offsets mix byte-aligned and unaligned starts on both sides. The 20x5 block stays inside
  // both surfaces (13 + 20 = 33 of 37, 17 + 20 = 37 of 48), so clipping plays no part.
  for (int sx : {0, 3, 8, 13})
    for (int dx : {0, 1, 5, 8, 11, 17}) {
      auto dst = Make32(48, 6);
      dst->Fill(0, 0, 0);  // all transparent
      plat::Point p{dx, 1};
      plat::Rect r{sx, 0, sx + 20, 5};
      // The source colours are all black, yet its opaque pixels must arrive opaque, so Blt has to
      // take the mask from the source mask and not from the colours.
      dst->Blt(p, src.get(), r);
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 48; ++x) {
          const bool inside = x >= dx && x < dx + 20 && y >= 1;
          const bool want = inside ? src->MaskBit(sx + x - dx, y - 1) : true;
          ASSERT_EQ(dst->MaskBit(x, y), want) << "sx " << sx << " dx " << dx << " at " << x << "," << y;
        }
    }
  // Transparent copies AND the masks: transparent only where both were.
  for (int dx : {0, 3, 8, 13}) {
    auto dst = Make32(48, 6);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 48; ++x) dst->SetMaskBit(x, y, (x + y) % 3 != 0);
    plat::Point p{dx, 0};
    plat::Rect r{2, 0, 30, 5};
    dst->BltTransparent(p, src.get(), r);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 48; ++x) {
        const bool before = (x + y) % 3 != 0;
        const bool inside = x >= dx && x < dx + 28 && y < 5;
        const bool want = inside ? before && src->MaskBit(2 + x - dx, y) : before;
        ASSERT_EQ(dst->MaskBit(x, y), want) << "dx " << dx << " at " << x << "," << y;
      }
  }
  // A one-to-one scaled copy partly outside both surfaces copies exactly the overlap.
  {
    auto from = Make32(5, 5);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) Put(*from, x, y, static_cast<uint8_t>(x * 40 + 1), static_cast<uint8_t>(y * 40 + 1), 7);
    auto to = Make32(4, 4);
    // The numbers are edges, not sizes: source left, top, right, bottom, then the same for the
    // destination. Both are 5x5 here, and the overlap is destination columns 2 to 3 and rows 0 to
    // 2.
    to->StretchCopy(from.get(), -1, 2, 4, 7, 1, 0, 6, 5);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        const int sxp = x - 1 - 1, syp = y + 2;  // source = destination - (1, 0) + (-1, 2)
        const bool in = sxp >= 0 && sxp < 5 && syp < 5 && x >= 1;
        EXPECT_EQ(to->PixelRGB(x, y), in ? Rgb(uint8_t(sxp * 40 + 1), uint8_t(syp * 40 + 1), 7) : 0u) << x << "," << y;
      }
  }
  // The edges fall within one byte, across neighbouring bytes and on byte boundaries, covering
  // partial first and last bytes as well as whole ones between. Row 1 lies below the rectangle and
  // must stay opaque.
  for (int left : {0, 3, 8, 9})
    for (int right : {left + 1, left + 7, 17, 40}) {
      auto s = Make32(40, 2);
      plat::Rect r{left, 0, right, 1};
      s->FillRect(r, 0);
      for (int x = 0; x < 40; ++x) {
        ASSERT_EQ(s->MaskBit(x, 0), x >= left && x < right) << left << ".." << right << " at " << x;
        ASSERT_FALSE(s->MaskBit(x, 1));
      }
    }
}

TEST(SurfaceTest, BltWithAlphaCopiesTheAlphaBytes) {
  auto src = Make32(2, 2, 1);
  ASSERT_TRUE(src->AllocAlphaMap(2, 2, 1));
  // Byte 3 is source pixel (1, 1). Copied to (1, 1) it lands on (2, 2), which is byte 2 * 3 + 2 =
  // 8 of the 3x3 plane.
  src->AlphaPlane()[3] = 99;
  auto dst = Make32(3, 3, 1);
  ASSERT_TRUE(dst->AllocAlphaMap(3, 3, 1));
  plat::Point p{1, 1};
  plat::Rect r{0, 0, 2, 2};
  dst->BltWithAlpha(p, src.get(), r);
  EXPECT_EQ(dst->AlphaPlane()[2 * 3 + 2], 99);
}

TEST(SurfaceTest, StretchCopyAveragesAndClips) {
  auto src = Make32(2, 2);
  Put(*src, 0, 0, 100, 0, 0);
  Put(*src, 1, 0, 200, 0, 0);
  Put(*src, 0, 1, 100, 40, 0);
  Put(*src, 1, 1, 200, 40, 0);
  auto dst = Make32(4, 4);
  // Four pixels shrink into one, so red is (100 + 200 + 100 + 200) / 4 = 150 and green is (0 + 0 +
  // 40 + 40) / 4 = 20.
  dst->StretchCopy(src.get(), 0, 0, 2, 2, 1, 1, 2, 2);
  EXPECT_EQ(dst->PixelRGB(1, 1), Rgb(150, 20, 0));
  // One to one is exact.
  dst->StretchCopy(src.get(), 0, 0, 2, 2, 2, 2, 4, 4);
  EXPECT_EQ(dst->PixelRGB(3, 3), Rgb(200, 40, 0));
  EXPECT_EQ(dst->PixelRGB(2, 2), Rgb(100, 0, 0));
  // Partly outside the destination and the source: only the inside is written.
  dst->StretchCopy(src.get(), -2, -2, 4, 4, -8, -8, 12, 12);
  EXPECT_FALSE(dst->MaskBit(0, 0));
  // The mask follows the colour key after the copy.
  auto black = Make32(1, 1);
  dst->StretchCopy(black.get(), 0, 0, 1, 1, 0, 0, 4, 4);
  EXPECT_TRUE(dst->MaskBit(3, 3));
}

TEST(SurfaceTest, MakeMaskBitmapRowsAndRefusal) {
  auto s = Make32(40, 2);
  s->Fill(1, 1, 1);
  // The mask is deliberately not updated here, so the bit found below shows that MakeMaskBitmap
  // works from the colours.
  Put(*s, 33, 1, 0, 0, 0);
  std::vector<uint8_t> bits;
  ASSERT_TRUE(s->MakeMaskBitmap(0, 0, 40, 2, bits));
  ASSERT_EQ(bits.size(), 16u);  // (40 - 1) / 32 + 1 = 2 words a row
  // Row 1 starts at byte 8 and column 33 is in its byte 4. Bits run from the high end, so 33 % 8 =
  // 1 gives 0x80 >> 1 = 0x40.
  EXPECT_EQ(bits[8 + 4], 0x40);
  auto alpha = Make32(2, 2, 1);
  EXPECT_FALSE(alpha->MakeMaskBitmap(0, 0, 2, 2, bits));
}

TEST(SurfaceTest, CopyToTheWindowReachesTheRecordedFrame) {
  plat::test::TestWindow window;
  auto page = Make32(640, 480);
  page->Fill(10, 20, 30);
  Put(*page, 100, 50, 255, 0, 0);
  // The rectangle is the part of the page to show and the point is where its top left corner goes.
  // Here they agree, so window and page coordinates match.
  page->BltToDC(&window, plat::Rect{90, 40, 110, 60}, plat::Point{90, 40});
  ASSERT_EQ(window.PresentCount(), 1u);
  EXPECT_EQ(window.PixelAt(100, 50), Rgb(255, 0, 0));
  EXPECT_EQ(window.PixelAt(90, 40), Rgb(10, 20, 30));
  EXPECT_EQ(window.PixelAt(89, 40), 0u);

  // A small surface drawn further right and down, partly beyond the window: clipped.
  auto small = Make32(30, 30);
  small->Fill(0, 0, 200);
  // Only 20x10 of the 30x30 square fits: 620 to 640 across and 470 to 480 down.
  small->BltToDC(&window, plat::Rect{0, 0, 30, 30}, plat::Point{620, 470});
  ASSERT_EQ(window.PresentCount(), 2u);
  const auto rec = window.Presents()[1];
  EXPECT_EQ(rec.rect.left, 620);
  EXPECT_EQ(rec.rect.right, 640);
  EXPECT_EQ(rec.rect.bottom, 480);
  EXPECT_EQ(window.PixelAt(639, 479), Rgb(0, 0, 200));

  // Wholly outside: nothing is presented.
  small->BltToDC(&window, plat::Rect{0, 0, 30, 30}, plat::Point{700, 0});
  // Here the source rectangle is what misses, starting at 40 on a surface 30 pixels wide; the call
  // before misses the window instead.
  small->BltToDC(&window, plat::Rect{40, 40, 50, 50}, plat::Point{0, 0});
  EXPECT_EQ(window.PresentCount(), 2u);
}

TEST(SurfaceTest, MaskBltOntoAnotherSurface) {
  auto sprite = Make32(2, 1);
  Put(*sprite, 0, 0, 9, 9, 9);
  sprite->UpdateMaskFromColour(plat::Rect{0, 0, 2, 1});
  auto page = Make32(2, 1);
  page->Fill(50, 60, 70);
  // Called on the source with the target as argument, the reverse of Blt. The sprite's second
  // pixel was left black and so is transparent, which keeps the page colour there.
  sprite->MaskBltToDC(page.get(), plat::Rect{0, 0, 2, 1}, plat::Point{0, 0});
  EXPECT_EQ(page->PixelRGB(0, 0), Rgb(9, 9, 9));
  EXPECT_EQ(page->PixelRGB(1, 0), Rgb(50, 60, 70));
}

}  // namespace
