// Packed pictures: 4-byte pixels in codes (literal runs, back-references, neighbour copies),
// optionally with alpha and cells.
#include <algorithm>
#include <cstring>
#include <vector>

#include "resource/BackReference.h"
#include "resource/LittleEndian.h"
#include "resource/PictureLoader.h"
#include "resource/PictureReading.h"

// Expands a block of header, codes and optional cells into a surface, decoding straight into its
// colour plane. Loading first sizes the block from the header, then reads it whole, so that
// building can check each offset against one buffer. Here o, counts and distances are in 4-byte
// pixels while i is in bytes. A code whose operands are cut off ends the decoding early.
size_t CPictureLoader::DecodePackedPixels(uint8_t* out, size_t pixelCount, const uint8_t* in, int width,
                                          size_t n) {
  size_t o = 0, i = 0;
  const size_t w = static_cast<size_t>(std::max(width, 0));
  // A reference before the first pixel ends the decoding.
  auto copy = [&](size_t count, size_t back) { return CopyBackReference<4>(out, o, pixelCount, count, back); };
  while (o < pixelCount && i < n) {
    const unsigned c = in[i];
    const size_t left = n - i;
    bool ok = true;
    switch (c) {
      case 0:
        if (left < 2) return o;
        ok = copy(in[i + 1], 1);
        i += 2;
        break;
      case 1:
        if (left < 3) return o;
        ok = copy(LoadU16(in + i + 1), 1);
        i += 3;
        break;
      case 2:
        if (left < 2) return o;
        ok = copy(1, in[i + 1]);
        i += 2;
        break;
      case 3:
        if (left < 3) return o;
        ok = copy(1, LoadU16(in + i + 1));
        i += 3;
        break;
      // Codes 4 to 7 store the distance first and the count second, each as 8 or 16 bits: 4 is
      // 8/8, 5 is 8/16, 6 is 16/8 and 7 is 16/16.
      case 4:
        if (left < 3) return o;
        ok = copy(in[i + 2], in[i + 1]);
        i += 3;
        break;
      case 5:
        if (left < 4) return o;
        ok = copy(LoadU16(in + i + 2), in[i + 1]);
        i += 4;
        break;
      case 6:
        if (left < 4) return o;
        ok = copy(in[i + 3], LoadU16(in + i + 1));
        i += 4;
        break;
      case 7:
        if (left < 5) return o;
        ok = copy(LoadU16(in + i + 3), LoadU16(in + i + 1));
        i += 5;
        break;
      // Codes 8 to 11 have no operands and copy one neighbour: left, above, above left, above
      // right. The buffer is linear, so at column 0 "left" is the last pixel of the previous row.
      case 8: ok = copy(1, 1), ++i; break;
      case 9: ok = copy(1, w), ++i; break;
      case 10: ok = copy(1, w + 1), ++i; break;
      case 11: ok = copy(1, w - 1), ++i; break;
      default: {
        // Code 12 is 1 literal pixel, code 255 is 244.
        const size_t count = c - 11;
        if (left < 1 + count * 4) return o;
        const size_t take = std::min(count, pixelCount - o);
        std::memcpy(out + o * 4, in + i + 1, take * 4);
        o += take;
        i += 1 + count * 4;
        break;
      }
    }
    if (!ok) return o;
  }
  return o;
}

std::unique_ptr<CSurface> CPictureLoader::BuildPackedPicture(const uint8_t* block, size_t blockSize, bool alpha) {
  if (!block || blockSize < kPackedHeaderSize) return nullptr;
  // Read as signed: 0xFFFF becomes -1, not 65535.
  const int width = static_cast<int16_t>(LoadU16(block + 8));
  const int height = static_cast<int16_t>(LoadU16(block + 10));
  const uint8_t flags = block[15];
  // Held in 64 bits so that the sum of two 32-bit values can't wrap past the bounds checks below.
  const uint64_t codeOffset = LoadU32(block + 16), codeSize = LoadU32(block + 20);
  const uint64_t cellOffset = LoadU32(block + 24), cellSize = LoadU32(block + 28);
  if (codeOffset + codeSize > blockSize) return nullptr;
  const bool hasCells = (flags & 0x20) != 0;
  if (hasCells && cellOffset + cellSize > blockSize) return nullptr;
  auto surface = std::make_unique<CSurface>();
  // Create32 refuses a width or height of 0 or below: such a header is no packed picture.
  if (!surface->Create32(width, height, alpha ? 1 : 0)) return nullptr;
  if (hasCells) {
    // Whole records only: 30 bytes give 2 cells. The cap of 512 stays within the surface's 513
    // entries.
    const size_t count = std::min<uint64_t>(cellSize / sizeof(PictureCell), kMaxFileCells);
    std::memcpy(surface->cells, block + cellOffset, count * sizeof(PictureCell));
  }
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  uint8_t* px = surface->ColourBits();  // rows of exactly width * 4 bytes: the decode buffer itself
  DecodePackedPixels(px, pixels, block + codeOffset, width, codeSize);
  if (alpha && !surface->AllocAlphaMap(width, height, 0)) return nullptr;
  // Splitting has to wait until decoding ends, because back-references copy all four bytes, alpha
  // included. It also writes every alpha byte, which is why the plane is allocated without
  // zeroing.
  SplitFourthBytes(px, alpha ? surface->AlphaPlane() : nullptr, pixels);
  return surface;
}

std::unique_ptr<CSurface> CPictureLoader::LoadPackedPicture(CArchiveFile& file) {
  const int64_t start = file.Position();
  uint8_t head[kPackedHeaderSize];
  if (!ReadExact(file, head, sizeof(head))) return nullptr;
  // Header plus codes plus cells: 100 code bytes and 24 cell bytes make 172.
  const uint64_t total = kPackedHeaderSize + uint64_t{LoadU32(head + 20)} + LoadU32(head + 28);
  // The block must lie inside the entry: a larger size is a short read.
  file.SeekTo(start);
  if (total > static_cast<uint64_t>(file.Remaining())) return nullptr;
  std::vector<uint8_t> block;
  // The header is read again as part of the block, since its offsets count from the block's start.
  if (!ReadBlock(file, static_cast<size_t>(total), block)) return nullptr;
  return BuildPackedPicture(block.data(), block.size(), (head[15] & 1) != 0);
}
