// Surfaces: creation, fills, clipping, the copies and blends, scaled copies and the copy to
// the window.
#include "resource/Surface.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "platform/Window.h"

namespace {

// The OR is zero only when blue, green and red are all zero. The fourth byte is left out because
// it holds no colour.
inline bool IsBlack(const uint8_t* p) { return (p[0] | p[1] | p[2]) == 0; }

// Blue, green, red of a source pixel, whatever the source's depth.
inline void ReadBgr(const CSurface& s, int x, int y, uint8_t out[3]) {
  if (s.bitDepth == 32) {
    const uint8_t* p = s.ColourRow(y) + static_cast<ptrdiff_t>(x) * 4;
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
  } else {
    // The pixel is a palette index. It is one byte, so it stays within the 256 entries that
    // Create8 fills.
    const PaletteEntry& e = s.Palette()[s.ColourRow(y)[x]];
    out[0] = e.blue;
    out[1] = e.green;
    out[2] = e.red;
  }
}

// Brings 64-bit coordinate sums back into a range that can be cast to int.
int64_t Clamp64(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

CSurface::CSurface() = default;

CSurface::~CSurface() = default;

// The sides are checked as well as the area: a long thin picture can pass the pixel limit and
// still be refused for one side. The product is taken in 64 bits so that it cannot wrap before it
// is compared.
bool CSurface::SizeAllowed(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  return static_cast<int64_t>(width) * height <= kMaxPixels;
}

void CSurface::ReleaseMask() {
  maskInfo_.reset();
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity
  // allocated.
  std::vector<uint8_t>().swap(mask_);
  maskStride_ = 0;
}

// The mask has one bit per pixel, and a set bit means transparent. Rows are padded to 32 bits, so
// a width of 33 takes (33 + 31) / 32 * 4 = 8 bytes. The bits start at zero, which makes a new
// surface opaque until something updates the mask.
bool CSurface::CreateMask(int width, int height) {
  std::unique_ptr<SurfaceBitmapInfo> mInfo(new (std::nothrow) SurfaceBitmapInfo);
  if (!mInfo) return false;
  mInfo->width = width;
  mInfo->height = -height;
  mInfo->bitCount = 1;
  mInfo->palette[1] = PaletteEntry{255, 255, 255, 0};
  maskInfo_ = std::move(mInfo);
  try {
    mask_.assign(static_cast<size_t>((width + 31) / 32 * 4) * height, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  maskStride_ = (width + 31) / 32 * 4;
  return true;
}

// The palette must hold 256 entries of four bytes: blue, green, red and one that is ignored. The
// header is built aside and moved in only after the colour plane has been allocated, so a failure
// up to that point keeps the old picture.
bool CSurface::Create8(int width, int height, const uint8_t* palette) {
  // Sizes of 0 or below are refused: no picture reader may mistake such a header for a picture.
  if (!SizeAllowed(width, height) || !palette) return false;
  // Rows are padded to 4 bytes, so a width of 5 has a stride of 8. Load256GPicture works out the
  // same stride by itself and decodes straight into this plane, so the two formulas must agree.
  const int stride = (width + 3) / 4 * 4;
  std::unique_ptr<SurfaceBitmapInfo> info(new (std::nothrow) SurfaceBitmapInfo);
  if (!info) return false;
  info->width = width;
  info->height = -height;
  info->bitCount = 8;
  info->imageSize = static_cast<uint32_t>(stride) * static_cast<uint32_t>(height);
  for (int i = 0; i < 256; ++i) {
    info->palette[i].blue = palette[i * 4];
    info->palette[i].green = palette[i * 4 + 1];
    info->palette[i].red = palette[i * 4 + 2];
    info->palette[i].unused = 0;
  }
  if (!AllocColour(static_cast<size_t>(stride) * height, true)) return false;
  colourInfo_ = std::move(info);
  stride_ = stride;
  bitDepth = 8;
  hasAlpha = 0;
  ReleaseMask();
  return CreateMask(width, height);
}

// The old plane is released only once the new one exists, so a failed allocation leaves pixels and
// size as they were. Without `clear` the bytes are uninitialised, and the caller has to write
// every pixel before anything reads them.
bool CSurface::AllocColour(size_t bytes, bool clear) {
  uint8_t* fresh = new (std::nothrow) uint8_t[bytes];
  if (!fresh) return false;
  if (clear) std::memset(fresh, 0, bytes);
  colour_.reset(fresh);
  colourSize_ = bytes;
  return true;
}

bool CSurface::Create32(int width, int height, uint8_t withAlpha) { return Create32(width, height, withAlpha, true); }

// With alpha the surface gets no mask, and the alpha plane is not made here: the caller adds it
// with AllocAlphaMap, as the packed and PNG readers do. Without alpha an all-opaque mask is made.
// Pass `clear` as false only when every pixel is about to be written.
bool CSurface::Create32(int width, int height, uint8_t withAlpha, bool clear) {
  hasAlpha = withAlpha;
  if (!SizeAllowed(width, height)) return false;
  std::unique_ptr<SurfaceBitmapInfo> info(new (std::nothrow) SurfaceBitmapInfo);
  if (!info) return false;
  info->width = width;
  info->height = -height;
  info->bitCount = 32;
  info->imageSize = static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 4;
  if (!AllocColour(static_cast<size_t>(width) * height * 4, clear)) return false;
  colourInfo_ = std::move(info);
  // Rows have no padding. BuildPackedPicture decodes the whole picture as one run of pixels and
  // depends on this.
  stride_ = width * 4;
  bitDepth = 32;
  ReleaseMask();
  if (withAlpha) return true;
  return CreateMask(width, height);
}

// The old plane goes first, so after any failure there is none and its size is 0. The plane holds
// one byte per pixel in rows of exactly `width` bytes, and the copies step through it by Width(),
// so the size passed should be the surface's own. With zeroFill at 0 the caller must write every
// byte, as SplitFourthBytes does.
bool CSurface::AllocAlphaMap(int width, int height, uint8_t zeroFill) {
  alpha_.reset();
  alphaSize_ = 0;
  if (!SizeAllowed(width, height)) return false;
  const size_t bytes = static_cast<size_t>(width) * height;
  uint8_t* fresh = new (std::nothrow) uint8_t[bytes];
  if (!fresh) return false;
  if (zeroFill) std::memset(fresh, 0, bytes);
  alpha_.reset(fresh);
  alphaSize_ = bytes;
  return true;
}

void CSurface::GetSize(int* width, int* height) const {
  if (width) *width = Width();
  if (height) *height = Height();
}

// The leftmost pixel of a byte is its highest bit: x = 10 reads byte 1, shifted right by 7 - 2 =
// 5. Without a mask every pixel counts as opaque. The coordinates are not checked and must lie
// inside the surface.
bool CSurface::MaskBit(int x, int y) const {
  if (!MaskBits()) return false;
  return (MaskBits()[static_cast<ptrdiff_t>(y) * maskStride_ + (x >> 3)] >> (7 - (x & 7))) & 1;
}

void CSurface::SetMaskBit(int x, int y, bool transparent) {
  if (!MaskBits()) return;
  uint8_t& b = MaskBits()[static_cast<ptrdiff_t>(y) * maskStride_ + (x >> 3)];
  const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
  b = transparent ? static_cast<uint8_t>(b | bit) : static_cast<uint8_t>(b & ~bit);
}

// Red is in bits 16 to 23 and blue in the lowest byte, the reverse of the colour that FillRect
// takes. A position outside the surface gives 0, which cannot be told from a black pixel.
uint32_t CSurface::PixelRGB(int x, int y) const {
  if (!ColourBits() || x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
  uint8_t bgr[3];
  ReadBgr(*this, x, y, bgr);
  return static_cast<uint32_t>(bgr[2]) << 16 | static_cast<uint32_t>(bgr[1]) << 8 | bgr[0];
}

// Works on whole mask bytes and trims the first and last one. For left 3 and right 13, bytes 0 and
// 1 are touched: head is 0xFF >> 3 = 0x1F and tail is 0xFF << 3 = 0xF8. The rectangle must already
// be clipped to the surface.
void CSurface::FillMaskRect(const plat::Rect& r, bool transparent) {
  if (!MaskBits() || r.IsEmpty()) return;
  const int first = r.left >> 3, last = (r.right - 1) >> 3;
  const uint8_t head = static_cast<uint8_t>(0xFF >> (r.left & 7));
  const uint8_t tail = static_cast<uint8_t>(0xFF << (7 - ((r.right - 1) & 7)));
  for (int y = r.top; y < r.bottom; ++y) {
    uint8_t* m = MaskBits() + static_cast<ptrdiff_t>(y) * maskStride_;
    for (int b = first; b <= last; ++b) {
      // Both trims apply when the rectangle starts and ends in the same byte: left 2 and right 5
      // give 0x3F & 0xF8 = 0x38, the bits of pixels 2, 3 and 4.
      uint8_t select = 0xFF;
      if (b == first) select &= head;
      if (b == last) select &= tail;
      m[b] = transparent ? static_cast<uint8_t>(m[b] | select) : static_cast<uint8_t>(m[b] & ~select);
    }
  }
}

// --- fills --------------------------------------------------------------------------------

void CSurface::Fill(uint8_t red, uint8_t green, uint8_t blue) {
  if (bitDepth != 32) return;
  const int w = Width(), h = Height();
  for (int y = 0; y < h; ++y) {
    uint8_t* p = ColourRow(y);
    for (int x = 0; x < w; ++x, p += 4) {
      p[0] = blue;
      p[1] = green;
      p[2] = red;
    }
  }
  // Black stands for transparent throughout this class, so a black fill sets every mask bit, or
  // zeroes the alpha plane, and any other colour makes the surface fully opaque.
  const bool black = (red | green | blue) == 0;
  if (MaskBits()) std::memset(MaskBits(), black ? 0xFF : 0x00, mask_.size());
  if (hasAlpha && AlphaPlane()) std::memset(AlphaPlane(), black ? 0 : 255, alphaSize_);
}

// Packs red into the lowest byte, the order FillRect unpacks: red 255, green 128, blue 0 becomes
// 0x0080FF.
void CSurface::FillRectRGB(plat::Rect& rect, uint8_t red, uint8_t green, uint8_t blue) {
  FillRect(rect, static_cast<uint32_t>(red) | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue) << 16);
}

void CSurface::FillRect(plat::Rect& rect, uint32_t colour) {
  if (bitDepth != 32) return;
  // The rectangle's own corner serves as the destination point and this surface as both sides, so
  // clipping only cuts the rectangle to the surface. The caller's rectangle comes back clipped.
  plat::Point p{rect.left, rect.top};
  ClipRects(p, *this, rect);
  if (rect.IsEmpty()) return;
  const uint8_t red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
  for (int y = rect.top; y < rect.bottom; ++y) {
    uint8_t* q = ColourRow(y) + static_cast<ptrdiff_t>(rect.left) * 4;
    for (int x = rect.left; x < rect.right; ++x, q += 4) {
      q[0] = blue;
      q[1] = green;
      q[2] = red;
    }
  }
  FillMaskRect(rect, (red | green | blue) == 0);
}

// Filling the same area twice with the same colour brings the old colours back.
void CSurface::XorFillRect(plat::Rect& rect, uint8_t red, uint8_t green, uint8_t blue) {
  if (bitDepth != 32) return;
  plat::Point p{rect.left, rect.top};
  ClipRects(p, *this, rect);
  if (rect.IsEmpty()) return;
  for (int y = rect.top; y < rect.bottom; ++y) {
    uint8_t* q = ColourRow(y) + static_cast<ptrdiff_t>(rect.left) * 4;
    for (int x = rect.left; x < rect.right; ++x, q += 4) {
      q[0] ^= blue;
      q[1] ^= green;
      q[2] ^= red;
    }
  }
  // A pixel turns black exactly where it equalled the fill colour, so the mask has to be worked
  // out pixel by pixel and cannot be filled as in FillRect.
  UpdateMaskFromColour(rect);
}

// --- clipping and copies -------------------------------------------------------------------

void CSurface::ClipRects(plat::Point& point, const CSurface& source, plat::Rect& srcRect) const {
  // This surface is the destination; both the point and the source rectangle are changed in place.
  ClipToSizes(point, source.Width(), source.Height(), srcRect, Width(), Height());
}

// Cuts the copy first to the source, then to the destination, moving the opposite corner along
// each time. With point.x = -8, a source span of -5 to 20, a source 16 wide and a destination 100
// wide: the span becomes 0 to 16 and the point -3, then the point becomes 0 and the span 3 to 16.
// The sums are 64-bit so that extreme coordinates cannot overflow.
void CSurface::ClipToSizes(plat::Point& point, int srcWidth, int srcHeight, plat::Rect& srcRect, int dstWidth,
                           int dstHeight) {
  int64_t sl = srcRect.left, st = srcRect.top, sr = srcRect.right, sb = srcRect.bottom;
  // Reversed corners are only put in order; the copy is not mirrored.
  if (sl > sr) std::swap(sl, sr);
  if (st > sb) std::swap(st, sb);
  // A: the source rectangle inside the source surface; the point follows what is cut away.
  const int64_t al = std::max<int64_t>(sl, 0), at = std::max<int64_t>(st, 0);
  const int64_t ar = std::min<int64_t>(sr, srcWidth), ab = std::min<int64_t>(sb, srcHeight);
  int64_t px = int64_t{point.x} + (al - sl), py = int64_t{point.y} + (at - st);
  // B: the destination rectangle inside this surface.
  const int64_t bl = std::max<int64_t>(px, 0), bt = std::max<int64_t>(py, 0);
  const int64_t br = std::min<int64_t>(px + (ar - al), dstWidth), bb = std::min<int64_t>(py + (ab - at), dstHeight);
  const int64_t nl = al + (bl - px), nt = at + (bt - py);
  // When nothing overlaps, the width or height comes out as zero or negative and goes into the
  // returned rectangle like that. Callers must test for it before they copy.
  int64_t w = std::min(ar - nl, br - bl), h = std::min(ab - nt, bb - bt);
  constexpr int64_t lo = -(int64_t{1} << 30), hi = int64_t{1} << 30;
  w = Clamp64(w, lo, hi);
  h = Clamp64(h, lo, hi);
  point.x = static_cast<int>(Clamp64(bl, lo, hi));
  point.y = static_cast<int>(Clamp64(bt, lo, hi));
  const int64_t l = Clamp64(nl, lo, hi), t = Clamp64(nt, lo, hi);
  srcRect = plat::Rect{static_cast<int>(l), static_cast<int>(t), static_cast<int>(l + w), static_cast<int>(t + h)};
}

// Returns the destination area, empty when there is nothing to copy, and leaves `point` and
// `srcRect` clipped for the caller. An 8-bit source is expanded through its palette on a 32-bit
// surface. Between two 8-bit surfaces the indices are copied as they are and the destination keeps
// its own palette.
plat::Rect CSurface::Blt(plat::Point& point, const CSurface* source, plat::Rect& srcRect) {
  if (!source || !ColourBits() || !source->ColourBits()) return plat::Rect{point.x, point.y, point.x, point.y};
  ClipRects(point, *source, srcRect);
  const int w = std::max(srcRect.Width(), 0), h = std::max(srcRect.Height(), 0);
  const plat::Rect out{point.x, point.y, point.x + w, point.y + h};
  if (w == 0 || h == 0) return out;
  const int sx = srcRect.left, sy = srcRect.top;
  const bool same = source == this;
  // Row order keeps a copy inside one surface reading unchanged rows: upwards copies run top
  // down, downwards ones bottom up; memmove handles the overlap within a row.
  const bool bottomUp = same && point.y > sy;
  for (int i = 0; i < h; ++i) {
    const int row = bottomUp ? h - 1 - i : i;
    if (bitDepth == 32 && source->bitDepth == 32) {
      std::memmove(ColourRow(point.y + row) + static_cast<ptrdiff_t>(point.x) * 4,
                   source->ColourRow(sy + row) + static_cast<ptrdiff_t>(sx) * 4, static_cast<size_t>(w) * 4);
    } else if (bitDepth == 32 && source->bitDepth == 8) {
      uint8_t* q = ColourRow(point.y + row) + static_cast<ptrdiff_t>(point.x) * 4;
      const uint8_t* s = source->ColourRow(sy + row) + sx;
      for (int x = 0; x < w; ++x, q += 4) {
        const PaletteEntry& e = source->Palette()[s[x]];
        q[0] = e.blue;
        q[1] = e.green;
        q[2] = e.red;
        // LoadTaggedPicture copies into a surface that was not cleared, so the fourth byte must be
        // written too.
        q[3] = 0;
      }
    } else if (bitDepth == 8 && source->bitDepth == 8) {
      std::memmove(ColourRow(point.y + row) + point.x, source->ColourRow(sy + row) + sx, static_cast<size_t>(w));
    }
  }
  // A source with alpha has no mask to pass on, so the destination's mask stays as it is. A source
  // with neither alpha nor mask still goes through here and marks the area opaque.
  if (!source->hasAlpha && MaskBits()) CopyMaskFrom(*source, sx, sy, point.x, point.y, w, h, false);
  return out;
}

plat::Rect CSurface::BltTransparent(plat::Point& point, const CSurface* source, plat::Rect& srcRect) {
  if (!source || !ColourBits() || !source->ColourBits()) return plat::Rect{point.x, point.y, point.x, point.y};
  // Alpha decides the route: a 32-bit source with an alpha plane is blended, and one marked as
  // having alpha but lacking a usable plane is copied whole. Only sources without alpha reach the
  // mask loop further down.
  if (source->hasAlpha) {
    if (source->AlphaPlane() && source->bitDepth == 32) {
      ClipRects(point, *source, srcRect);
      const int w = std::max(srcRect.Width(), 0), h = std::max(srcRect.Height(), 0);
      AlphaBlend(point.x, point.y, w, h, source, srcRect.left, srcRect.top);
      return plat::Rect{point.x, point.y, point.x + w, point.y + h};
    }
    return Blt(point, source, srcRect);
  }
  if (bitDepth != 32) return Blt(point, source, srcRect);
  ClipRects(point, *source, srcRect);
  const int w = std::max(srcRect.Width(), 0), h = std::max(srcRect.Height(), 0);
  const plat::Rect out{point.x, point.y, point.x + w, point.y + h};
  if (w == 0 || h == 0) return out;
  int sx = srcRect.left, sy = srcRect.top;
  // The source may be this surface: then the rectangle is read from a copy taken first.
  std::unique_ptr<CSurface> snapshot;
  const CSurface* src = source;
  if (source == this) {
    snapshot = std::make_unique<CSurface>();
    // Made without alpha so that it gets a mask, which the Blt below fills along with the colours.
    // It need not be cleared because that copy writes every pixel.
    if (!snapshot->Create32(w, h, 0, false)) return out;
    plat::Point origin{0, 0};
    plat::Rect r = srcRect;
    snapshot->Blt(origin, this, r);
    src = snapshot.get();
    // The snapshot starts at the clipped corner, so its coordinates count from 0.
    sx = sy = 0;
  }
  for (int y = 0; y < h; ++y) {
    uint8_t* q = ColourRow(point.y + y) + static_cast<ptrdiff_t>(point.x) * 4;
    const uint8_t* sm = src->MaskBits() ? src->MaskBits() + static_cast<ptrdiff_t>(sy + y) * src->maskStride_ : nullptr;
    for (int x = 0; x < w; ++x, q += 4) {
      const int bx = sx + x;
      const bool clear = sm && ((sm[bx >> 3] >> (7 - (bx & 7))) & 1);
      uint8_t c[3];
      ReadBgr(*src, bx, sy + y, c);
      // Destination AND mask (transparent bits keep it), then OR colour.
      if (clear) {
        // A black transparent pixel changes nothing here. One with colour adds its bits: 0xF0 over
        // 0x0F gives 0xFF.
        q[0] |= c[0];
        q[1] |= c[1];
        q[2] |= c[2];
      } else {
        q[0] = c[0];
        q[1] = c[1];
        q[2] = c[2];
      }
    }
  }
  // A pixel stays transparent only where both were transparent.
  if (MaskBits()) CopyMaskFrom(*src, sx, sy, point.x, point.y, w, h, true);
  return out;
}

void CSurface::BltWithAlpha(plat::Point& point, const CSurface* source, plat::Rect& srcRect) {
  // Blt also clips `point` and `srcRect` in place, and the alpha copy below relies on those
  // clipped values.
  Blt(point, source, srcRect);
  if (!source || !hasAlpha || !source->hasAlpha || !AlphaPlane() || !source->AlphaPlane()) return;
  const int w = srcRect.Width(), h = srcRect.Height();
  if (w <= 0 || h <= 0) return;
  // Alpha rows are not padded, so the surface widths serve as the strides.
  const int sw = source->Width(), dw = Width();
  for (int y = 0; y < h; ++y)
    std::memmove(AlphaPlane() + static_cast<ptrdiff_t>(point.y + y) * dw + point.x,
                 source->AlphaPlane() + static_cast<ptrdiff_t>(srcRect.top + y) * sw + srcRect.left,
                 static_cast<size_t>(w));
}

// Blends colours only: the destination's mask, alpha plane and fourth bytes are left alone. Both
// surfaces must be 32-bit and the source needs an alpha plane, otherwise nothing happens.
void CSurface::AlphaBlend(int x, int y, int width, int height, const CSurface* source, int sx, int sy) {
  if (!source || bitDepth != 32 || source->bitDepth != 32 || !source->AlphaPlane()) return;
  plat::Point p{x, y};
  // The far corner is added in 64 bits and clamped, since sx + width may not fit in an int.
  plat::Rect r{sx, sy, static_cast<int>(Clamp64(int64_t{sx} + width, -(int64_t{1} << 30), int64_t{1} << 30)),
               static_cast<int>(Clamp64(int64_t{sy} + height, -(int64_t{1} << 30), int64_t{1} << 30))};
  ClipRects(p, *source, r);
  const int w = r.Width(), h = r.Height();
  if (w <= 0 || h <= 0) return;
  std::vector<uint8_t> copy;
  const uint8_t* srcBase = source->ColourBits();
  int srcStride = source->Stride();
  // Blending within one surface could otherwise read pixels that were already blended. The alpha
  // plane is never written here, so it can be read in place.
  if (source == this) {
    copy.assign(ColourBits(), ColourBits() + colourSize_);
    srcBase = copy.data();
  }
  const int sw = source->Width();
  for (int j = 0; j < h; ++j) {
    const uint8_t* s = srcBase + static_cast<ptrdiff_t>(r.top + j) * srcStride + static_cast<ptrdiff_t>(r.left) * 4;
    const uint8_t* a = source->AlphaPlane() + static_cast<ptrdiff_t>(r.top + j) * sw + r.left;
    uint8_t* d = ColourRow(p.y + j) + static_cast<ptrdiff_t>(p.x) * 4;
    for (int i = 0; i < w; ++i, s += 4, d += 4) {
      const unsigned al = a[i];
      if (al == 0) continue;
      // The weights add up to 256, so the shift by 8 replaces a division. Source 200 over 100 at
      // alpha 128 gives 150. At alpha 255 the destination still counts for 1/256: 200 over 100
      // gives 51100 >> 8 = 199.
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * al + d[c] * (256 - al)) >> 8);
    }
  }
}

void CSurface::StretchCopy(const CSurface* source, int srcLeft, int srcTop, int srcRight, int srcBottom, int dstLeft,
                           int dstTop, int dstRight, int dstBottom) {
  if (!source || bitDepth != 32 || !source->ColourBits()) return;
  int64_t sl = srcLeft, sr = srcRight, st = srcTop, sb = srcBottom;
  int64_t dl = dstLeft, dr = dstRight, dt = dstTop, db = dstBottom;
  // Each axis is mirrored only when one of the two rectangles is reversed on it; if both are, the
  // reversals cancel out. This must be worked out before the swaps below put the corners in order.
  const bool flipX = (sr < sl) != (dr < dl), flipY = (sb < st) != (db < dt);
  if (sl > sr) std::swap(sl, sr);
  if (st > sb) std::swap(st, sb);
  if (dl > dr) std::swap(dl, dr);
  if (dt > db) std::swap(dt, db);
  const int64_t sw = sr - sl, sh = sb - st, dw = dr - dl, dh = db - dt;
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  // Only the destination pixels inside this surface are computed; the rest is left out.
  const int64_t x0 = std::max<int64_t>(dl, 0), x1 = std::min<int64_t>(dr, Width());
  // These limits bound only the loops. The scale still comes from the full rectangles, so a
  // picture partly outside the surface is cut off and not squeezed.
  const int64_t y0 = std::max<int64_t>(dt, 0), y1 = std::min<int64_t>(db, Height());
  if (x0 >= x1 || y0 >= y1) return;
  // Read everything from an unchanged source: the source may be this surface.
  std::unique_ptr<CSurface> snapshot;
  const CSurface* src = source;
  if (source == this) {
    snapshot = std::make_unique<CSurface>();
    // Created with alpha so that no mask is made, as only the colours are read from it.
    if (!snapshot->Create32(Width(), Height(), 1)) return;
    // One copy is enough because both planes have the same size and the same unpadded rows.
    std::memcpy(snapshot->ColourBits(), ColourBits(), colourSize_);
    src = snapshot.get();
  }
  const int64_t srcW = src->Width(), srcH = src->Height();
  if (sw == dw && sh == dh && !flipX && !flipY) {
    // One to one: a plain copy of the colour rows that lie inside both surfaces.
    for (int64_t y = y0; y < y1; ++y) {
      const int64_t v = st + (y - dt);
      if (v < 0 || v >= srcH) continue;
      // dl - sl is the destination column where source column 0 lands. With sl = -4 and dl = 10
      // that is 14, so columns 10 to 13 have no source pixel and keep their colour.
      const int64_t xa = std::max(x0, dl - sl), xb = std::min(x1, dl - sl + srcW);
      if (xa >= xb) continue;
      uint8_t* q = ColourRow(static_cast<int>(y)) + xa * 4;
      if (src->bitDepth == 32) {
        std::memmove(q, src->ColourRow(static_cast<int>(v)) + (sl + (xa - dl)) * 4, static_cast<size_t>(xb - xa) * 4);
      } else {
        for (int64_t x = xa; x < xb; ++x, q += 4) ReadBgr(*src, static_cast<int>(sl + (x - dl)), static_cast<int>(v), q);
      }
    }
    UpdateMaskFromColour(plat::Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)});
    return;
  }
  // Each destination pixel averages the source pixels its area covers (a box filter); an
  // enlargement picks the one pixel under it.
  auto span = [](int64_t i, int64_t n, int64_t s, int64_t base, int64_t limit, bool flip, int64_t& a, int64_t& b) {
    // Mirroring counts the index from the far end; the range is then worked out as usual.
    if (flip) i = n - 1 - i;
    // The start is rounded down and the end up, so pixels covered only in part count in full.
    // Shrinking 10 pixels to 4, index 1 covers 2.5 to 5 and takes pixels 2, 3 and 4. Enlarging 2
    // to 5, index 2 lies across the boundary and averages both pixels.
    a = base + i * s / n;
    b = base + ((i + 1) * s + n - 1) / n;
    if (b <= a) b = a + 1;
    // Cutting to the source can leave an empty range. The loops below skip such pixels, which keep
    // their old colour.
    a = std::max<int64_t>(a, 0);
    b = std::min<int64_t>(b, limit);
  };
  for (int64_t y = y0; y < y1; ++y) {
    int64_t ya, yb;
    span(y - dt, dh, sh, st, srcH, flipY, ya, yb);
    if (ya >= yb) continue;
    uint8_t* q = ColourRow(static_cast<int>(y)) + x0 * 4;
    for (int64_t x = x0; x < x1; ++x, q += 4) {
      int64_t xa, xb;
      span(x - dl, dw, sw, sl, srcW, flipX, xa, xb);
      if (xa >= xb) continue;
      uint64_t sum[3] = {0, 0, 0};
      for (int64_t v = ya; v < yb; ++v)
        for (int64_t u = xa; u < xb; ++u) {
          uint8_t bgr[3];
          ReadBgr(*src, static_cast<int>(u), static_cast<int>(v), bgr);
          sum[0] += bgr[0];
          sum[1] += bgr[1];
          sum[2] += bgr[2];
        }
      const uint64_t n = static_cast<uint64_t>((yb - ya) * (xb - xa));
      // Adding n / 2 rounds to the nearest value: a sum of 7 over 4 pixels gives (7 + 2) / 4 = 2.
      for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
    }
  }
  // An averaged pixel becomes transparent only when all three of its channels round to 0.
  UpdateMaskFromColour(plat::Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)});
}

// Builds a separate one-bit mask of the rectangle from the colours, without using the surface's
// own mask. Bits are set for black pixels; the parts of the rectangle outside the surface stay 0.
// Surfaces with alpha or of 8 bits are refused.
bool CSurface::MakeMaskBitmap(int left, int top, int right, int bottom, std::vector<uint8_t>& bits) const {
  if (hasAlpha || bitDepth != 32) return false;
  const int64_t w = int64_t{right} - left, h = int64_t{bottom} - top;
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return false;
  // Rows are padded to 32 bits: a width of 33 takes 8 bytes.
  const int64_t rowBytes = ((w - 1) / 32 + 1) * 4;
  try {
    bits.assign(static_cast<size_t>(rowBytes * h), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const int64_t x0 = std::max<int64_t>(left, 0), x1 = std::min<int64_t>(right, Width());
  const int64_t y0 = std::max<int64_t>(top, 0), y1 = std::min<int64_t>(bottom, Height());
  for (int64_t y = y0; y < y1; ++y) {
    const uint8_t* p = ColourRow(static_cast<int>(y));
    // Rows and bits count from the rectangle's corner, not the surface's, so pixel `left` is the
    // top bit of the first byte.
    uint8_t* row = &bits[static_cast<size_t>((y - top) * rowBytes)];
    for (int64_t x = x0; x < x1; ++x)
      if (IsBlack(p + x * 4)) row[(x - left) >> 3] |= static_cast<uint8_t>(0x80 >> ((x - left) & 7));
  }
  return true;
}

// Must run after colours are changed directly, or the mask no longer matches them. It does nothing
// on surfaces without a mask, so callers need not check.
void CSurface::UpdateMaskFromColour(const plat::Rect& rect) {
  if (!MaskBits() || bitDepth != 32) return;
  const int x0 = std::max(rect.left, 0), x1 = std::min(rect.right, Width());
  const int y0 = std::max(rect.top, 0), y1 = std::min(rect.bottom, Height());
  for (int y = y0; y < y1; ++y) {
    const uint8_t* p = ColourRow(y);
    uint8_t* m = MaskBits() + static_cast<ptrdiff_t>(y) * maskStride_;
    // A mask byte at a time: the bits inside the rectangle are replaced, the others kept.
    for (int x = x0; x < x1;) {
      // Each pass ends at a byte boundary or at the rectangle's edge. From 3 to 20 the passes
      // cover pixels 3 to 7, 8 to 15 as one whole byte, and 16 to 19.
      const int byte = x >> 3, end = std::min(x1, (byte + 1) * 8);
      if ((x & 7) == 0 && end - x == 8) {
        // A whole mask byte: eight pixels at once.
        const uint8_t* q = p + static_cast<ptrdiff_t>(x) * 4;
        unsigned bits = 0;
        for (int k = 0; k < 8; ++k) {
          uint32_t v;
          std::memcpy(&v, q + k * 4, 4);
          // On a little-endian machine 0xFFFFFF keeps blue, green and red and drops the fourth
          // byte, the same test as IsBlack.
          bits |= static_cast<unsigned>((v & 0xFFFFFFu) == 0) << (7 - k);
        }
        m[byte] = static_cast<uint8_t>(bits);
        x += 8;
        continue;
      }
      uint8_t select = 0, bits = 0;
      for (; x < end; ++x) {
        const uint8_t b = static_cast<uint8_t>(0x80 >> (x & 7));
        select |= b;
        if (IsBlack(p + static_cast<ptrdiff_t>(x) * 4)) bits |= b;
      }
      m[byte] = static_cast<uint8_t>((m[byte] & ~select) | bits);
    }
  }
}

// The area must already be clipped to both surfaces, as nothing is checked here. With andMode a
// pixel ends up transparent only if it was so in both; otherwise the source bits replace the old
// ones.
void CSurface::CopyMaskFrom(const CSurface& source, int sx, int sy, int dx, int dy, int w, int h, bool andMode) {
  if (!MaskBits()) return;
  const bool same = &source == this;
  // Rows are read before they are written (the source may be this surface): bottom up when
  // copying downwards within one surface.
  std::vector<uint8_t> row(static_cast<size_t>(w + 7) / 8 + 1);
  const bool bottomUp = same && dy > sy;
  for (int i = 0; i < h; ++i) {
    const int r = bottomUp ? h - 1 - i : i;
    // Gather the source bits of the row into `row`, aligned to the destination's bit phase.
    std::fill(row.begin(), row.end(), 0);
    // The offset of the first pixel within its destination byte. For dx = 13 and w = 6 it is 5, so
    // 11 bits in 2 bytes are handled, with selections 0x07 and 0xE0.
    const int phase = dx & 7;
    if (source.MaskBits()) {
      const uint8_t* sm = source.MaskBits() + static_cast<ptrdiff_t>(sy + r) * source.maskStride_;
      // With equal bit offsets whole bytes can be copied. They may bring along bits of
      // neighbouring pixels, which the selection below discards.
      if ((sx & 7) == phase) {
        std::memcpy(row.data(), sm + (sx >> 3), static_cast<size_t>((phase + w + 7) / 8));
      } else {
        for (int x = 0; x < w; ++x) {
          const int s = sx + x, d = phase + x;
          if ((sm[s >> 3] >> (7 - (s & 7))) & 1) row[d >> 3] |= static_cast<uint8_t>(0x80 >> (d & 7));
        }
      }
    }
    // A source without a mask (a picture without transparency) counts as opaque: zero bits.
    uint8_t* dm = MaskBits() + static_cast<ptrdiff_t>(dy + r) * maskStride_ + (dx >> 3);
    const int bitsTotal = phase + w;
    const int bytes = (bitsTotal + 7) / 8;
    for (int b = 0; b < bytes; ++b) {
      uint8_t select = 0xFF;
      if (b == 0) select = static_cast<uint8_t>(select >> phase);
      if (b == bytes - 1 && (bitsTotal & 7)) select = static_cast<uint8_t>(select & (0xFF << (8 - (bitsTotal & 7))));
      // Bits outside the selection are set to 1 in the right-hand operand, so the AND leaves them
      // unchanged.
      if (andMode) dm[b] = static_cast<uint8_t>(dm[b] & (row[b] | ~select));
      else dm[b] = static_cast<uint8_t>((dm[b] & ~select) | (row[b] & select));
    }
  }
}

// --- copies to the window and to other device targets ---------------------------------------

void CSurface::BltToDC(plat::IWindow* window, const plat::Rect& srcRectIn, plat::Point dest) const {
  if (!window || !ColourBits()) return;
  // The window is 640x480: clip the source to this surface and the destination to the window.
  plat::Rect src = srcRectIn;
  ClipToSizes(dest, Width(), Height(), src, plat::kScreenWidth, plat::kScreenHeight);
  const int w = src.Width(), h = src.Height();
  if (w <= 0 || h <= 0) return;
  const plat::Rect rect{dest.x, dest.y, dest.x + w, dest.y + h};
  // The distance from a window position to the surface pixel shown there. With src.left = 100 and
  // dest.x = 40 it is 60, so window column 40 reads surface column 100. If either distance is
  // negative, the base pointer would lie before the row or the plane, and the scratch copy is used
  // instead.
  const int ox = src.left - dest.x, oy = src.top - dest.y;
  if (bitDepth == 32 && ox >= 0 && oy >= 0) {
    // The window reads (x, y) of the rectangle at base + y * pitch + x * 4: with the offset
    // folded into the base pointer the surface is presented without a copy.
    window->Present(rect, ColourRow(oy) + static_cast<ptrdiff_t>(ox) * 4, stride_);
    return;
  }
  // Kept between calls so that the window-sized buffer is not allocated for every copy; each
  // thread has its own. Only the presented rectangle is written, and the rest may hold pixels of
  // earlier calls.
  thread_local std::vector<uint8_t> scratch;
  scratch.resize(static_cast<size_t>(plat::kScreenWidth) * plat::kScreenHeight * 4);
  for (int y = 0; y < h; ++y) {
    // Pixels go to their window position, because Present is given the start of the buffer and the
    // window's pitch.
    uint8_t* q = &scratch[(static_cast<size_t>(dest.y + y) * plat::kScreenWidth + dest.x) * 4];
    for (int x = 0; x < w; ++x, q += 4) {
      ReadBgr(*this, src.left + x, src.top + y, q);
      q[3] = 0;
    }
  }
  window->Present(rect, scratch.data(), plat::kScreenWidth * 4);
}

void CSurface::MaskBltToDC(CSurface* target, const plat::Rect& srcRectIn, plat::Point dest) const {
  if (!target || target->bitDepth != 32 || !ColourBits()) return;
  plat::Rect src = srcRectIn;
  target->ClipRects(dest, *this, src);
  const int w = src.Width(), h = src.Height();
  if (w <= 0 || h <= 0) return;
  // All colours and mask bits are gathered before the first write, so the target may be this same
  // surface.
  std::vector<uint8_t> colour(static_cast<size_t>(w) * h * 3);
  std::vector<uint8_t> clear(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      ReadBgr(*this, src.left + x, src.top + y, &colour[i * 3]);
      clear[i] = MaskBit(src.left + x, src.top + y);
    }
  for (int y = 0; y < h; ++y) {
    uint8_t* q = target->ColourRow(dest.y + y) + static_cast<ptrdiff_t>(dest.x) * 4;
    for (int x = 0; x < w; ++x, q += 4) {
      const size_t i = static_cast<size_t>(y) * w + x;
      // A transparent pixel is ORed onto the target and an opaque one replaces it, as in
      // BltTransparent. The target's mask and alpha plane are not updated here.
      for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>((clear[i] ? q[c] : 0) | colour[i * 3 + c]);
    }
  }
}
