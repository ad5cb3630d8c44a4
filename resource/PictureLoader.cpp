// Picture readers. Each one reads the entry into memory within the entry's bounds and decodes
// from there, so no decoder can read past its input or write past its output.
#include "resource/PictureLoader.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "resource/EntryBytes.h"
#include "resource/LittleEndian.h"

namespace {
constexpr int kLzssRingSize = 4096;
constexpr int kLzssStart = 4078;
constexpr size_t k256GHeaderSize = 40 + 1024 + 4;  // information header, palette, unused
constexpr char kWrappedMagic[8] = {'Q', 'G', 'P', 'F', 'A', 'I', 'K', 'E'};

bool ReadExact(CArchiveFile& file, void* buffer, size_t n) { return file.Read(buffer, n) == n; }

// The next n bytes of the entry; false when memory for them cannot be had or the entry holds
// fewer.
bool ReadBlock(CArchiveFile& file, size_t n, std::vector<uint8_t>& out) {
  return ReadWholeEntry(file, out, n) && out.size() == n;
}

// Moves the fourth byte of every pixel into the alpha plane (or drops it) and clears it.
void SplitFourthBytes(uint8_t* __restrict pixels, uint8_t* __restrict alpha, size_t count) {
  if (alpha)
    for (size_t i = 0; i < count; ++i) alpha[i] = pixels[i * 4 + 3];
  for (size_t i = 0; i < count; ++i) pixels[i * 4 + 3] = 0;
}

}  // namespace

CPictureLoader::~CPictureLoader() = default;

// --- tagged pictures --------------------------------------------------------------------------

int ReadPictureTag(CArchiveFile& file) {
  uint8_t tag[4];
  if (!ReadExact(file, tag, 4)) return kTagOther;
  for (uint8_t& b : tag) b = static_cast<uint8_t>(~b);
  if (std::memcmp(tag, "256G", 4) == 0) return kTag256G;
  if (std::memcmp(tag, "FULL", 4) == 0) return kTagFull;
  return kTagOther;
}

bool CPictureLoader::DecodeLzss(uint8_t* __restrict out, size_t outSize, const uint8_t* __restrict in, size_t inSize) {
  // The 4096-byte ring starts zeroed and is written from 4078 on, so ring position p holds the
  // output byte d = (write position - p) mod 4096 back (4096 when equal), or 0 before the
  // output began: the output itself serves as the ring.
  size_t o = 0, i = 0;
  auto match = [&](unsigned b1, unsigned b2, size_t length) {
    const unsigned source = b1 | (b2 & 0xF0u) << 4;
    const unsigned write = static_cast<unsigned>((kLzssStart + o) & (kLzssRingSize - 1));
    size_t back = (write - source) & (kLzssRingSize - 1);
    if (back == 0) back = kLzssRingSize;
    if (o >= back) {
      uint8_t* d = out + o;
      const uint8_t* from = d - back;
      if (back >= length) std::memcpy(d, from, length);
      else
        for (size_t k = 0; k < length; ++k) d[k] = from[k];  // overlapping: repeats a pattern
      o += length;
    } else {
      for (size_t k = 0; k < length; ++k, ++o) out[o] = o >= back ? out[o - back] : 0;
    }
  };
  while (o < outSize) {
    if (i >= inSize) return false;
    const unsigned flags = in[i++];
    // With room for a whole group (8 matches of 18 bytes, 16 input bytes) nothing is checked
    // inside it.
    // Copies there may also write up to 7 bytes beyond their end: those bytes lie inside the
    // buffer and are written again before anything reads them.
    if (outSize - o >= 8 * 18 + 8 && inSize - i >= 16) {
      if (flags == 0xFF) {  // eight literals
        std::memcpy(out + o, in + i, 8);
        o += 8;
        i += 8;
        continue;
      }
      for (int bit = 0; bit < 8; ++bit) {
        if (flags & (1u << bit)) {
          out[o++] = in[i++];
          continue;
        }
        const unsigned b1 = in[i], b2 = in[i + 1];
        i += 2;
        const size_t length = (b2 & 0x0Fu) + 3;
        const unsigned source = b1 | (b2 & 0xF0u) << 4;
        size_t back = ((kLzssStart + o) - source) & (kLzssRingSize - 1);
        if (back == 0) back = kLzssRingSize;
        if (o < back) {
          match(b1, b2, length);
          continue;
        }
        // Positions count from the output's start (o >= back here), so no offset wraps.
        size_t k = 0, step = back;
        if (back == 1 || back == 2 || back == 4) {
          // A period that divides 8: one word holds the pattern at every word position.
          uint64_t w = 0;
          std::memcpy(&w, out + (o - back), back);
          for (size_t shift = back * 8; shift < 64; shift *= 2) w |= w << shift;
          for (; k < length; k += 8) std::memcpy(out + o + k, &w, 8);
          o += length;
          continue;
        }
        if (back < 8) {
          // A short period: the first bytes one by one, then whole words from a multiple of
          // the period at least 8 back.
          step = back * ((8 + back - 1) / back);
          for (; k < step && k < length; ++k) out[o + k] = out[o + k - back];
        }
        for (; k < length; k += 8) std::memcpy(out + o + k, out + (o + k - step), 8);
        o += length;
      }
      continue;
    }
    for (int bit = 0; bit < 8 && o < outSize; ++bit) {
      if (flags & (1u << bit)) {
        if (i >= inSize) return false;
        out[o++] = in[i++];
      } else {
        if (inSize - i < 2) return false;
        const size_t length = std::min<size_t>((in[i + 1] & 0x0Fu) + 3, outSize - o);
        match(in[i], in[i + 1], length);
        i += 2;
      }
    }
  }
  return true;
}

std::unique_ptr<CSurface> Load256GPicture(CArchiveFile& file) {
  uint8_t head[k256GHeaderSize];
  if (!ReadExact(file, head, sizeof(head))) return nullptr;
  const int32_t width = LoadI32(head + 4);
  const int64_t height = std::abs(static_cast<int64_t>(LoadI32(head + 8)));
  if (width <= 0 || height <= 0 || height > CSurface::kMaxSide) return nullptr;
  std::vector<uint8_t> body;
  if (!ReadWholeEntry(file, body)) return nullptr;
  const size_t stride = static_cast<size_t>((width - 1) / 4 + 1) * 4;
  // One flag byte and eight 2-byte matches make at most 144 bytes from 17: a body too short
  // for the picture fails now rather than after making a surface for it.
  if (static_cast<uint64_t>(stride) * static_cast<uint64_t>(height) > uint64_t{9} * body.size() + 18) return nullptr;
  auto surface = std::make_unique<CSurface>();
  if (!surface->Create8(width, static_cast<int>(height), head + 40)) return nullptr;
  if (!CPictureLoader::DecodeLzss(surface->ColourBits(), stride * static_cast<size_t>(height), body.data(),
                                  body.size()))
    return nullptr;
  // Transparency is decided once per palette entry: black entries are transparent.
  uint8_t clear[256];
  const PaletteEntry* pal = surface->Palette();
  for (int i = 0; i < 256; ++i) clear[i] = (pal[i].blue | pal[i].green | pal[i].red) == 0;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = surface->ColourRow(y);
    uint8_t* m = surface->MaskBits() + static_cast<ptrdiff_t>(y) * surface->MaskStride();
    int x = 0;
    for (; x + 8 <= width; x += 8) {
      const uint8_t* p = row + x;
      m[x >> 3] = static_cast<uint8_t>(clear[p[0]] << 7 | clear[p[1]] << 6 | clear[p[2]] << 5 | clear[p[3]] << 4 |
                                       clear[p[4]] << 3 | clear[p[5]] << 2 | clear[p[6]] << 1 | clear[p[7]]);
    }
    if (x < width) {
      unsigned bits = 0;
      for (int k = 0; x + k < width; ++k) bits |= static_cast<unsigned>(clear[row[x + k]]) << (7 - k);
      m[x >> 3] = static_cast<uint8_t>(bits);
    }
  }
  return surface;
}

std::unique_ptr<CSurface> CPictureLoader::LoadMaskPicture(CArchiveFile& file) {
  if (ReadPictureTag(file) != kTag256G) return nullptr;
  return Load256GPicture(file);
}

std::unique_ptr<CSurface> CPictureLoader::LoadTaggedPicture(CArchiveFile& file) {
  switch (ReadPictureTag(file)) {
    case kTag256G: {
      std::unique_ptr<CSurface> eight = Load256GPicture(file);
      if (!eight) return nullptr;
      auto surface = std::make_unique<CSurface>();
      // The copy below writes every pixel and every mask bit.
      if (!surface->Create32(eight->Width(), eight->Height(), 0, false)) return nullptr;
      plat::Point p{0, 0};
      plat::Rect r{0, 0, eight->Width(), eight->Height()};
      surface->Blt(p, eight.get(), r);
      return surface;
    }
    case kTagFull: return LoadFullColourPicture(file);
    default: return nullptr;
  }
}

size_t CPictureLoader::DecodeFullColourCodes(uint8_t* out, size_t outSize, const uint8_t* in, size_t n) {
  size_t o = 0, i = 0;
  // A copy runs forward byte by byte, so a distance below the length repeats a pattern; a
  // distance of 0 copies the (zeroed) bytes onto themselves.
  auto copy = [&](size_t count, size_t back) -> bool {
    if (back > o) return false;  // would reach before the first byte
    count = std::min(count, outSize - o);
    if (back >= count && back > 0) {
      std::memcpy(out + o, out + o - back, count);
      o += count;
    } else if (back == 3) {
      // A run of one pixel: double the copied span each time (each copy reads finished bytes).
      size_t done = 0;
      while (done < count) {
        const size_t n = std::min(count - done, 3 + done);
        std::memcpy(out + o + done, out + o - 3, n);
        done += n;
      }
      o += count;
    } else {
      for (size_t k = 0; k < count; ++k, ++o) out[o] = out[o - back];
    }
    return true;
  };
  while (o < outSize && i < n) {
    const unsigned c = in[i];
    const size_t left = n - i;
    bool ok = true;
    switch (c) {
      case 0:
        if (left < 2) return o;
        ok = copy(3 * size_t{in[i + 1]}, 3);
        i += 2;
        break;
      case 1:
        if (left < 3) return o;
        ok = copy(3 * size_t{in[i + 1]}, 3 * size_t{in[i + 2]});
        i += 3;
        break;
      case 2:
        if (left < 4) return o;
        ok = copy(3 * size_t{in[i + 1]}, 3 * size_t{LoadU16(in + i + 2)});
        i += 4;
        break;
      case 3:
        if (left < 2) return o;
        ok = copy(3, 3 * size_t{in[i + 1]});
        i += 2;
        break;
      case 4:
        if (left < 3) return o;
        ok = copy(3, 3 * size_t{LoadU16(in + i + 1)});
        i += 3;
        break;
      default: {
        const size_t bytes = 3 * size_t{c - 4};
        if (left < 1 + bytes) return o;
        const size_t take = std::min(bytes, outSize - o);
        std::memcpy(out + o, in + i + 1, take);
        o += take;
        i += 1 + bytes;
        break;
      }
    }
    if (!ok) return o;
  }
  return o;
}

void ConvertRgb24ToRgb32(const uint8_t* rows, int rowBytes, CSurface& surface) {
  const int w = surface.Width(), h = surface.Height();
  for (int y = 0; y < h; ++y) {
    const uint8_t* __restrict s = rows + static_cast<ptrdiff_t>(y) * rowBytes;
    uint8_t* __restrict d = surface.ColourRow(y);
    for (int x = 0; x < w; ++x) {
      d[x * 4] = s[x * 3];
      d[x * 4 + 1] = s[x * 3 + 1];
      d[x * 4 + 2] = s[x * 3 + 2];
      d[x * 4 + 3] = 0;
    }
  }
}

std::unique_ptr<CSurface> CPictureLoader::LoadFullColourPicture(CArchiveFile& file) {
  uint8_t head[4];
  if (!ReadExact(file, head, 4)) return nullptr;
  const int width = LoadU16(head), height = LoadU16(head + 2);
  auto surface = std::make_unique<CSurface>();
  // The conversion below writes every pixel.
  if (!surface->Create32(width, height, 0, false)) return nullptr;
  std::vector<uint8_t> codes;
  if (!ReadWholeEntry(file, codes)) return nullptr;
  const size_t rowBytes = (3 * static_cast<size_t>(width) + 3) / 4 * 4;
  std::vector<uint8_t> rows;
  try {
    // Zeroed: a body that ends early leaves black pixels, never stale memory.
    rows.assign(rowBytes * static_cast<size_t>(height), 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  DecodeFullColourCodes(rows.data(), rows.size(), codes.data(), codes.size());
  ConvertRgb24ToRgb32(rows.data(), static_cast<int>(rowBytes), *surface);
  surface->UpdateMaskFromColour(plat::Rect{0, 0, width, height});
  return surface;
}

// --- packed pictures --------------------------------------------------------------------------

size_t CPictureLoader::DecodePackedPixels(uint8_t* out, size_t pixelCount, const uint8_t* in, int width,
                                          size_t n) {
  size_t o = 0, i = 0;
  const size_t w = static_cast<size_t>(std::max(width, 0));
  auto copy = [&](size_t count, size_t back) -> bool {
    if (back > o) return false;  // a reference before the first pixel ends the decoding
    count = std::min(count, pixelCount - o);
    if (back >= count && back > 0) {
      std::memcpy(out + o * 4, out + (o - back) * 4, count * 4);
      o += count;
    } else {
      for (size_t k = 0; k < count; ++k, ++o) std::memcpy(out + o * 4, out + (o - back) * 4, 4);
    }
    return true;
  };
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
      case 8: ok = copy(1, 1), ++i; break;
      case 9: ok = copy(1, w), ++i; break;
      case 10: ok = copy(1, w + 1), ++i; break;
      case 11: ok = copy(1, w - 1), ++i; break;
      default: {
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
  const int width = static_cast<int16_t>(LoadU16(block + 8));
  const int height = static_cast<int16_t>(LoadU16(block + 10));
  const uint8_t flags = block[15];
  const uint64_t codeOffset = LoadU32(block + 16), codeSize = LoadU32(block + 20);
  const uint64_t cellOffset = LoadU32(block + 24), cellSize = LoadU32(block + 28);
  if (codeOffset + codeSize > blockSize) return nullptr;
  const bool hasCells = (flags & 0x20) != 0;
  if (hasCells && cellOffset + cellSize > blockSize) return nullptr;
  auto surface = std::make_unique<CSurface>();
  // Create32 refuses a width or height of 0 or below: such a header is no packed picture.
  if (!surface->Create32(width, height, alpha ? 1 : 0)) return nullptr;
  if (hasCells) {
    const size_t count = std::min<uint64_t>(cellSize / sizeof(PictureCell), kMaxFileCells);
    std::memcpy(surface->cells, block + cellOffset, count * sizeof(PictureCell));
  }
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  uint8_t* px = surface->ColourBits();  // rows of exactly width * 4 bytes: the decode buffer itself
  DecodePackedPixels(px, pixels, block + codeOffset, width, codeSize);
  if (alpha && !surface->AllocAlphaMap(width, height, 0)) return nullptr;
  SplitFourthBytes(px, alpha ? surface->AlphaPlane() : nullptr, pixels);
  return surface;
}

std::unique_ptr<CSurface> CPictureLoader::LoadPackedPicture(CArchiveFile& file) {
  const int64_t start = file.Position();
  uint8_t head[kPackedHeaderSize];
  if (!ReadExact(file, head, sizeof(head))) return nullptr;
  const uint64_t total = kPackedHeaderSize + uint64_t{LoadU32(head + 20)} + LoadU32(head + 28);
  // The block must lie inside the entry: a larger size is a short read.
  file.SeekTo(start);
  if (total > static_cast<uint64_t>(file.Remaining())) return nullptr;
  std::vector<uint8_t> block;
  if (!ReadBlock(file, static_cast<size_t>(total), block)) return nullptr;
  return BuildPackedPicture(block.data(), block.size(), (head[15] & 1) != 0);
}

// --- wrapped PNG pictures ---------------------------------------------------------------------

namespace {
struct PngSource {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

}  // namespace

// Serves libpng from memory; a request past the stream's end is a libpng error.
void PngReadCallback(png_structp png, png_bytep out, png_size_t length) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  if (!src || length > src->size - src->pos) png_error(png, "read past the end of the stream");
  std::memcpy(out, src->data + src->pos, length);
  src->pos += length;
}

namespace {
[[noreturn]] void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// Everything the decode makes lives here, outside the frame that libpng's error path jumps
// out of, and is released by the caller whichever way the decode ends.
struct PngJob {
  png_structp png = nullptr;
  png_infop info = nullptr;
  CSurface* surface = nullptr;
  png_bytep* rows = nullptr;
  PngSource source{};
};

// All libpng calls; only plain values live in this frame across setjmp. False on any error.
bool RunPngDecode(PngJob* job) {
  if (setjmp(png_jmpbuf(job->png))) return false;
  png_set_read_fn(job->png, &job->source, PngReadCallback);
  png_set_user_limits(job->png, CSurface::kMaxSide, CSurface::kMaxSide);
  png_read_info(job->png, job->info);
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0, interlace = 0;
  png_get_IHDR(job->png, job->info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
  if (colourType == PNG_COLOR_TYPE_PALETTE) return false;
  if (static_cast<int64_t>(width) * height > CSurface::kMaxPixels) return false;
  // Rows are delivered as 8-bit blue, green, red (and alpha) whatever the stream holds: grey
  // is widened and 16-bit channels cut, so every row is exactly what the buffers expect.
  if (bitDepth == 16) png_set_strip_16(job->png);
  if (bitDepth < 8) png_set_expand_gray_1_2_4_to_8(job->png);
  if (!(colourType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(job->png);
  const bool withAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0;
  png_set_bgr(job->png);
  // Without alpha the fourth byte is filled with 0, so rows land in the colour plane directly.
  if (!withAlpha) png_set_filler(job->png, 0, PNG_FILLER_AFTER);
  png_set_interlace_handling(job->png);
  png_read_update_info(job->png, job->info);
  if (png_get_rowbytes(job->png, job->info) != static_cast<size_t>(width) * 4) return false;
  job->surface = new (std::nothrow) CSurface;
  // Every row is written by the image read (or the load fails), so the plane is not cleared.
  if (!job->surface || !job->surface->Create32(static_cast<int>(width), static_cast<int>(height), 1, false)) return false;
  job->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
  if (!job->rows) return false;
  for (png_uint_32 y = 0; y < height; ++y) job->rows[y] = job->surface->ColourRow(static_cast<int>(y));
  png_read_image(job->png, job->rows);
  png_read_end(job->png, nullptr);
  CSurface* s = job->surface;
  const size_t pixels = static_cast<size_t>(width) * height;
  if (withAlpha) {
    if (!s->AllocAlphaMap(static_cast<int>(width), static_cast<int>(height), 0)) return false;
    SplitFourthBytes(s->ColourBits(), s->AlphaPlane(), pixels);
  } else {
    // No alpha in the file: neither a mask nor an alpha plane; copies treat it as opaque.
    s->hasAlpha = 0;
  }
  return true;
}

}  // namespace

std::unique_ptr<CSurface> CPictureLoader::DecodePngPicture(const uint8_t* data, size_t size) {
  if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return nullptr;
  PngJob job;
  job.source = PngSource{data, size, 0};
  job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (!job.png) return nullptr;
  job.info = png_create_info_struct(job.png);
  bool ok = job.info != nullptr && RunPngDecode(&job);
  png_destroy_read_struct(&job.png, job.info ? &job.info : nullptr, nullptr);
  std::free(job.rows);
  std::unique_ptr<CSurface> surface(job.surface);
  if (!ok) return nullptr;
  return surface;
}

std::unique_ptr<CSurface> CPictureLoader::LoadWrappedPng(CArchiveFile& file) {
  const int64_t start = file.Position();
  uint8_t head[kWrappedHeaderSize];
  if (!ReadExact(file, head, sizeof(head))) return nullptr;
  if (std::memcmp(head, kWrappedMagic, 8) != 0) return nullptr;
  const uint32_t streamOffset = LoadU32(head + 20), streamSize = LoadU32(head + 24);
  const uint32_t cellOffset = LoadU32(head + 28), cellSize = LoadU32(head + 32);
  if (!file.SeekTo(start + streamOffset)) return nullptr;
  if (streamSize > static_cast<uint64_t>(file.Remaining())) return nullptr;
  std::vector<uint8_t> stream;
  if (!ReadBlock(file, streamSize, stream)) return nullptr;
  // The key comes from the file's own header: key material XOR the magic.
  uint8_t key[8];
  for (int i = 0; i < 8; ++i) key[i] = static_cast<uint8_t>(head[12 + i] ^ head[i]);
  uint64_t key64;
  std::memcpy(&key64, key, 8);
  uint8_t* data = stream.data();
  const size_t words = stream.size() / 8;
  for (size_t w = 0; w < words; ++w) {
    uint64_t v;
    std::memcpy(&v, data + w * 8, 8);
    v ^= key64;
    std::memcpy(data + w * 8, &v, 8);
  }
  for (size_t j = words * 8; j < stream.size(); ++j) data[j] ^= key[j & 7];
  std::unique_ptr<CSurface> surface = DecodePngPicture(stream.data(), stream.size());
  if (!surface) return nullptr;
  if (head[8] & 0x20) {
    const size_t count = std::min<size_t>(cellSize / sizeof(PictureCell), kMaxFileCells);
    if (file.SeekTo(start + cellOffset)) {
      uint8_t buffer[kMaxFileCells * sizeof(PictureCell)];
      const size_t got = file.Read(buffer, count * sizeof(PictureCell));
      std::memcpy(surface->cells, buffer, got / sizeof(PictureCell) * sizeof(PictureCell));
    }
  }
  return surface;
}
