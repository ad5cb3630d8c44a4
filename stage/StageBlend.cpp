// Blended copies: a page rectangle mixed into another page with a constant opacity.
#include <algorithm>
#include <cstring>

#include "resource/Surface.h"
#include "stage/PagePixels.h"
#include "stage/PixelLoops.h"
#include "stage/Stage.h"

// Mixes a clipped rectangle of one 32-bit page into another at a constant opacity. Both public
// copies pass through one routine, which clips first, picks opaque, bit-mask or alpha-plane
// mixing, blends row by row and finally repaints the changed area if the destination is on
// display. Missing pages and other bit depths leave everything untouched.
void CStage::BlendCopy(int sourcePage, int x, int y, int width, int height, int destPage, int dx, int dy,
                       int alpha) {
  BlendCommon(sourcePage, x, y, width, height, destPage, dx, dy, alpha, false);
}

void CStage::BlendCopyTransparent(int sourcePage, int x, int y, int width, int height, int destPage, int dx,
                                  int dy, int alpha) {
  BlendCommon(sourcePage, x, y, width, height, destPage, dx, dy, alpha, true);
}

void CStage::BlendCommon(int sourcePage, int x, int y, int width, int height, int destPage, int dx, int dy,
                         int alpha, bool transparent) {
  CSurface* src = GetPage(sourcePage);
  CSurface* dst = GetPage(destPage);
  if (!src || !dst || src->bitDepth != 32 || dst->bitDepth != 32) return;
  plat::Point point{dx, dy};
  plat::Rect rect = RectOf(x, y, width, height);
  // Clipping may change both the point and the rectangle, so the size is read only afterwards.
  dst->ClipRects(point, *src, rect);
  const int w = rect.Width(), h = rect.Height();
  if (w <= 0 || h <= 0) return;
  // Only the low byte counts: 256 acts as 0 and -1 as 255.
  const uint32_t a = static_cast<uint32_t>(alpha) & 0xFF;
  const stagepx::Size srcSize = stagepx::SizeOf(*src);
  // The bit mask takes precedence over an alpha plane; a transparent copy from a source with
  // neither draws nothing.
  const bool masked = transparent && src->MaskBits() != nullptr;
  const bool alphaPlane = transparent && !masked && src->AlphaPlane() != nullptr;
  if (transparent && !masked && !alphaPlane) return;

  // A source on the destination page is read from a copy, so rows already mixed are never
  // read again where the rectangles overlap.
  std::vector<uint8_t> snapshot;
  const uint8_t* srcBase = stagepx::PixelAt(*src, rect.left, rect.top);
  int srcStride = srcSize.width * 4;
  if (src == dst) {
    snapshot.resize(static_cast<size_t>(w) * h * 4);
    for (int row = 0; row < h; ++row)
      std::memcpy(&snapshot[static_cast<size_t>(row) * w * 4], srcBase + static_cast<ptrdiff_t>(row) * srcStride,
                  static_cast<size_t>(w) * 4);
    srcBase = snapshot.data();
    srcStride = w * 4;
  }
  // Mask rows hold one bit per pixel, padded to 4 bytes: a width of 33 gives 8 bytes.
  const int maskStride = ((srcSize.width - 1) / 32) * 4 + 4;
  uint8_t gain[256];
  // Scales each plane value by the opacity once, e.g. value 128 at alpha 128 gives 64.
  for (int i = 0; i < 256; ++i) gain[i] = static_cast<uint8_t>(i * a / 255);

  for (int row = 0; row < h; ++row) {
    const uint8_t* s = srcBase + static_cast<ptrdiff_t>(row) * srcStride;
    uint8_t* d = stagepx::PixelAt(*dst, point.x, point.y + row);
    // Mask and alpha plane are indexed by page position, even when the colours come from the
    // snapshot.
    const int sy = rect.top + row;
    if (!transparent) {
      // (s x a) >> 8 + (d x (255 - a)) >> 8 never exceeds 254; the fourth byte is not written.
      stagepx::BlendPixels(d, s, static_cast<size_t>(w), a);
      continue;
    }
    for (int col = 0; col < w; ++col, s += 4, d += 4) {
      const int sx = rect.left + col;
      if (alphaPlane) {
        const uint32_t g = gain[src->AlphaPlane()[static_cast<size_t>(sy) * srcSize.width + sx]];
        if (g == 0) continue;
        for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * g + d[c] * (255 - g)) >> 8);
        d[3] = 0;
        continue;
      }
      const uint8_t bits = src->MaskBits()[static_cast<size_t>(sy) * maskStride + sx / 8];
      // A set bit keeps the destination pixel; the leftmost pixel is the highest bit, so column 10
      // tests 0x20 of byte 1.
      if (bits & (0x80 >> (sx % 8))) continue;
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(((s[c] * a) >> 8) + ((d[c] * (255 - a)) >> 8));
    }
  }
  if (IsDisplayed(destPage)) RepaintPageRect(plat::Rect{point.x, point.y, point.x + w, point.y + h});
}
