// The unit of all drawing: an off-screen top-down picture, 8-bit with a palette or 32-bit
// (blue, green, red, unused byte), with a 1-bit transparency mask or an 8-bit alpha plane,
// and the cell table the picture loaders fill.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Types.h"

namespace plat {
class IWindow;
class IFont;
}

// One sprite cell of a picture sheet: destination x, y, source x, y, width, height.
struct PictureCell {
  int16_t destX = 0;
  int16_t destY = 0;
  int16_t srcX = 0;
  int16_t srcY = 0;
  int16_t width = 0;
  int16_t height = 0;
};
static_assert(sizeof(PictureCell) == 12, "cells are stored as 12-byte records");

// A palette entry as stored: blue, green, red, 0.
struct PaletteEntry {
  uint8_t blue = 0;
  uint8_t green = 0;
  uint8_t red = 0;
  uint8_t unused = 0;
};

// The header block of a colour or mask plane: width, height (negative: top-down), bits per
// pixel, and the palette of an 8-bit plane.
struct SurfaceBitmapInfo {
  int32_t width = 0;
  int32_t height = 0;  // -h: rows are stored top row first
  uint16_t bitCount = 0;
  uint32_t imageSize = 0;
  PaletteEntry palette[256];
};

class CSurface {
 public:
  static constexpr int kCellCount = 513;
  // Largest side and pixel count a surface is made with; larger requests fail as a failed
  // allocation would.
  static constexpr int kMaxSide = 32767;
  static constexpr int64_t kMaxPixels = int64_t{1} << 26;

  CSurface();
  virtual ~CSurface();
  CSurface(const CSurface&) = delete;
  CSurface& operator=(const CSurface&) = delete;

  // 8-bit colour plane with the palette (256 entries of blue, green, red, unused) and the mask
  // plane; true when both exist. Width and height must be 1 or more.
  bool Create8(int width, int height, const uint8_t* palette);
  // 32-bit colour plane; without alpha also the mask plane. Width and height must be 1 or more.
  bool Create32(int width, int height, uint8_t withAlpha);
  // The same, leaving the colour plane uncleared when `clear` is false: for readers that write
  // every pixel.
  bool Create32(int width, int height, uint8_t withAlpha, bool clear);
  // Replaces the alpha plane with width*height bytes (zeroed when zeroFill is non-zero).
  bool AllocAlphaMap(int width, int height, uint8_t zeroFill);

  // 0, 0 when the surface has no colour plane.
  void GetSize(int* width, int* height) const;
  int Width() const { return colourInfo_ ? colourInfo_->width : 0; }
  int Height() const { return colourInfo_ ? -colourInfo_->height : 0; }

  // Fills: 32-bit surfaces only. Colours given as one value are red | green << 8 | blue << 16.
  void Fill(uint8_t red, uint8_t green, uint8_t blue);
  void FillRectRGB(plat::Rect& rect, uint8_t red, uint8_t green, uint8_t blue);
  void FillRect(plat::Rect& rect, uint32_t colour);
  void XorFillRect(plat::Rect& rect, uint8_t red, uint8_t green, uint8_t blue);

  // Clips a copy of `srcRect` of `source` to `point` in this surface; afterwards the point and
  // the rectangle are the clipped values (width or height 0 or less: nothing to draw).
  void ClipRects(plat::Point& point, const CSurface& source, plat::Rect& srcRect) const;
  // The same clipping between a source and a destination of the given sizes.
  static void ClipToSizes(plat::Point& point, int srcWidth, int srcHeight, plat::Rect& srcRect, int dstWidth,
                          int dstHeight);
  // Copies; the point and rectangle become the clipped values, the result is the destination
  // rectangle written. The source may be this surface.
  plat::Rect Blt(plat::Point& point, const CSurface* source, plat::Rect& srcRect);
  plat::Rect BltTransparent(plat::Point& point, const CSurface* source, plat::Rect& srcRect);
  void BltWithAlpha(plat::Point& point, const CSurface* source, plat::Rect& srcRect);
  // Blends the source's (sx, sy, width, height) over (x, y) by its alpha plane.
  void AlphaBlend(int x, int y, int width, int height, const CSurface* source, int sx, int sy);
  // Scales the source rectangle onto the destination rectangle with an averaging filter;
  // the parts outside either surface are left out.
  void StretchCopy(const CSurface* source, int srcLeft, int srcTop, int srcRight, int srcBottom, int dstLeft,
                   int dstTop, int dstRight, int dstBottom);
  // The colour-key mask of a rectangle of the 32-bit colour plane: rows of
  // ((right - left - 1) / 32 + 1) * 4 bytes, bit 1 where blue = green = red = 0. Refused for
  // a surface with alpha. Pixels outside the surface give 0.
  bool MakeMaskBitmap(int left, int top, int right, int bottom, std::vector<uint8_t>& bits) const;
  // Rebuilds the mask of a rectangle from the colour key (after drawing colour into it).
  void UpdateMaskFromColour(const plat::Rect& rect);

  // Copies the colour rectangle to the window at `dest` (clipped to the surface and the
  // 640x480 window). 8-bit surfaces go through their palette.
  void BltToDC(plat::IWindow* window, const plat::Rect& srcRect, plat::Point dest) const;
  // Transparent copy onto another surface's colour plane: destination AND mask, then OR colour.
  // The target's mask is not touched. Clipped to both surfaces.
  void MaskBltToDC(CSurface* target, const plat::Rect& srcRect, plat::Point dest) const;

  // --- text (resource/SurfaceText.cpp) -------------------------------------------------
  // Text is a NUL-terminated string of code page 1252 bytes; (x, y) is the top-left of the
  // first character's cell; `size` is the nominal size in pixels that advances are counted
  // with (see GetCharAdvance); colours are red | green << 8 | blue << 16. Text is drawn into
  // 32-bit surfaces; a null font draws nothing. Results are the total advance in pixels.
  int MeasureText(const char* text, plat::IFont* font, int size, int spacing) const;
  // Character by character with a transparent background, x moving by advance + spacing; with
  // `smooth` each character is drawn at double size and averaged down. A masked surface gets
  // the same drawing in its mask: opaque for a colour other than black, transparent for black.
  int DrawText(int x, int y, uint32_t colour, plat::IFont* font, int size, const char* text, uint8_t smooth,
               int spacing);
  int DrawTextRGB(int x, int y, uint8_t red, uint8_t green, uint8_t blue, plat::IFont* font, int size,
                  const char* text, uint8_t smooth, int spacing);
  int DrawTextNoSpacing(int x, int y, uint32_t colour, plat::IFont* font, int size, const char* text,
                        uint8_t smooth);
  int DrawTextNoSpacingRGB(int x, int y, uint8_t red, uint8_t green, uint8_t blue, plat::IFont* font, int size,
                           const char* text, uint8_t smooth);
  // With withShadow each character is first drawn in the shadow colour at (x + 2, y + 1).
  int DrawTextShadow(int x, int y, uint32_t colour, uint32_t shadowColour, plat::IFont* font, int size,
                     const char* text, uint8_t withShadow);
  // Smoothed into the colour and alpha planes of a text layer: coverage of each pixel at
  // double size gives alpha 128, 170, 212 or 255; with withShadow the shadow colour at alpha
  // 128 lies 2 pixels right and down. The bottom row is never written. 0 without an alpha
  // plane.
  int DrawTextSmooth(int x, int y, uint32_t colour, uint32_t shadowColour, plat::IFont* font, int size,
                     const char* text, uint8_t withShadow);

  // --- plane access (rows top first) --------------------------------------------------
  // The planes belong to the surface; their pointers stay valid until the next create of
  // that plane or the surface's end. Null where the surface has no such plane.
  uint8_t* ColourBits() { return colour_.get(); }
  const uint8_t* ColourBits() const { return colour_.get(); }
  uint8_t* MaskBits() { return mask_.empty() ? nullptr : mask_.data(); }
  const uint8_t* MaskBits() const { return mask_.empty() ? nullptr : mask_.data(); }
  uint8_t* AlphaPlane() { return alpha_.get(); }  // width x height bytes
  const uint8_t* AlphaPlane() const { return alpha_.get(); }
  // The header of the colour plane and of the mask plane; null without the plane.
  const SurfaceBitmapInfo* ColourInfo() const { return colourInfo_.get(); }
  uint8_t* ColourRow(int y) { return ColourBits() + static_cast<ptrdiff_t>(y) * stride_; }
  const uint8_t* ColourRow(int y) const { return ColourBits() + static_cast<ptrdiff_t>(y) * stride_; }
  int Stride() const { return stride_; }  // 32-bit: width * 4; 8-bit: width rounded up to 4
  bool HasMask() const { return !mask_.empty(); }
  int MaskStride() const { return maskStride_; }  // ((width + 31) / 32) * 4
  // Mask bit of a pixel: true when transparent.
  bool MaskBit(int x, int y) const;
  void SetMaskBit(int x, int y, bool transparent);
  uint8_t* AlphaRow(int y) { return AlphaPlane() + static_cast<ptrdiff_t>(y) * Width(); }
  const PaletteEntry* Palette() const { return colourInfo_ ? colourInfo_->palette : nullptr; }
  // Colour of a pixel as 0xRRGGBB (8-bit: through the palette).
  uint32_t PixelRGB(int x, int y) const;

  // --- fields -------------------------------------------------------------------------
  uint8_t bitDepth = 0;  // 8 or 32; 0 until a create succeeds
  uint8_t hasAlpha = 0;
  PictureCell cells[kCellCount];

 private:
  static bool SizeAllowed(int width, int height);
  bool AllocColour(size_t bytes, bool clear);
  void ReleaseMask();
  // A 1-bit mask of the given size, all opaque (a set bit is a transparent pixel).
  bool CreateMask(int width, int height);
  void FillMaskRect(const plat::Rect& r, bool transparent);
  // Copies (or with andMode ANDs) a w x h rectangle of the source's mask (none: opaque) into
  // (dx, dy) of this mask.
  void CopyMaskFrom(const CSurface& source, int sx, int sy, int dx, int dy, int w, int h, bool andMode);

  // One owner per plane.
  std::unique_ptr<SurfaceBitmapInfo> colourInfo_;
  std::unique_ptr<uint8_t[]> colour_;
  size_t colourSize_ = 0;
  std::unique_ptr<SurfaceBitmapInfo> maskInfo_;
  std::vector<uint8_t> mask_;
  std::unique_ptr<uint8_t[]> alpha_;
  size_t alphaSize_ = 0;
  int stride_ = 0;
  int maskStride_ = 0;
};

// --- text advances (resource/SurfaceText.cpp) --------------------------------------------
// Advance in pixels of one character of n bytes drawn in `font` at nominal `size`, by the
// language index: 0, 2, 3: n * size / 2 + 1; 1 with fixed pitch: n * size / 2; 1 otherwise:
// the character's width in the font + 1; any other language: 0.
int GetCharAdvance(plat::IFont* font, const unsigned char* character, int n, int size);
// The same, except that language 1 without fixed pitch adds width + 1 of each byte.
int MeasureTextRun(plat::IFont* font, const unsigned char* character, int n, int size);
