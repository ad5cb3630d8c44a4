// Text on surfaces with the test back end's box font, pixel by pixel: the advance rules of the
// languages, plain, shadowed and smoothed text into colour and mask planes, and text smoothed
// into an alpha plane.
//
// The box font (platform/test/TestFont.h) at cell height 16: byte 'A' (0x41) advances
// 16/2 + 1*16/8 = 10 and inks the columns 0..8 and rows 4..10 of its cell, less (0, 4). At
// double size (height 32) it advances 20 and inks columns 0..18, rows 8..22, less (0, 8), so
// averaged back each pixel of columns 0..8, rows 4..10 is fully covered, column 9 and row 11
// are half covered, (9, 11) a quarter and (0, 4) three quarters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "core/ByteUtils.h"
#include "platform/freetype/FreeTypeFonts.h"
#include "platform/test/TestFont.h"
#include "resource/Surface.h"

namespace {

// Sets the language and the fixed-pitch flag for one test and puts them back.
class LanguageScope {
 public:
  LanguageScope(uint32_t language, uint32_t fixedPitch)
      : language_(languageIndex), fixedPitch_(fixedPitchText) {
    languageIndex = language;
    fixedPitchText = fixedPitch;
  }
  ~LanguageScope() {
    languageIndex = language_;
    fixedPitchText = fixedPitch_;
  }

 private:
  uint32_t language_, fixedPitch_;
};

plat::FontSpec Spec(int height) {
  plat::FontSpec spec;
  spec.faceName = "Times New Roman";
  spec.height = height;
  return spec;
}

uint32_t Rgb(const CSurface& s, int x, int y) { return s.PixelRGB(x, y); }

// 0xRRGGBB to the packed red | green << 8 | blue << 16 the drawing takes.
uint32_t Packed(uint32_t rgb) { return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16; }

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kGrey = 0x404040;

// English text with the box font of height 16 on fresh surfaces.
class SurfaceTextTest : public ::testing::Test {
 protected:
  // A 32-bit surface with a mask, filled with a colour (black: every pixel transparent).
  static std::unique_ptr<CSurface> Masked(int w, int h, uint8_t r = 0, uint8_t g = 0, uint8_t b = 0) {
    auto s = std::make_unique<CSurface>();
    EXPECT_TRUE(s->Create32(w, h, 0));
    s->Fill(r, g, b);
    return s;
  }
  // A text layer: 32-bit, black, with a zeroed alpha plane.
  static std::unique_ptr<CSurface> Layer(int w, int h) {
    auto s = std::make_unique<CSurface>();
    EXPECT_TRUE(s->Create32(w, h, 1));
    EXPECT_TRUE(s->AllocAlphaMap(w, h, 1));
    return s;
  }
  LanguageScope language_{1, 0};
  plat::test::TestFont font_{Spec(16)};
};

TEST_F(SurfaceTextTest, AdvanceRulesByLanguage) {
  const unsigned char a[] = "A";         // box width 10 at height 16
  const unsigned char pair[] = "\x82\xA0";  // two bytes: 0x82 is 8 + 2*2 = 12, 0xA0 is 8
  const struct {
    uint32_t language, fixedPitch;
    const unsigned char* ch;
    int n, size;
    int advance, run;
  } cases[] = {
      {0, 0, a, 1, 16, 9, 9},        // n * size / 2 + 1
      {0, 0, pair, 2, 16, 17, 17},   //
      {2, 1, a, 1, 20, 11, 11},      // fixed pitch only matters in language 1
      {3, 0, pair, 2, 15, 16, 16},   // 2 * 15 / 2 + 1
      {1, 1, a, 1, 16, 8, 8},        // n * size / 2
      {1, 1, pair, 2, 17, 17, 17},   //
      {1, 0, a, 1, 16, 11, 11},      // width in the font + 1, whatever the size
      {1, 0, a, 1, 40, 11, 11},      //
      {1, 0, pair, 2, 16, 21, 22},   // extent 20 + 1; byte by byte 13 + 9
      {4, 0, a, 1, 16, 0, 0},        // no such language
  };
  for (const auto& c : cases) {
    LanguageScope scope(c.language, c.fixedPitch);
    EXPECT_EQ(GetCharAdvance(&font_, c.ch, c.n, c.size), c.advance)
        << "language " << c.language << " fixed " << c.fixedPitch << " n " << c.n << " size " << c.size;
    EXPECT_EQ(MeasureTextRun(&font_, c.ch, c.n, c.size), c.run)
        << "language " << c.language << " fixed " << c.fixedPitch << " n " << c.n << " size " << c.size;
  }
}

TEST_F(SurfaceTextTest, MeasureTextSumsAdvancesAndSpacing) {
  CSurface s;
  ASSERT_TRUE(s.Create32(8, 8, 0));
  {
    LanguageScope scope(0, 0);
    EXPECT_EQ(s.MeasureText("abc", &font_, 20, 2), 39);  // 3 * (10 + 1 + 2)
    EXPECT_EQ(s.MeasureText("", &font_, 20, 2), 0);
    EXPECT_EQ(s.MeasureText(nullptr, &font_, 20, 2), 0);
  }
  LanguageScope scope(1, 0);
  // 'a' 0x61, 'b' 0x62, 'c' 0x63: 10, 12, 14 wide at height 16, each + 1, spacing -1.
  EXPECT_EQ(s.MeasureText("abc", &font_, 99, -1), 36);
  // Every byte from 0x80 up is a character of its own, and the code page is put back.
  SetProcessCodePage(932);
  EXPECT_EQ(s.MeasureText("\x82\xA0", &font_, 16, 0), 13 + 9);
  EXPECT_EQ(CurrentCodePage(), 932);
  SetProcessCodePage(1252);
}

TEST_F(SurfaceTextTest, PlainTextInksColourAndMask) {
  const auto sSurface = Masked(40, 24);
  CSurface& s = *sSurface;
  // "AA" with spacing 3: the second box starts at 3 + 11 + 3.
  EXPECT_EQ(s.DrawText(3, 2, Packed(kRed), &font_, 16, "AA", 0, 3), 2 * (11 + 3));
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x) {
      bool ink = false;
      for (int left : {3, 17}) ink |= x >= left && x <= left + 8 && y >= 6 && y <= 12 && !(x == left && y == 6);
      ASSERT_EQ(Rgb(s, x, y), ink ? kRed : 0u) << x << "," << y;
      ASSERT_EQ(s.MaskBit(x, y), !ink) << x << "," << y;
    }
  // Black text makes its pixels transparent again, and nothing else changes.
  s.DrawTextNoSpacing(3, 2, 0, &font_, 16, "A", 0);
  EXPECT_TRUE(s.MaskBit(5, 8));
  EXPECT_EQ(Rgb(s, 5, 8), 0u);
  EXPECT_FALSE(s.MaskBit(17, 8));
  EXPECT_EQ(Rgb(s, 17, 8), kRed);
}

TEST_F(SurfaceTextTest, AlphaSurfacesGetColourOnlyAndNullFontsDrawNothing) {
  const auto sSurface = Layer(20, 20);
  CSurface& s = *sSurface;
  EXPECT_EQ(s.DrawTextRGB(0, 0, 0, 0, 255, &font_, 16, "A", 0, 0), 11);
  EXPECT_EQ(Rgb(s, 4, 7), kBlue);
  EXPECT_EQ(s.AlphaRow(7)[4], 0);  // the alpha plane is not drawn

  CSurface t;
  ASSERT_TRUE(t.Create32(20, 20, 0));
  EXPECT_EQ(t.DrawText(0, 0, Packed(kWhite), nullptr, 16, "AB", 0, 0), 2);  // measured width 0, + 1 each
  EXPECT_EQ(t.DrawTextShadow(0, 0, Packed(kWhite), 0, nullptr, 16, "AB", 1), 2);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(Rgb(t, x, y), 0u) << x << "," << y;
}

TEST_F(SurfaceTextTest, ShadowLiesTwoRightOneDownUnderTheText) {
  const auto sSurface = Masked(40, 24);
  CSurface& s = *sSurface;
  EXPECT_EQ(s.DrawTextShadow(0, 0, Packed(kWhite), Packed(kGrey), &font_, 16, "AA", 1), 22);
  const struct {
    int x, y;
    uint32_t rgb;
    bool transparent;
  } probes[] = {
      {0, 4, 0, true},          // the box's missing corner, not under the shadow either
      {1, 4, kWhite, false},    //
      {8, 10, kWhite, false},   // text over shadow
      {10, 11, kGrey, false},   // shadow of (8, 10); the mask takes the text's ink
      {2, 11, kGrey, false},    // shadow of (0, 10)
      {2, 5, kWhite, false},    // text where the shadow's corner is missing
      {11, 11, 0, true},        // right of the shadow
      {11, 5, kWhite, false},   // the second box starts at 11
      {21, 11, kGrey, false},   // the second box's shadow
  };
  for (const auto& p : probes) {
    EXPECT_EQ(Rgb(s, p.x, p.y), p.rgb) << p.x << "," << p.y;
    EXPECT_EQ(s.MaskBit(p.x, p.y), p.transparent) << p.x << "," << p.y;
  }
  // Without the shadow only the text is drawn.
  const auto tSurface = Masked(40, 24);
  CSurface& t = *tSurface;
  t.DrawTextShadow(0, 0, Packed(kWhite), Packed(kGrey), &font_, 16, "A", 0);
  EXPECT_EQ(Rgb(t, 10, 11), 0u);
  EXPECT_EQ(Rgb(t, 8, 10), kWhite);
}

TEST_F(SurfaceTextTest, SmoothedTextAveragesTheDoubleSizeGlyph) {
  const auto sSurface = Masked(30, 20);
  CSurface& s = *sSurface;
  EXPECT_EQ(s.DrawText(2, 1, Packed(kWhite), &font_, 16, "A", 1, 0), 11);
  // Each pixel is (covered quarters * 255 + the rest * 0) / 4; the mask turns opaque where at
  // least half is covered by opaque ink (nearer black than white).
  const struct {
    int c, r;
    int value;
  } probes[] = {
      {0, 4, 191}, {1, 4, 255}, {8, 10, 255}, {9, 4, 127}, {9, 10, 127},
      {0, 11, 127}, {8, 11, 127}, {9, 11, 63}, {10, 5, 0}, {5, 12, 0}, {5, 3, 0},
  };
  for (const auto& p : probes) {
    const int x = 2 + p.c, y = 1 + p.r;
    const uint32_t grey = static_cast<uint32_t>(p.value) * 0x010101;
    EXPECT_EQ(Rgb(s, x, y), grey) << p.c << "," << p.r;
    EXPECT_EQ(s.MaskBit(x, y), p.value < 127) << p.c << "," << p.r;
  }
  // Pixels the glyph leaves alone keep what they had, colour and mask alike.
  const auto tSurface = Masked(30, 20, 0, 200, 0);
  CSurface& t = *tSurface;
  t.DrawText(0, 0, Packed(kWhite), &font_, 16, "A", 1, 0);
  EXPECT_EQ(Rgb(t, 20, 5), 0x00C800u);
  EXPECT_EQ(Rgb(t, 1, 3), 0x00C800u);
  EXPECT_EQ(Rgb(t, 9, 11), 0x3FD53Fu);  // (255 + 3 * 0) / 4 red and blue, (255 + 3 * 200) / 4 green
  EXPECT_FALSE(t.MaskBit(9, 11));
  // A character cut by the surface's top-left edge keeps its geometry.
  const auto cutSurface = Masked(8, 8);
  CSurface& cut = *cutSurface;
  cut.DrawText(-3, -5, Packed(kWhite), &font_, 16, "A", 1, 0);
  EXPECT_EQ(Rgb(cut, 0, 0), kWhite);      // the glyph's (3, 5)
  EXPECT_EQ(Rgb(cut, 6, 6), 0x3F3F3Fu);   // (9, 11): a quarter covered
  EXPECT_EQ(Rgb(cut, 7, 6), 0u);
  // White ink on an opaque mask stays opaque unless three quarters or more are covered.
  const auto mSurface = Masked(30, 20, 10, 10, 10);
  CSurface& m = *mSurface;
  m.DrawText(0, 0, 0, &font_, 16, "A", 1, 0);  // black ink is transparent
  EXPECT_TRUE(m.MaskBit(0, 4));    // 3 quarters
  EXPECT_TRUE(m.MaskBit(5, 5));    // 4
  EXPECT_FALSE(m.MaskBit(9, 5));   // 2
  EXPECT_FALSE(m.MaskBit(9, 11));  // 1
}

TEST_F(SurfaceTextTest, SmoothIntoAlphaGivesFourCoverageLevels) {
  const auto sSurface = Layer(40, 30);
  CSurface& s = *sSurface;
  EXPECT_EQ(s.DrawTextSmooth(3, 2, Packed(kWhite), Packed(kGrey), &font_, 16, "A", 0), 11);
  std::vector<int> perLevel(256, 0);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const int a = s.AlphaRow(y)[x];
      ++perLevel[a];
      ASSERT_EQ(Rgb(s, x, y), a ? kWhite : 0u) << x << "," << y;
    }
  EXPECT_EQ(perLevel[255], 9 * 7 - 1);
  EXPECT_EQ(perLevel[212], 1);
  EXPECT_EQ(perLevel[170], 7 + 9);
  EXPECT_EQ(perLevel[128], 1);
  EXPECT_EQ(perLevel[0], 40 * 30 - 80);
  const struct {
    int c, r, alpha;
  } probes[] = {{0, 4, 212}, {1, 4, 255}, {8, 10, 255}, {9, 10, 170}, {8, 11, 170}, {9, 11, 128}, {10, 11, 0}};
  for (const auto& p : probes) EXPECT_EQ(s.AlphaRow(2 + p.r)[3 + p.c], p.alpha) << p.c << "," << p.r;
}

TEST_F(SurfaceTextTest, SmoothShadowIsTwoDownTwoRightUnderLaterText) {
  const auto sSurface = Layer(40, 30);
  CSurface& s = *sSurface;
  s.DrawTextSmooth(0, 0, Packed(kWhite), Packed(kGrey), &font_, 16, "A", 1);
  // The text covers columns 0..9, rows 4..11; the shadow is the same shape moved by (2, 2)
  // wherever no text lies.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool text = x <= 9 && y >= 4 && y <= 11;
      const bool shadow = !text && x >= 2 && x <= 11 && y >= 6 && y <= 13;
      const int a = s.AlphaRow(y)[x];
      if (text) {
        ASSERT_EQ(Rgb(s, x, y), kWhite) << x << "," << y;
        ASSERT_GE(a, 128) << x << "," << y;
      } else if (shadow) {
        ASSERT_EQ(Rgb(s, x, y), kGrey) << x << "," << y;
        ASSERT_EQ(a, 128) << x << "," << y;
      } else {
        ASSERT_EQ(a, 0) << x << "," << y;
        ASSERT_EQ(Rgb(s, x, y), 0u) << x << "," << y;
      }
    }
  EXPECT_EQ(s.AlphaRow(11)[8], 170);  // text drawn after the shadow of (6, 9) covers it
}

TEST_F(SurfaceTextTest, SmoothIntoAlphaKeepsToTheSurface) {
  // 12 rows: the glyph's rows 4..11 reach the bottom row, which is never written; the shadow
  // of row 9 still lands in it.
  const auto sSurface = Layer(12, 12);
  CSurface& s = *sSurface;
  s.DrawTextSmooth(0, 0, Packed(kWhite), Packed(kGrey), &font_, 16, "A", 1);
  EXPECT_EQ(s.AlphaRow(10)[5], 255);
  EXPECT_EQ(s.AlphaRow(11)[0], 0);
  EXPECT_EQ(s.AlphaRow(11)[5], 128);
  EXPECT_EQ(Rgb(s, 5, 11), kGrey);
  EXPECT_EQ(s.AlphaRow(11)[11], 128);  // shadow of (9, 9) in the last column
  // Text cut by every edge, or wholly outside, writes only inside the surface.
  const struct {
    int x, y;
  } places[] = {{-5, -6}, {8, 3}, {-11, 0}, {-1000, -1000}, {1000, 5}, {5, 1000}, {-(1 << 29), 0}, {1 << 29, 1 << 29}};
  for (const auto& p : places) {
    const auto tSurface = Layer(9, 9);
    CSurface& t = *tSurface;
    t.DrawTextSmooth(p.x, p.y, Packed(kWhite), Packed(kGrey), &font_, 16, "AAA", 1);
    t.DrawText(p.x, p.y, Packed(kWhite), &font_, 16, "AAA", 1, 0);
    t.DrawTextShadow(p.x, p.y, Packed(kWhite), Packed(kGrey), &font_, 16, "AAA", 1);
  }
  const auto cornerSurface = Layer(9, 9);
  CSurface& corner = *cornerSurface;
  corner.DrawTextSmooth(-5, -6, Packed(kWhite), 0, &font_, 16, "A", 0);
  EXPECT_EQ(corner.AlphaRow(0)[0], 255);  // the glyph's pixel (5, 6)
  EXPECT_EQ(corner.AlphaRow(4)[4], 170);  // (9, 10): column 9 is half covered
  EXPECT_EQ(corner.AlphaRow(5)[4], 128);  // (9, 11)
}

TEST_F(SurfaceTextTest, SmoothIntoAlphaNeedsAnAlphaPlaneAndAFont) {
  CSurface masked, unallocated, ready;
  ASSERT_TRUE(masked.Create32(20, 20, 0));
  ASSERT_TRUE(unallocated.Create32(20, 20, 1));
  ASSERT_TRUE(ready.Create32(20, 20, 1));
  ASSERT_TRUE(ready.AllocAlphaMap(20, 20, 1));
  EXPECT_EQ(masked.DrawTextSmooth(0, 0, Packed(kWhite), 0, &font_, 16, "A", 0), 0);
  EXPECT_EQ(unallocated.DrawTextSmooth(0, 0, Packed(kWhite), 0, &font_, 16, "A", 0), 0);
  EXPECT_EQ(ready.DrawTextSmooth(0, 0, Packed(kWhite), 0, nullptr, 16, "A", 0), 0);
  EXPECT_EQ(ready.DrawTextSmooth(0, 0, Packed(kWhite), 0, &font_, 16, nullptr, 0), 0);
  EXPECT_EQ(Rgb(masked, 5, 6), 0u);
  // Advances are the single-size run widths, summed; fixed pitch counts size / 2.
  EXPECT_EQ(ready.DrawTextSmooth(0, 0, Packed(kWhite), 0, &font_, 16, "A b", 0), 11 + 9 + 13);
  LanguageScope fixed(1, 1);
  EXPECT_EQ(ready.DrawTextSmooth(0, 0, Packed(kWhite), 0, &font_, 16, "A b", 0), 3 * 8);
}

// --- the window font from the installed faces -------------------------------------------

// Inked bounds of a surface: pixels whose colour (or alpha, for a layer) is not zero.
plat::Rect InkBounds(CSurface& s, bool byAlpha) {
  plat::Rect r{s.Width(), s.Height(), 0, 0};
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      if (byAlpha ? s.AlphaRow(y)[x] != 0 : s.PixelRGB(x, y) != 0) {
        r.left = std::min(r.left, x);
        r.top = std::min(r.top, y);
        r.right = std::max(r.right, x + 1);
        r.bottom = std::max(r.bottom, y + 1);
      }
  return r;
}

class SurfaceTextRealFontTest : public SurfaceTextTest {
 protected:
  void SetUp() override {
    service_ = plat::freetype::CreateFreeTypeFontService();
    ASSERT_TRUE(service_);
    window_ = service_->CreateFont(Spec(20));
    ASSERT_TRUE(window_);
  }
  int WidthsPlus(const char* text, int extra) {
    int sum = 0;
    for (const char* p = text; *p; ++p) sum += window_->ByteWidth(static_cast<uint8_t>(*p)) + extra;
    return sum;
  }
  static constexpr const char* kLine = "Rain fell on the harbour, \x93quiet\x94 and grey.";
  std::unique_ptr<plat::IFontService> service_;
  std::unique_ptr<plat::IFont> window_;
};

TEST_F(SurfaceTextRealFontTest, AdvancesAreTheFontsWidthsPlusOne) {
  const auto layer = Layer(400, 40);
  const auto page = Masked(400, 40);
  EXPECT_EQ(page->MeasureText(kLine, window_.get(), 20, 2), WidthsPlus(kLine, 3));
  EXPECT_EQ(page->DrawText(0, 0, Packed(kWhite), window_.get(), 20, kLine, 0, 2), WidthsPlus(kLine, 3));
  EXPECT_EQ(page->DrawText(0, 0, Packed(kWhite), window_.get(), 20, kLine, 1, 0), WidthsPlus(kLine, 1));
  EXPECT_EQ(page->DrawTextShadow(0, 0, Packed(kWhite), 0, window_.get(), 20, kLine, 1), WidthsPlus(kLine, 1));
  EXPECT_EQ(layer->DrawTextSmooth(0, 0, Packed(kWhite), 0, window_.get(), 20, kLine, 1), WidthsPlus(kLine, 1));
  LanguageScope fixed(1, 1);
  const int n = static_cast<int>(std::strlen(kLine));
  EXPECT_EQ(layer->DrawTextSmooth(0, 0, Packed(kWhite), 0, window_.get(), 20, kLine, 1), n * 10);
  EXPECT_EQ(page->MeasureText(kLine, window_.get(), 20, 0), n * 10);
}

TEST_F(SurfaceTextRealFontTest, SmoothLayerHasFourLevelsAndAShadowTwoDownTwoRight) {
  const auto plain = Layer(400, 40);
  const auto shaded = Layer(400, 40);
  plain->DrawTextSmooth(4, 6, Packed(kWhite), Packed(kGrey), window_.get(), 20, kLine, 0);
  shaded->DrawTextSmooth(4, 6, Packed(kWhite), Packed(kGrey), window_.get(), 20, kLine, 1);
  int levels[256] = {};
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 400; ++x) {
      const int a = plain->AlphaRow(y)[x];
      ++levels[a];
      ASSERT_EQ(plain->PixelRGB(x, y), a ? kWhite : 0u) << x << "," << y;
      // Text pixels are the same with the shadow on; every other pixel of the shaded layer is
      // shadow exactly where text lies 2 up and 2 left, or untouched.
      if (a) {
        ASSERT_EQ(shaded->AlphaRow(y)[x], a) << x << "," << y;
        ASSERT_EQ(shaded->PixelRGB(x, y), kWhite) << x << "," << y;
        continue;
      }
      const bool underText = x >= 2 && y >= 2 && plain->AlphaRow(y - 2)[x - 2] != 0;
      ASSERT_EQ(shaded->AlphaRow(y)[x], underText ? 128 : 0) << x << "," << y;
      ASSERT_EQ(shaded->PixelRGB(x, y), underText ? kGrey : 0u) << x << "," << y;
    }
  for (int a = 1; a < 256; ++a) {
    const bool level = a == 128 || a == 170 || a == 212 || a == 255;
    if (level) EXPECT_GT(levels[a], 0) << "alpha " << a;
    else EXPECT_EQ(levels[a], 0) << "alpha " << a;
  }
}

TEST_F(SurfaceTextRealFontTest, PlainAndSmoothedTextCoverTheSamePlace) {
  const auto plain = Masked(400, 40);
  const auto averaged = Masked(400, 40);
  const auto layer = Layer(400, 40);
  plain->DrawText(10, 8, Packed(kWhite), window_.get(), 20, kLine, 0, 0);
  averaged->DrawText(10, 8, Packed(kWhite), window_.get(), 20, kLine, 1, 0);
  layer->DrawTextSmooth(10, 8, Packed(kWhite), 0, window_.get(), 20, kLine, 0);
  const plat::Rect p = InkBounds(*plain, false);
  ASSERT_FALSE(p.IsEmpty());
  // The ink starts near the pen and stays inside the cells the advances give.
  EXPECT_NEAR(p.left, 10, 2);
  EXPECT_GE(p.top, 8);
  EXPECT_LE(p.bottom, 8 + 20);
  EXPECT_LE(p.right, 10 + WidthsPlus(kLine, 1));
  for (const plat::Rect& q : {InkBounds(*averaged, false), InkBounds(*layer, true)}) {
    EXPECT_NEAR(q.left, p.left, 2);
    EXPECT_NEAR(q.top, p.top, 2);
    EXPECT_NEAR(q.right, p.right, 2);
    EXPECT_NEAR(q.bottom, p.bottom, 2);
  }
}

}  // namespace
