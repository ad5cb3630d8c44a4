// Text on pages: numbers of script variables as text, the wrapped-text layouts a script may
// give, token text codes and their argument bytes, and text on a caller's surface.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "stage/StageFixture.h"
#include "stage/StageText.h"

namespace {
using stagetest::StageTest;

// Checks number formatting by its exact characters and bytes, then draws text through the stage
// fixture and looks at what each call leaves behind. The formatting tests need only a local
// buffer. The drawing tests make a page first, then judge by the returned rectangle, by a pixel
// copy taken beforehand, or by the stage's text colour, which outlasts the call.
TEST(FormatNumberTest, SignPlacesAndFill) {
  struct Case {
    int32_t value;
    int minDigits, zeroFill;
    const char* text;
  };
  // The sign comes before the fill and takes none of the digit places, so -12 in four places is
  // five characters long. INT32_MIN is listed because its magnitude does not fit in an int32_t.
  const Case cases[] = {
      {-12, 4, 0, "-  12"},
      {-12, 4, 1, "-0012"},
      {0, 0, 0, "0"},
      {7, 3, 1, "007"},
      {12345, 2, 0, "12345"},
      {INT32_MIN, 0, 0, "-2147483648"},
      // Digit places are held to the buffer's room: no overflow however many are asked.
      {5, 200, 1, "000000000000000000000000000005"},
      {5, -3, 0, "5"},
  };
  for (const Case& c : cases) {
    char buffer[kNumberTextBytes];
    FormatNumber(c.value, c.minDigits, c.zeroFill, buffer, false);
    EXPECT_STREQ(buffer, c.text) << c.value << " with " << c.minDigits << " digits, fill " << c.zeroFill;
  }
}

TEST(FormatNumberTest, DoubleByteFormTakesTwoBytesACharacter) {
  char buffer[kNumberTextBytes];
  FormatNumber(-12, 3, 0, buffer, true);
  // Sign, one fill character for the third place, then the digits 1 and 2, two bytes each. The
  // array's closing 0 is compared too, so the terminator is checked.
  const unsigned char expected[] = {0x81, 0x7C, 0x81, 0x40, 0x82, 0x50, 0x82, 0x51, 0};
  EXPECT_EQ(std::memcmp(buffer, expected, sizeof expected), 0);
  FormatNumber(1, 99, 1, buffer, true);
  EXPECT_EQ(std::strlen(buffer), 28u) << "fourteen places at most";
}

TEST_F(StageTest, TextOnASurfaceAnswersItsRectangle) {
  CSurface* page = MakePage(0, 640, 480, [](int, int) { return 0u; });
  plat::Rect r{};
  ASSERT_TRUE(stage->DrawTextOnSurface(page, 10, 10, "abcde", 0, &r, 20, 0xFFFFFF));
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 10);
  // Five characters of 20 pixels each: 10 + 5 x 20 = 110.
  EXPECT_EQ(r.right, 110);
  EXPECT_EQ(r.bottom, 30);
  EXPECT_FALSE(stage->DrawTextOnSurface(nullptr, 0, 0, "x", 0, &r, 20, 0));
}

TEST_F(StageTest, WrappedTextRefusesOnlyLinesThatDoNotFitItsBuffer) {
  const CGameApp app;  // its font slot gives the stage a font
  const std::string text(300, 'w');
  // Rows 18 i to 18 i + 17 hold line i (size 16); which of lines 0-2 show something.
  struct Case {
    int charsPerLine, indentFromLine, indentChars;
    bool drawn[3];
  };
  const Case cases[] = {
      {0, 2, 1, {false, false, false}},
      {256, 2, 1, {false, false, false}},
      {-4, 2, 1, {false, false, false}},
      {255, 2, 1, {true, true, false}},  // 300 bytes fill the first two lines
      // An indent as long as the line leaves the indented lines blank, not the ones before.
      {10, 1, 10, {true, false, false}},
      {10, 2, 10, {true, true, false}},
      {10, 1, 12, {true, false, false}},
      {10, 1, -1, {true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.charsPerLine << " per line, indent " << c.indentChars << " from line "
                                    << c.indentFromLine);
    CSurface* page = MakePage(3, 640, 480, [](int, int) { return 0x123456u; });
    const std::vector<uint8_t> before(page->ColourBits(), page->ColourBits() + static_cast<size_t>(page->Stride()) * page->Height());
    stage->SetTextLayout(c.charsPerLine, c.indentFromLine, c.indentChars, 400, 0);
    stage->DrawWrappedText(3, 0, 0, text.c_str());
    for (int line = 0; line < 3; ++line) {
      const size_t from = static_cast<size_t>(page->Stride()) * 18 * line, bytes = static_cast<size_t>(page->Stride()) * 18;
      const bool changed = std::memcmp(before.data() + from, page->ColourBits() + from, bytes) != 0;
      EXPECT_EQ(changed, c.drawn[line]) << "line " << line;
    }
  }
}

TEST_F(StageTest, TokenTextColourCodesAndShortArguments) {
  MakePage(0, 640, 480, [](int, int) { return 0u; });
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    uint8_t red, green, blue;  // the stage's text colour afterwards
  };
  const std::vector<Case> cases = {
      {"a colour code stays for later text", {0x01, 255, 0, 0, 0xFF, 'a', 0x00, 0x00}, 255, 0, 0},
      {"a colour code cut short by the length is not read", {0x01, 10, 20}, 255, 255, 255},
      {"a number code cut short by the length is not read", {0x0A, 1, 0, 3}, 255, 255, 255},
      {"code 0x80 and a lone lead byte at the end of a run", {0xFF, 0x80, 0x81}, 255, 255, 255},
  };
  for (const Case& c : cases) {
    // The colour persists between calls, so without this reset the first case's red would leak
    // into the later ones, which expect 255 throughout.
    stage->textColour[0] = stage->textColour[1] = stage->textColour[2] = 255;
    // The bytes on the heap with nothing after them, so that a read past the end is caught.
    std::vector<uint8_t> bytes = c.bytes;
    stage->DrawTokenText(0, 10, 10, bytes.data(), static_cast<int>(bytes.size()));
    // The colour code's arguments run red, green, blue, while textColour holds blue first, so red
    // is at index 2.
    EXPECT_EQ(stage->textColour[2], c.red) << c.what;
    EXPECT_EQ(stage->textColour[1], c.green) << c.what;
    EXPECT_EQ(stage->textColour[0], c.blue) << c.what;
  }
}

}  // namespace
