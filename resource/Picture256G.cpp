// "256G" pictures: 8-bit LZSS pixels with a palette; black palette entries are transparent.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "resource/LittleEndian.h"
#include "resource/PictureLoader.h"
#include "resource/PictureReading.h"

namespace {
constexpr int kLzssRingSize = 4096;
constexpr int kLzssStart = 4078;
constexpr size_t k256GHeaderSize = 40 + 1024 + 4;  // information header, palette, unused
}  // namespace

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
