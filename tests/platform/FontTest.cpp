// Fonts: the code page 1252 table, the FreeType back end on the installed faces (found
// through fontconfig) and the test back end's box font.
#include <ft2build.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/Cp1252.h"
#include "platform/Font.h"
#include "platform/freetype/FreeTypeFonts.h"
#include "platform/test/TestFont.h"
#include "support/InstalledFonts.h"

namespace {

// The defaults give the regular upright face; fields not set here keep the values FontSpec starts
// with.
plat::FontSpec Spec(const char* face, int height, int weight = 400, bool italic = false) {
  plat::FontSpec spec;
  spec.faceName = face;
  spec.height = height;
  spec.weight = weight;
  spec.italic = italic;
  return spec;
}

TEST(FontTest, Cp1252TableAgreesWithTheSystemConverter) {
  // Naming the byte order keeps a byte order mark out of the output, so each character is just
  // four bytes, read back as one number on a little-endian machine.
  iconv_t cd = iconv_open("UTF-32LE", "CP1252");
  // iconv_open reports failure as -1 cast to the handle type, not as null.
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  int undefined = 0;
  for (int b = 0; b < 256; ++b) {
    char in[1] = {static_cast<char>(b)};
    uint32_t out = 0;
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(&out);
    // iconv moves the pointers and lowers the counts, so all four are set up afresh for each byte.
    size_t inLeft = 1, outLeft = 4;
    // A call without buffers puts the converter back in its initial state, so a failed byte cannot
    // affect the next.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
      // Undefined in the code page: the control character of the same value.
      ++undefined;
      EXPECT_EQ(plat::Cp1252ToUnicode(static_cast<uint8_t>(b)), static_cast<uint32_t>(b)) << b;
      continue;
    }
    EXPECT_EQ(plat::Cp1252ToUnicode(static_cast<uint8_t>(b)), out) << "byte " << b;
  }
  iconv_close(cd);
  // Code page 1252 leaves five bytes undefined. A converter may still map some of them, so fewer
  // failures are fine.
  EXPECT_LE(undefined, 5);
}

class FreeTypeFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    service_ = plat::freetype::CreateFreeTypeFontService();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use `service_`
    // without checking it.
    ASSERT_TRUE(service_) << "FreeType or fontconfig did not start";
  }
  std::unique_ptr<plat::IFontService> service_;
};

TEST_F(FreeTypeFontTest, WindowFontHasTheAskedCellAndAdditiveExtents) {
  for (int height : {12, 16, 24, 33}) {
    auto font = service_->CreateFont(Spec("Times New Roman", height));
    ASSERT_TRUE(font) << height;
    EXPECT_EQ(font->CellHeight(), height);
    EXPECT_GT(font->Ascent(), height / 2);
    EXPECT_LT(font->Ascent(), height);
    // The escape \xE9 ends before the "t" because that is no hex digit; a letter from a to f there
    // would become part of it.
    const char* text = "Hello, world. \xE9t\xE9";
    const size_t n = std::strlen(text);
    int sum = 0;
    // Where char is signed, 0xE9 is -23, so it goes through uint8_t before it is used as a byte.
    for (size_t i = 0; i < n; ++i) sum += font->ByteWidth(static_cast<uint8_t>(text[i]));
    const plat::TextSize extent = font->TextExtent(reinterpret_cast<const uint8_t*>(text), n);
    // The extent must equal the plain sum, so no kerning between letters may be applied.
    EXPECT_EQ(extent.width, sum) << height;
    EXPECT_EQ(extent.height, height);
    EXPECT_GT(sum, 0);
  }
  EXPECT_FALSE(service_->CreateFont(Spec("Times New Roman", 0)));
}

// Times New Roman's advance widths in font units of a 2048 em (a metric-compatible face has
// the same).
struct DesignAdvance {
  char c;
  int units;
};
// An advance in pixels is units * em / 2048: with an em of 14 pixels the 'm' takes 1593 * 14 /
// 2048, about 10.9.
constexpr DesignAdvance kTimesAdvances[] = {
    {' ', 512}, {'.', 512}, {'a', 909}, {'b', 1024}, {'i', 569}, {'m', 1593}, {'A', 1479}, {'W', 1933},
};

TEST_F(FreeTypeFontTest, WindowFaceMatchesFreeTypesMonochromeRendering) {
  // "Times New Roman" resolves to an installed face with its metrics (Liberation Serif on a
  // Debian system with fonts-liberation).
  const std::string path = testsupport::InstalledFontFile("Times New Roman");
  ASSERT_FALSE(path.empty());
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  // The test opens the same font file on its own, so the service's glyphs are measured against
  // FreeType directly.
  ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0) << path;
  // The advance table and the em formula below both count on 2048 units, so another face must stop
  // the test here.
  ASSERT_EQ(face->units_per_EM, 2048) << path;
  // The table belongs to the face and is valid only until FT_Done_Face.
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  ASSERT_TRUE(os2);
  const int cellUnits = os2->usWinAscent + os2->usWinDescent;

  for (int height : {16, 32, 21, 42}) {
    auto font = service_->CreateFont(Spec("Times New Roman", height));
    ASSERT_TRUE(font);
    // The em in pixels for a cell of `height`: the Windows ascent and descent span the cell.
    const int ppem = static_cast<int>(std::lround(height * 2048.0 / cellUnits));
    // Hinting moves an advance by up to a pixel and a half; over a line the widths add up to
    // the design's.
    double design = 0;
    int hinted = 0;
    for (const DesignAdvance& d : kTimesAdvances) {
      EXPECT_NEAR(font->ByteWidth(static_cast<uint8_t>(d.c)), d.units * ppem / 2048.0, 1.5)
          << "'" << d.c << "' at height " << height;
      design += d.units * ppem / 2048.0;
      hinted += font->ByteWidth(static_cast<uint8_t>(d.c));
    }
    EXPECT_NEAR(hinted, design, design * 0.05) << "height " << height;

    // A width of 0 means the same as the height. The size must be set anew for each cell height
    // before glyphs are loaded.
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, ppem), 0);
    const int ascent = static_cast<int>(std::lround(height * double(os2->usWinAscent) / cellUnits));
    EXPECT_EQ(font->Ascent(), ascent);
    // Control characters and the space are left out, as are 0x7F and the five bytes code page 1252
    // does not define.
    for (int b = 0x21; b < 0x100; ++b) {
      if (b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) continue;
      // The face is asked by Unicode value, not by byte: 0x80, for example, is the euro sign at
      // U+20AC.
      const FT_UInt index = FT_Get_Char_Index(face, plat::Cp1252ToUnicode(static_cast<uint8_t>(b)));
      ASSERT_EQ(FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO), 0);
      // This refers to the face's single glyph slot, which the next FT_Load_Glyph overwrites, so
      // it is used only within this round.
      const FT_Bitmap& want = face->glyph->bitmap;
      ASSERT_EQ(want.pixel_mode, FT_PIXEL_MODE_MONO);
      const plat::GlyphBitmap& got = font->Glyph(static_cast<uint8_t>(b));
      // FreeType's advance is in 64ths of a pixel. Adding 32 before the shift rounds it: 650 is
      // 10.16 pixels and (650 + 32) >> 6 gives 10.
      ASSERT_EQ(got.advance, (face->glyph->advance.x + 32) >> 6) << "byte " << b << " height " << height;
      ASSERT_EQ(got.width, static_cast<int>(want.width)) << "byte " << b;
      ASSERT_EQ(got.rows, static_cast<int>(want.rows)) << "byte " << b;
      ASSERT_EQ(got.left, face->glyph->bitmap_left) << "byte " << b;
      // FreeType measures the top upwards from the baseline, the service downwards from the top of
      // the cell: an ascent of 14 and a bitmap_top of 11 make 3.
      ASSERT_EQ(got.top, ascent - face->glyph->bitmap_top) << "byte " << b;
      for (int y = 0; y < got.rows; ++y)
        for (int x = 0; x < got.width; ++x) {
          // Eight pixels share a byte, leftmost in the highest bit: x = 10 is in byte 1 under the
          // mask 0x80 >> 2 = 0x20.
          const bool wantInk = want.buffer[y * want.pitch + x / 8] & (0x80 >> (x % 8));
          // A glyph without bits counts as blank, so the pointer is tested before it is read.
          const bool gotInk = got.bits && (got.bits[y * got.pitch + x / 8] & (0x80 >> (x % 8)));
          ASSERT_EQ(gotInk, wantInk) << "byte " << b << " height " << height << " at " << x << "," << y;
        }
    }
    EXPECT_FALSE(font->Glyph(' ').bits);
  }
  // The face goes first, because closing the library also frees the faces still open in it.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

TEST_F(FreeTypeFontTest, WeightItalicAndDoubleSize) {
  auto regular = service_->CreateFont(Spec("Times New Roman", 24));
  auto bold = service_->CreateFont(Spec("Times New Roman", 24, 700));
  auto italic = service_->CreateFont(Spec("Times New Roman", 24, 400, true));
  ASSERT_TRUE(regular && bold && italic);
  // Separate files show that a real bold face is installed, so the width comparison below has two
  // designs to compare.
  EXPECT_NE(testsupport::InstalledFontFile("Times New Roman", true), testsupport::InstalledFontFile("Times New Roman"));
  const auto* word = reinterpret_cast<const uint8_t*>("Moonlight");
  EXPECT_GT(bold->TextExtent(word, 9).width, regular->TextExtent(word, 9).width);
  // An italic 'I' leans: the middle of its top serif lies right of the middle of its foot.
  EXPECT_NE(testsupport::InstalledFontFile("Times New Roman", false, true), testsupport::InstalledFontFile("Times New Roman"));
  // Gives the mean x of the set pixels in one row, so ink at 3, 4 and 5 yields 4. A row without
  // ink yields 0 instead of dividing by zero.
  const auto middle = [](const plat::GlyphBitmap& g, int row) {
    double sum = 0;
    int count = 0;
    for (int x = 0; x < g.width; ++x)
      if (g.bits[row * g.pitch + x / 8] & (0x80 >> (x % 8))) sum += x, ++count;
    return count ? sum / count : 0.0;
  };
  const plat::GlyphBitmap& upright = regular->Glyph('I');
  const plat::GlyphBitmap& leaning = italic->Glyph('I');
  ASSERT_TRUE(upright.bits && leaning.bits);
  // Row 0 is the top serif and the last row the foot. The lean must exceed 1.5 pixels, more than
  // the one pixel allowed to the upright letter below.
  EXPECT_GT(middle(leaning, 0), middle(leaning, leaning.rows - 1) + 1.5);
  EXPECT_NEAR(middle(upright, 0), middle(upright, upright.rows - 1), 1.0);

  plat::IFont* twice = regular->Doubled();
  ASSERT_TRUE(twice);
  // The doubled font is made once and handed out again. Callers get a plain pointer, so they must
  // not delete it.
  EXPECT_EQ(regular->Doubled(), twice);
  EXPECT_EQ(twice->CellHeight(), 48);
  EXPECT_EQ(twice->Spec().faceName, "Times New Roman");
  // The large size is hinted for itself, so its widths need not be exactly twice the small ones.
  for (uint8_t b : {'a', 'W', ' ', 'i', '.'})
    EXPECT_NEAR(twice->ByteWidth(b), 2 * regular->ByteWidth(b), 2) << b;
}

TEST(TestFontTest, BoxGlyphsFollowTheirRule) {
  plat::test::TestFontService service;
  auto font = service.CreateFont(Spec("Any", 16));
  ASSERT_TRUE(font);
  EXPECT_EQ(font->Ascent(), 12);
  // The advances in these rows agree with 8 + 2 * (byte % 4): 'A' is 65, remainder 1, so 10. The
  // space and 0x7F have a width but no ink.
  const struct {
    uint8_t byte;
    int advance;
    bool ink;
  } cases[] = {{' ', 8, false}, {'A', 10, true}, {'b', 12, true}, {'c', 14, true}, {0x7F, 14, false}, {0xE9, 10, true}};
  for (const auto& c : cases) {
    const plat::GlyphBitmap& g = font->Glyph(c.byte);
    EXPECT_EQ(g.advance, c.advance) << int(c.byte);
    EXPECT_EQ(font->ByteWidth(c.byte), c.advance) << int(c.byte);
    EXPECT_EQ(g.bits != nullptr, c.ink) << int(c.byte);
    // Glyphs without ink have null bits, which the checks below would read.
    if (!c.ink) continue;
    // The box is one pixel narrower than its advance, which leaves a gap between neighbours.
    EXPECT_EQ(g.width, c.advance - 1);
    EXPECT_EQ(g.top, 4);
    // The box fills rows 4 to 10 and so ends above the baseline at 12.
    EXPECT_EQ(g.rows, 7);
    EXPECT_EQ(g.bits[0] & 0x80, 0);   // the missing top-left pixel
    EXPECT_NE(g.bits[0] & 0x40, 0);
  }
  EXPECT_EQ(font->Doubled()->CellHeight(), 32);
  service.refuse = true;
  EXPECT_FALSE(service.CreateFont(Spec("Any", 16)));
  // The two entries are the first font and the refused one. A refusal is recorded as well, while
  // the doubled font is not: it would stand second with height 32.
  ASSERT_EQ(service.Created().size(), 2u);
  EXPECT_EQ(service.Created()[1].height, 16);
}

}  // namespace
