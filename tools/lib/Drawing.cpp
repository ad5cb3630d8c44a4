// The drawing source of demo pictures.
#include "tools/lib/Drawing.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace tool {
namespace {

// Turns a text source into an RGBA picture and hands it to the encoder that its kind names.
// DrawPicture reads the source a line at a time, keeps the canvas, kind and cells in the
// DrawnPicture, and stops at the first bad line with what was drawn so far left in place. A size
// line has to come before the drawing operations, since it allocates the canvas they write to.
// Shapes and text reach the pixels through Blend, which drops points outside the canvas, so their
// coordinates may lie partly or wholly off the picture. EncodeDrawnPicture is the separate last
// step.
void Blend(Image& im, int x, int y, int r, int g, int b, int a) {
  if (x < 0 || y < 0 || x >= im.width || y >= im.height) return;
  uint8_t* p = im.At(x, y);
  if (a >= 255) {
    p[0] = static_cast<uint8_t>(r);
    p[1] = static_cast<uint8_t>(g);
    p[2] = static_cast<uint8_t>(b);
    p[3] = 255;
    return;
  }
  // Weighted mix of new and old colour: 200 at alpha 128 over 100 gives (200 * 128 + 100 * 127) /
  // 255 = 150. The pixel's alpha becomes the larger of the two, so drawing never makes a pixel
  // more transparent.
  p[0] = static_cast<uint8_t>((r * a + p[0] * (255 - a)) / 255);
  p[1] = static_cast<uint8_t>((g * a + p[1] * (255 - a)) / 255);
  p[2] = static_cast<uint8_t>((b * a + p[2] * (255 - a)) / 255);
  p[3] = static_cast<uint8_t>(std::max<int>(p[3], a));
}

// Labels in a built-in 5 x 7 pixel font: each glyph is seven rows of five bits, high bit left.
struct Glyph {
  char c;
  uint8_t rows[7];
};
constexpr Glyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}}, {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}}, {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}},
};

}  // namespace

void DrawText(Image& im, int x, int y, int scale, int r, int g, int b, const std::string& text) {
  for (char ch : text) {
    // The cast to unsigned char comes first because toupper is undefined for negative values,
    // which a plain char above 127 can have.
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (const Glyph& glyph : kGlyphs) {
      if (glyph.c != c) continue;
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col) {
          if (!(glyph.rows[row] & (0x10 >> col))) continue;
          for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx) Blend(im, x + col * scale + dx, y + row * scale + dy, r, g, b, 255);
        }
    }
    // The step stands outside the glyph search, so a character without a glyph still moves the
    // pen. Five columns are drawn and the sixth is the gap: at scale 2 the next letter starts 12
    // pixels on.
    x += 6 * scale;
  }
}

void SplitNumbersAndWords(std::istream& in, std::vector<int>* numbers, std::vector<std::string>* words) {
  for (std::string word; in >> word;) {
    try {
      size_t used = 0;
      const int n = std::stoi(word, &used);
      // stoi stops at the first character it can't use, so "12px" gives 12 with used = 2; the
      // throw sends it to the handler below as a word. Numbers too large for int end up there too,
      // and then fail the operation's count check.
      if (used != word.size()) throw std::invalid_argument(word);
      numbers->push_back(n);
    } catch (const std::exception&) {
      words->push_back(word);
    }
  }
}

bool DrawPicture(const std::string& source, DrawnPicture* out, std::string* error) {
  std::istringstream lines(source);
  std::string line;
  int number = 0;
  Image& im = out->image;
  auto fail = [&](const std::string& what) {
    if (error) *error = "line " + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(lines, line)) {
    // Counted before blank and comment lines are skipped, so the number in an error message
    // matches the source.
    ++number;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream in(line);
    std::string op;
    if (!(in >> op)) continue;
    // Handled before the split into numbers and words, because a label may hold numbers of its
    // own: "LEVEL 2" must keep its 2 in place.
    if (op == "text") {
      // text X Y SCALE R G B WORDS: the rest of the line, one space between the words.
      int x = 0, y = 0, scale = 0, r = 0, g = 0, b = 0;
      if (!(in >> x >> y >> scale >> r >> g >> b) || scale < 1 || scale > 16) return fail("text X Y SCALE R G B TEXT");
      if (im.width == 0) return fail("size must come first");
      std::string text, word;
      while (in >> word) text += (text.empty() ? "" : " ") + word;
      DrawText(im, x, y, scale, r, g, b, text);
      continue;
    }
    std::vector<int> v;
    std::vector<std::string> words;
    SplitNumbersAndWords(in, &v, &words);
    if (op == "size") {
      if (v.size() != 2 || v[0] < 1 || v[1] < 1 || v[0] > 4096 || v[1] > 4096) return fail("size W H");
      im.width = v[0];
      im.height = v[1];
      // Clears the canvas to transparent black, so a second size line discards what was drawn but
      // keeps the kind and the cells.
      im.rgba.assign(static_cast<size_t>(v[0]) * v[1] * 4, 0);
      continue;
    }
    if (op == "kind") {
      if (words.size() != 1) return fail("kind NAME");
      // The name isn't checked here; an unknown kind fails later, in EncodeDrawnPicture.
      out->kind = words[0];
      continue;
    }
    if (op == "cell") {
      if (v.size() != 6) return fail("cell DX DY SX SY W H");
      out->cells.push_back({int16_t(v[0]), int16_t(v[1]), int16_t(v[2]), int16_t(v[3]), int16_t(v[4]), int16_t(v[5])});
      continue;
    }
    // Checked after size, kind and cell, which need no canvas; the operations below do.
    if (im.width == 0) return fail("size must come first");
    if (op == "fill") {
      if (v.size() < 3) return fail("fill R G B [A]");
      const int a = v.size() > 3 ? v[3] : 255;
      // Writes the pixels directly instead of blending, so an alpha below 255 replaces what is
      // there and a fill can make the canvas transparent again.
      for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x) {
          uint8_t* p = im.At(x, y);
          p[0] = uint8_t(v[0]), p[1] = uint8_t(v[1]), p[2] = uint8_t(v[2]), p[3] = uint8_t(a);
        }
    } else if (op == "rect") {
      if (v.size() < 7) return fail("rect L T R B R G B [A]");
      // Right and bottom are exclusive: L 2, R 5 covers columns 2, 3 and 4.
      for (int y = v[1]; y < v[3]; ++y)
        for (int x = v[0]; x < v[2]; ++x) Blend(im, x, y, v[4], v[5], v[6], v.size() > 7 ? v[7] : 255);
    } else if (op == "circle") {
      if (v.size() < 6) return fail("circle CX CY RADIUS R G B [A]");
      // Both ends are included, so a disc is 2 * RADIUS + 1 pixels across and radius 0 draws one
      // pixel.
      for (int y = v[1] - v[2]; y <= v[1] + v[2]; ++y)
        for (int x = v[0] - v[2]; x <= v[0] + v[2]; ++x) {
          const int dx = x - v[0], dy = y - v[1];
          if (dx * dx + dy * dy <= v[2] * v[2]) Blend(im, x, y, v[3], v[4], v[5], v.size() > 6 ? v[6] : 255);
        }
    } else if (op == "gradient") {
      if (v.size() != 10 || words.size() != 1) return fail("gradient L T R B R0 G0 B0 R1 G1 B1 horizontal|vertical");
      const bool vertical = words[0] == "vertical";
      // The span is one less than the length so that the last pixel gets exactly the second
      // colour: from 0 to 100 over 5 pixels the steps are 0, 25, 50, 75, 100. At least 1, or a
      // gradient one pixel long would divide by zero.
      const int span = std::max(1, vertical ? v[3] - v[1] - 1 : v[2] - v[0] - 1);
      for (int y = v[1]; y < v[3]; ++y)
        for (int x = v[0]; x < v[2]; ++x) {
          const int t = vertical ? y - v[1] : x - v[0];
          Blend(im, x, y, v[4] + (v[7] - v[4]) * t / span, v[5] + (v[8] - v[5]) * t / span,
                v[6] + (v[9] - v[6]) * t / span, 255);
        }
    } else if (op == "checker") {
      if (v.size() != 11 || v[4] < 1) return fail("checker L T R B SIZE R G B R G B");
      for (int y = v[1]; y < v[3]; ++y)
        for (int x = v[0]; x < v[2]; ++x) {
          // Squares are counted from the rectangle's own corner, which gets the first colour. With
          // SIZE 8 and the corner at 0, 0, pixel (9, 3) is in square 1 + 0, odd, and gets the
          // second.
          const bool odd = (((x - v[0]) / v[4]) + ((y - v[1]) / v[4])) & 1;
          Blend(im, x, y, odd ? v[8] : v[5], odd ? v[9] : v[6], odd ? v[10] : v[7], 255);
        }
    } else {
      return fail("unknown operation '" + op + "'");
    }
  }
  if (im.width == 0) return fail("no size given");
  return true;
}

// Only the packed and PNG kinds carry the cells; the other encoders aren't given them. An unknown
// kind leaves `file` as it was.
bool EncodeDrawnPicture(const DrawnPicture& p, std::vector<uint8_t>* file, std::string* error) {
  if (p.kind == "full") return EncodeFull(p.image, file, error);
  if (p.kind == "256g") return Encode256G(p.image, file, error);
  if (p.kind == "packed" || p.kind == "packed-alpha") return EncodePacked(p.image, p.kind == "packed-alpha", p.cells, file, error);
  if (p.kind == "png" || p.kind == "png-rgb") {
    *file = WrapPng(WritePng(p.image, p.kind == "png"), kDefaultWrapKey, p.cells);
    return true;
  }
  if (p.kind == "mask") {
    *file = EncodeMask(p.image);
    return true;
  }
  if (error) *error = "unknown picture kind '" + p.kind + "'";
  return false;
}

}  // namespace tool
