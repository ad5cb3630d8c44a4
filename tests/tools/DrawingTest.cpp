// The drawing source's labels: glyphs of the built-in pixel font at a scale, and bad lines.
#include <gtest/gtest.h>

#include <string>

#include "tools/lib/Drawing.h"

namespace {

// Whether the pixel at (x, y) is the label's colour.
bool Ink(tool::DrawnPicture& p, int x, int y) {
  const uint8_t* px = p.image.At(x, y);
  return px[0] == 200 && px[1] == 100 && px[2] == 50 && px[3] == 255;
}

TEST(DrawingTest, LabelsDrawTheFontsGlyphsAtTheirScale) {
  tool::DrawnPicture p;
  std::string error;
  // "I": a bar of three on the top and bottom rows, the stem in the middle column; "i" is drawn
  // as the capital; each font pixel is 2 x 2 here.
  ASSERT_TRUE(tool::DrawPicture("size 40 20\ntext 2 3 2 200 100 50 I i\n", &p, &error)) << error;
  struct Case {
    int fx, fy;  // font pixel of the first glyph
    bool ink;
  };
  for (const Case& c : {Case{1, 0, true}, {2, 0, true}, {3, 0, true}, {0, 0, false}, {4, 0, false}, {2, 3, true},
                        {1, 3, false}, {3, 3, false}, {1, 6, true}}) {
    for (int glyph : {0, 2}) {  // "I", the space, "i"
      const int x = 2 + 12 * glyph + 2 * c.fx, y = 3 + 2 * c.fy;
      for (int d = 0; d < 4; ++d)
        EXPECT_EQ(Ink(p, x + d % 2, y + d / 2), c.ink) << "glyph " << glyph << " font pixel " << c.fx << "," << c.fy;
    }
  }
  EXPECT_FALSE(Ink(p, 2 + 12 + 4, 3 + 6)) << "the space between the words is blank";
}

TEST(DrawingTest, BadLabelLinesAreRefused) {
  for (const char* source : {"text 1 1 1 255 255 255 A\n", "size 8 8\ntext 1 1 0 255 255 255 A\n",
                             "size 8 8\ntext 1 1 17 255 255 255 A\n", "size 8 8\ntext 1 1\n"}) {
    tool::DrawnPicture p;
    std::string error;
    EXPECT_FALSE(tool::DrawPicture(source, &p, &error)) << source;
  }
}

}  // namespace
