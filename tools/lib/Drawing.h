// Draws pictures from a small readable source (one operation a line) for the demo game and
// tests: sizes, fills, gradients, rectangles, discs, checkers, labels in a small built-in pixel
// font, and the cells of a sheet.
#pragma once
#include <istream>
#include <string>
#include <vector>

#include "tools/lib/PictureEncoders.h"

namespace tool {

struct DrawnPicture {
  Image image;
  std::string kind = "full";  // full, 256g, packed, packed-alpha, png, png-rgb, mask
  std::vector<Cell> cells;
};

// Splits the rest of a source line into its whole numbers and its other words, in order.
void SplitNumbersAndWords(std::istream& in, std::vector<int>* numbers, std::vector<std::string>* words);

// Draws `text` in the built-in 5 x 7 pixel font with its top left at (x, y), each font pixel a
// square of `scale`, glyphs 6 x scale apart; letters are drawn as capitals, and a character the
// font lacks leaves a blank cell.
void DrawText(Image& im, int x, int y, int scale, int r, int g, int b, const std::string& text);

// Runs the source's lines; false with a message naming the line on an error.
bool DrawPicture(const std::string& source, DrawnPicture* out, std::string* error);
// Encodes a drawn picture into the file of its kind.
bool EncodeDrawnPicture(const DrawnPicture& picture, std::vector<uint8_t>* file, std::string* error);

}  // namespace tool
