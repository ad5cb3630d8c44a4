// Fonts: the code page 1252 table, the FreeType back end on the installed faces (found
// through fontconfig) and the test back end's box font.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/Cp1252.h"
#include "platform/Font.h"
#include "platform/freetype/FreeTypeFonts.h"
#include "platform/test/TestFont.h"

namespace {

plat::FontSpec Spec(const char* face, int height, int weight = 400, bool italic = false) {
  plat::FontSpec spec;
  spec.faceName = face;
  spec.height = height;
  spec.weight = weight;
  spec.italic = italic;
  return spec;
}

TEST(FontTest, Cp1252TableAgreesWithTheSystemConverter) {
  iconv_t cd = iconv_open("UTF-32LE", "CP1252");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  int undefined = 0;
  for (int b = 0; b < 256; ++b) {
    char in[1] = {static_cast<char>(b)};
    uint32_t out = 0;
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(&out);
    size_t inLeft = 1, outLeft = 4;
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
  EXPECT_LE(undefined, 5);
}

class FreeTypeFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    service_ = plat::freetype::CreateFreeTypeFontService();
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
    const char* text = "Hello, world. \xE9t\xE9";
    const size_t n = std::strlen(text);
    int sum = 0;
    for (size_t i = 0; i < n; ++i) sum += font->ByteWidth(static_cast<uint8_t>(text[i]));
    const plat::TextSize extent = font->TextExtent(reinterpret_cast<const uint8_t*>(text), n);
    EXPECT_EQ(extent.width, sum) << height;
    EXPECT_EQ(extent.height, height);
    EXPECT_GT(sum, 0);
  }
  EXPECT_FALSE(service_->CreateFont(Spec("Times New Roman", 0)));
}

}  // namespace
