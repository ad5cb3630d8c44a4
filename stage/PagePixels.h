// Row access to page surfaces for the stage's own pixel loops.
#pragma once
#include <cstdint>
#include <cstring>

#include "resource/Surface.h"

namespace stagepx {

struct Size {
  int width = 0;
  int height = 0;
};

inline Size SizeOf(const CSurface& s) { return Size{s.Width(), s.Height()}; }

// Bytes per row of the colour plane: 8-bit rows are padded to 4 bytes.
inline int StrideOf(const CSurface& s) { return s.Stride(); }

// The palette as 256 x (blue, green, red, 0) bytes; null for a surface without a colour plane.
inline const uint8_t* PaletteOf(const CSurface& s) {
  static_assert(sizeof(PaletteEntry) == 4, "palette entries are 4 bytes");
  return s.Palette() ? &s.Palette()->blue : nullptr;
}

inline int BytesPerPixel(const CSurface& s) { return s.bitDepth == 8 ? 1 : 4; }

inline const uint8_t* PixelAt(const CSurface& s, int x, int y) {
  return s.ColourBits() + static_cast<ptrdiff_t>(y) * StrideOf(s) + static_cast<ptrdiff_t>(x) * BytesPerPixel(s);
}
inline uint8_t* PixelAt(CSurface& s, int x, int y) {
  return s.ColourBits() + static_cast<ptrdiff_t>(y) * StrideOf(s) + static_cast<ptrdiff_t>(x) * BytesPerPixel(s);
}

// Writes `count` pixels of a source row (8-bit through its palette, or 32-bit) as 32-bit pixels.
inline void CopyRun(uint8_t* dest, const uint8_t* source, int count, int sourceBpp, const uint8_t* palette) {
  if (count <= 0) return;
  if (sourceBpp == 4) {
    std::memcpy(dest, source, static_cast<size_t>(count) * 4);
    return;
  }
  for (int i = 0; i < count; ++i) std::memcpy(dest + i * 4, palette + source[i] * 4, 4);
}

// Copies the colour plane of `source`'s rectangle to `point` of a 32-bit destination, clipped
// to both (an 8-bit source through its palette); the masks are left alone. The destination
// rectangle written, empty when nothing was.
inline plat::Rect CopyColourRect(CSurface& dest, plat::Point point, const CSurface& source, plat::Rect rect) {
  if (dest.bitDepth != 32 || !dest.ColourBits() || !source.ColourBits()) return plat::Rect{};
  dest.ClipRects(point, source, rect);
  if (rect.Width() <= 0 || rect.Height() <= 0) return plat::Rect{};
  const int bpp = BytesPerPixel(source);
  for (int row = 0; row < rect.Height(); ++row)
    CopyRun(PixelAt(dest, point.x, point.y + row), PixelAt(source, rect.left, rect.top + row), rect.Width(), bpp,
            PaletteOf(source));
  return plat::Rect{point.x, point.y, point.x + rect.Width(), point.y + rect.Height()};
}

inline void CopyPixel(uint8_t* dest, const uint8_t* source, int sourceBpp, const uint8_t* palette) {
  if (sourceBpp == 4) std::memcpy(dest, source, 4);
  else std::memcpy(dest, palette + *source * 4, 4);
}

}  // namespace stagepx
