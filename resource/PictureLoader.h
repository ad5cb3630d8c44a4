// The picture readers: tagged pictures ("256G" 8-bit LZSS, "FULL" 24-bit codes), packed
// 32-bit pictures and wrapped PNG pictures. Every read is bounded by the archive entry.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "resource/AnimationFile.h"
#include "resource/ArchiveFile.h"
#include "resource/Surface.h"

// Tags as read (after inverting every byte).
enum : int { kTag256G = 0, kTagFull = 2, kTagOther = 255 };

// Reads the 4-byte kind tag: kTag256G, kTagFull, or kTagOther (also for a short read).
int ReadPictureTag(CArchiveFile& file);
// The "256G" body after the tag: an 8-bit surface with palette and mask, or null.
std::unique_ptr<CSurface> Load256GPicture(CArchiveFile& file);
// Rows of 24-bit pixels (blue, green, red; rows padded to 4 bytes) into a 32-bit surface.
void ConvertRgb24ToRgb32(const uint8_t* rows, int rowBytes, CSurface& surface);

class CPictureLoader {
 public:
  // Header of a packed picture and of a wrapped PNG picture.
  static constexpr size_t kPackedHeaderSize = 48;
  static constexpr size_t kWrappedHeaderSize = 36;
  static constexpr int kMaxFileCells = 512;

  CPictureLoader() = default;
  virtual ~CPictureLoader();

  // A tagged picture as a 32-bit surface with a mask, or null.
  std::unique_ptr<CSurface> LoadTaggedPicture(CArchiveFile& file);
  // A "256G" picture as the 8-bit surface it is; null for any other tag.
  std::unique_ptr<CSurface> LoadMaskPicture(CArchiveFile& file);
  // The "FULL" body after the tag.
  std::unique_ptr<CSurface> LoadFullColourPicture(CArchiveFile& file);

  // A QAD animation file from the entry's start: the layer templates are filled (source page
  // `page`) and the cell sheet comes back as a 32-bit surface with a mask. Null for a file
  // without the tag (templates untouched), with a short layer table or without a sheet that
  // loads (templates filled); `result` tells which, `recordCount` the layer count of the header.
  std::unique_ptr<CSurface> LoadAnimation(CArchiveFile& file, AnimationTemplates& templates, int page,
                                          AnimationReadResult* result = nullptr, int* recordCount = nullptr);

  // A packed picture from the entry's start.
  std::unique_ptr<CSurface> LoadPackedPicture(CArchiveFile& file);
  // The packed picture from its whole block (header, codes, cells) in memory.
  std::unique_ptr<CSurface> BuildPackedPicture(const uint8_t* block, size_t blockSize, bool alpha);
  // Decodes packed pixel codes into width * pixelCount... 4-byte pixels; stops at the end of
  // the codes, at the end of the picture, or at a reference before the first pixel. Pixels
  // not reached are left as they are. Returns the number of pixels written.
  static size_t DecodePackedPixels(uint8_t* out, size_t pixelCount, const uint8_t* codes, int width, size_t codeSize);

  // A wrapped PNG picture from the entry's start.
  std::unique_ptr<CSurface> LoadWrappedPng(CArchiveFile& file);
  // A PNG stream (already unscrambled) as a 32-bit surface with alpha (RGBA) or without mask
  // and alpha (RGB); palette pictures are refused. Grey pictures are widened to RGB and 16-bit
  // channels cut to 8 bits.
  std::unique_ptr<CSurface> DecodePngPicture(const uint8_t* data, size_t size);

  // Decodes "FULL" pixel codes into a buffer; stops when it is full, when the codes end or at
  // a reference before its start. Returns the number of bytes written.
  static size_t DecodeFullColourCodes(uint8_t* out, size_t outSize, const uint8_t* codes, size_t codeSize);
  // Decodes "256G" LZSS data; false when the data end before `outSize` bytes were made.
  static bool DecodeLzss(uint8_t* __restrict out, size_t outSize, const uint8_t* __restrict in, size_t inSize);
};
