// Text on surfaces: the advance rules of the four languages, plain and shadowed text, text
// smoothed by drawing at double size and averaging, and text smoothed into an alpha plane.
// Glyphs are the platform font's monochrome pictures; every character is one byte of code
// page 1252 (the walk asks the code-page utilities for anything from 0x80 up).
#include <algorithm>
#include <new>
#include <vector>

#include "core/ByteUtils.h"
#include "core/GameSettings.h"
#include "platform/Font.h"
#include "resource/Surface.h"

namespace {

struct Ink {
  uint8_t blue, green, red;
};

Ink InkOf(uint32_t colour) {
  return Ink{static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour)};
}

uint32_t Pack(uint8_t red, uint8_t green, uint8_t blue) {
  return uint32_t{red} | uint32_t{green} << 8 | uint32_t{blue} << 16;
}

// Byte length of the character at p: one below 0x80, else as the code-page utilities say.
int CharLength(const unsigned char* p) { return *p < 0x80 ? 1 : GetCharByteLength(p); }

// Calls f(x, y) for every ink pixel of a glyph whose bitmap origin is (ox, oy), clipped to
// [0, width) x [0, height).
template <class F>
void ForEachInk(const plat::GlyphBitmap& g, int ox, int oy, int width, int height, F&& f) {
  if (!g.bits) return;
  const int x0 = ox + g.left;
  const int y0 = oy + g.top;
  for (int j = 0; j < g.rows; ++j) {
    const int y = y0 + j;
    if (y < 0 || y >= height) continue;
    const uint8_t* row = g.bits + static_cast<size_t>(j) * g.pitch;
    for (int i = 0; i < g.width; ++i) {
      if (!(row[i >> 3] & (0x80 >> (i & 7)))) continue;
      const int x = x0 + i;
      if (x >= 0 && x < width) f(x, y);
    }
  }
}

// Where text goes: the colour plane in a colour, or the mask plane transparent or opaque.
struct Target {
  bool mask = false;
  Ink ink{};
  bool transparent = false;  // the mask's ink
};

void PutPixel(CSurface& s, const Target& t, int x, int y) {
  if (t.mask) {
    s.SetMaskBit(x, y, t.transparent);
    return;
  }
  uint8_t* p = s.ColourRow(y) + static_cast<ptrdiff_t>(x) * 4;
  p[0] = t.ink.blue;
  p[1] = t.ink.green;
  p[2] = t.ink.red;
}

// The bytes of one character in their glyphs, side by side from pen x.
void PlainCharOut(CSurface& s, const Target& t, plat::IFont* font, int x, int y, const unsigned char* ch, int n) {
  const int w = s.Width(), h = s.Height();
  for (int i = 0; i < n; ++i) {
    const plat::GlyphBitmap& g = font->Glyph(ch[i]);
    ForEachInk(g, x, y, w, h, [&](int px, int py) { PutPixel(s, t, px, py); });
    x += g.advance;
  }
}

// One character drawn at double size over its area magnified and averaged back: the area is
// the character's extent raised to multiples of 4; each pixel becomes the mean of its four
// sub-pixels, so pixels the text leaves untouched keep their value. In a mask the mean is
// taken to the nearer of black and white. -1 when the double-size font cannot be made.
int SmoothTextOut(CSurface& s, const Target& t, plat::IFont* font, int x, int y, const unsigned char* ch, int n) {
  plat::IFont* twice = font->Doubled();
  if (!twice) return -1;
  const plat::TextSize extent = font->TextExtent(ch, n);
  const int areaW = (extent.width + 3) / 4 * 4;
  const int areaH = (extent.height + 3) / 4 * 4;
  // Only the columns c0..c1 and rows r0..r1 of the area lie on the surface.
  const int64_t w = s.Width(), h = s.Height();
  const int c0 = static_cast<int>(std::max<int64_t>(0, -int64_t{x}));
  const int c1 = static_cast<int>(std::min<int64_t>(areaW, w - x));
  const int r0 = static_cast<int>(std::max<int64_t>(0, -int64_t{y}));
  const int r1 = static_cast<int>(std::min<int64_t>(areaH, h - y));
  if (c0 >= c1 || r0 >= r1) return 0;
  const int subW = 2 * (c1 - c0), subH = 2 * (r1 - r0);
  std::vector<uint8_t> sub;  // the visible part at double size, 1 where the text inks
  try {
    sub.assign(static_cast<size_t>(subW) * subH, 0);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  int pen = -2 * c0;
  for (int i = 0; i < n; ++i) {
    const plat::GlyphBitmap& g = twice->Glyph(ch[i]);
    ForEachInk(g, pen, -2 * r0, subW, subH, [&](int px, int py) { sub[static_cast<size_t>(py) * subW + px] = 1; });
    pen += g.advance;
  }
  for (int r = 0; r < r1 - r0; ++r) {
    const int dy = y + r0 + r;
    const uint8_t* top = &sub[static_cast<size_t>(2 * r) * subW];
    const uint8_t* bottom = top + subW;
    for (int c = 0; c < c1 - c0; ++c) {
      const int k = top[2 * c] + top[2 * c + 1] + bottom[2 * c] + bottom[2 * c + 1];
      if (!k) continue;
      const int dx = x + c0 + c;
      if (t.mask) {
        const int inkValue = t.transparent ? 255 : 0;
        const int oldValue = s.MaskBit(dx, dy) ? 255 : 0;
        s.SetMaskBit(dx, dy, (k * inkValue + (4 - k) * oldValue) / 4 >= 128);
        continue;
      }
      uint8_t* p = s.ColourRow(dy) + static_cast<ptrdiff_t>(dx) * 4;
      p[0] = static_cast<uint8_t>((k * t.ink.blue + (4 - k) * p[0]) / 4);
      p[1] = static_cast<uint8_t>((k * t.ink.green + (4 - k) * p[1]) / 4);
      p[2] = static_cast<uint8_t>((k * t.ink.red + (4 - k) * p[2]) / 4);
    }
  }
  return 0;
}

// For each byte value, the number of set bits (0-2) in each of its four bit pairs, the
// leftmost pair in the lowest byte: adding the entries of two rows gives the 2 x 2 coverage
// of four pixels at once.
struct PairCounts {
  uint32_t of[256];
  constexpr PairCounts() : of() {
    for (int b = 0; b < 256; ++b) {
      uint32_t v = 0;
      for (int pair = 0; pair < 4; ++pair) {
        const int bits = (b >> (6 - 2 * pair)) & 3;
        v |= static_cast<uint32_t>((bits & 1) + (bits >> 1)) << (8 * pair);
      }
      of[b] = v;
    }
  }
};
constexpr PairCounts kPairCounts;
constexpr uint8_t kCoverageAlpha[5] = {0, 128, 170, 212, 255};

// ORs `count` bits of `src` (from its first bit) into `dst` from bit `offset` on, keeping to
// the `dstBits` bits of the row. `dst` has a spare byte past its last bit.
void OrBits(uint8_t* dst, int dstBits, const uint8_t* src, int count, int offset) {
  const int first = offset < 0 ? -offset : 0;
  const int end = count < dstBits - offset ? count : dstBits - offset;
  if (first >= end) return;
  if (first == 0) {
    const int shift = offset & 7;
    uint8_t* d = dst + (offset >> 3);
    const int bytes = (end + 7) / 8;
    for (int k = 0; k < bytes; ++k) {
      uint8_t v = src[k];
      if (k == bytes - 1 && (end & 7)) v &= static_cast<uint8_t>(0xFF00 >> (end & 7));
      d[k] |= static_cast<uint8_t>(v >> shift);
      if (shift) d[k + 1] |= static_cast<uint8_t>(v << (8 - shift));
    }
    return;
  }
  for (int i = first; i < end; ++i)
    if (src[i >> 3] & (0x80 >> (i & 7))) dst[(offset + i) >> 3] |= static_cast<uint8_t>(0x80 >> ((offset + i) & 7));
}

// Which planes plain and smoothed text go into, and in what ink: the colour plane of a 32-bit
// surface given a font, and its mask (opaque ink, or transparent for black text) unless the
// surface has alpha.
struct Planes {
  Planes(const CSurface& s, const plat::IFont* font, uint32_t colour)
      : drawColour(font && s.bitDepth == 32),
        drawMask(drawColour && !s.hasAlpha && s.HasMask()),
        ink{false, InkOf(colour), false},
        maskInk{true, {}, colour == 0} {}
  bool drawColour;
  bool drawMask;
  Target ink;
  Target maskInk;
};

// Walks the characters of a text from pen x: draw(pen x, character, byte count) for each, the
// pen moving by its advance + spacing. Returns the sum of those; the code page is put back.
template <class Draw>
int WalkText(const char* text, plat::IFont* font, int size, int spacing, int x, Draw&& draw) {
  if (!text) return 0;
  int total = 0;
  for (auto* p = reinterpret_cast<const unsigned char*>(text); *p;) {
    const int n = CharLength(p);
    const int advance = GetCharAdvance(font, p, n, size);
    draw(x, p, n);
    x += advance + spacing;
    total += advance + spacing;
    p += n;
  }
  RestoreCodePage();
  return total;
}

}  // namespace

int GetCharAdvance(plat::IFont* font, const unsigned char* character, int n, int size) {
  switch (languageIndex) {
    case 0:
    case 2:
    case 3: return n * size / 2 + 1;
    case 1:
      if (fixedPitchText) return n * size / 2;
      return (font ? font->TextExtent(character, static_cast<size_t>(n)).width : 0) + 1;
    default: return 0;
  }
}

int MeasureTextRun(plat::IFont* font, const unsigned char* character, int n, int size) {
  if (languageIndex != 1 || fixedPitchText) return GetCharAdvance(font, character, n, size);
  int width = 0;
  for (int i = 0; i < n; ++i) width += (font ? font->ByteWidth(character[i]) : 0) + 1;
  return width;
}

int CSurface::MeasureText(const char* text, plat::IFont* font, int size, int spacing) const {
  return WalkText(text, font, size, spacing, 0, [](int, const unsigned char*, int) {});
}

int CSurface::DrawText(int x, int y, uint32_t colour, plat::IFont* font, int size, const char* text, uint8_t smooth,
                       int spacing) {
  const Planes planes(*this, font, colour);
  return WalkText(text, font, size, spacing, x, [&](int penX, const unsigned char* p, int n) {
    if (!planes.drawColour) return;
    if (smooth) {
      SmoothTextOut(*this, planes.ink, font, penX, y, p, n);
      if (planes.drawMask) SmoothTextOut(*this, planes.maskInk, font, penX, y, p, n);
    } else {
      PlainCharOut(*this, planes.ink, font, penX, y, p, n);
      if (planes.drawMask) PlainCharOut(*this, planes.maskInk, font, penX, y, p, n);
    }
  });
}

int CSurface::DrawTextRGB(int x, int y, uint8_t red, uint8_t green, uint8_t blue, plat::IFont* font, int size,
                          const char* text, uint8_t smooth, int spacing) {
  return DrawText(x, y, Pack(red, green, blue), font, size, text, smooth, spacing);
}

int CSurface::DrawTextNoSpacing(int x, int y, uint32_t colour, plat::IFont* font, int size, const char* text,
                                uint8_t smooth) {
  return DrawText(x, y, colour, font, size, text, smooth, 0);
}

int CSurface::DrawTextNoSpacingRGB(int x, int y, uint8_t red, uint8_t green, uint8_t blue, plat::IFont* font,
                                   int size, const char* text, uint8_t smooth) {
  return DrawText(x, y, Pack(red, green, blue), font, size, text, smooth, 0);
}

int CSurface::DrawTextShadow(int x, int y, uint32_t colour, uint32_t shadowColour, plat::IFont* font, int size,
                             const char* text, uint8_t withShadow) {
  // The mask takes the text's ink for the shadow too.
  const Planes planes(*this, font, colour);
  const Target shadowInk{false, InkOf(shadowColour), false};
  return WalkText(text, font, size, 0, x, [&](int penX, const unsigned char* p, int n) {
    if (!planes.drawColour) return;
    if (withShadow) {
      PlainCharOut(*this, shadowInk, font, penX + 2, y + 1, p, n);
      if (planes.drawMask) PlainCharOut(*this, planes.maskInk, font, penX + 2, y + 1, p, n);
    }
    PlainCharOut(*this, planes.ink, font, penX, y, p, n);
    if (planes.drawMask) PlainCharOut(*this, planes.maskInk, font, penX, y, p, n);
  });
}

int CSurface::DrawTextSmooth(int x, int y, uint32_t colour, uint32_t shadowColour, plat::IFont* font, int size,
                             const char* text, uint8_t withShadow) {
  if (!text || bitDepth != 32 || !AlphaPlane() || !font) return 0;
  plat::IFont* twice = font->Doubled();
  if (!twice) return 0;
  const int w = Width(), h = Height();

  // Lay the glyphs out at double size: each character at (2x, 2y), x moving by the run's
  // single-size width; the ink's bounds limit the work to the pixels the text can touch.
  struct Placed {
    const plat::GlyphBitmap* glyph;
    int x, y;  // the bitmap's top-left at double size
  };
  thread_local std::vector<Placed> placed;
  placed.clear();
  int inkLeft = 2 * w, inkTop = 2 * h, inkRight = 0, inkBottom = 0;
  int total = 0;
  for (auto* p = reinterpret_cast<const unsigned char*>(text); *p;) {
    const int n = CharLength(p);
    int pen = 2 * x;
    for (int i = 0; i < n; ++i) {
      const plat::GlyphBitmap& g = twice->Glyph(p[i]);
      if (g.bits) {
        const Placed at{&g, pen + g.left, 2 * y + g.top};
        placed.push_back(at);
        inkLeft = std::min(inkLeft, at.x);
        inkTop = std::min(inkTop, at.y);
        inkRight = std::max(inkRight, at.x + g.width);
        inkBottom = std::max(inkBottom, at.y + g.rows);
      }
      pen += g.advance;
    }
    const int advance = MeasureTextRun(font, p, n, size);
    x += advance;
    total += advance;
    p += n;
  }
  RestoreCodePage();

  // Pixels (c, r) with c in [c0, c1), r in [r0, r1); the bottom row is never written.
  const int c0 = std::max(0, inkLeft) / 2;
  const int c1 = std::min(w, (std::min(inkRight, 2 * w) + 1) / 2);
  const int r0 = std::max(0, inkTop) / 2;
  const int r1 = std::min(h - 1, (std::min(inkBottom, 2 * h) + 1) / 2);
  if (c0 >= c1 || r0 >= r1) return total;

  // The 1-bit picture of those pixels at double size: four pixels a byte, one spare byte.
  const int pitch = (c1 - c0 + 3) / 4 + 1;
  const int bitsWide = 2 * (c1 - c0);
  const int rows = 2 * (r1 - r0);
  thread_local std::vector<uint8_t> bits;
  try {
    bits.assign(static_cast<size_t>(pitch) * rows, 0);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  for (const Placed& at : placed) {
    const plat::GlyphBitmap& g = *at.glyph;
    for (int j = 0; j < g.rows; ++j) {
      const int row = at.y + j - 2 * r0;
      if (row < 0 || row >= rows) continue;
      OrBits(&bits[static_cast<size_t>(row) * pitch], bitsWide, g.bits + static_cast<size_t>(j) * g.pitch, g.width,
             at.x - 2 * c0);
    }
  }

  // Coverage to alpha, rows top to bottom, so text processed later covers an earlier shadow.
  const Ink ink = InkOf(colour);
  const Ink shade = InkOf(shadowColour);
  for (int r = r0; r < r1; ++r) {
    const uint8_t* upper = &bits[static_cast<size_t>(2 * (r - r0)) * pitch];
    const uint8_t* lower = upper + pitch;
    uint8_t* colourRow = ColourRow(r);
    uint8_t* alphaRow = AlphaRow(r);
    for (int k = 0; k < pitch; ++k) {
      if (!(upper[k] | lower[k])) continue;
      const uint32_t counts = kPairCounts.of[upper[k]] + kPairCounts.of[lower[k]];
      for (int i = 0; i < 4; ++i) {
        const int cover = (counts >> (8 * i)) & 0xFF;
        const int c = c0 + 4 * k + i;
        if (!cover || c >= c1) continue;
        uint8_t* px = colourRow + static_cast<ptrdiff_t>(c) * 4;
        px[0] = ink.blue;
        px[1] = ink.green;
        px[2] = ink.red;
        alphaRow[c] = kCoverageAlpha[cover];
        if (withShadow && r + 2 < h && c + 2 < w) {
          uint8_t* sp = ColourRow(r + 2) + static_cast<ptrdiff_t>(c + 2) * 4;
          sp[0] = shade.blue;
          sp[1] = shade.green;
          sp[2] = shade.red;
          AlphaRow(r + 2)[c + 2] = 128;
        }
      }
    }
  }
  return total;
}
