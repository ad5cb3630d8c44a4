// "FULL" pictures: 24-bit pixels in byte codes (literal runs and back-references).
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "resource/BackReference.h"
#include "resource/LittleEndian.h"
#include "resource/PictureLoader.h"
#include "resource/PictureReading.h"

// Turns a "FULL" picture body into a masked 32-bit surface in three passes: codes are expanded
// into padded 24-bit rows, the rows are widened to 4-byte pixels, and the mask is then derived
// from the finished colours. Positions here count bytes, while counts and distances in the codes
// are pixels, hence the factors of 3. Codes 0 to 4 are back-references, higher ones literal runs;
// a code cut off by the end of the input ends the decoding with what was written so far.
size_t CPictureLoader::DecodeFullColourCodes(uint8_t* out, size_t outSize, const uint8_t* in, size_t n) {
  size_t o = 0, i = 0;
  // A copy of one pixel's run (a distance of 3) doubles the copied span each time.
  auto copy = [&](size_t count, size_t back) { return CopyBackReference<1, 3>(out, o, outSize, count, back); };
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
        // Code 7 means 3 literal pixels: 9 bytes follow, so 10 must be left. The output may end
        // inside a pixel because of row padding, so the write is clamped in bytes.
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
    // Stepping by rowBytes skips the padding at the end of each source row.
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
  // Rounds up to a multiple of 4: width 5 gives 15 bytes, padded to 16. The codes fill the padding
  // too, so the decoder gets the whole buffer as one run.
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
  // Must come last, as it reads the converted colours; black pixels become transparent.
  surface->UpdateMaskFromColour(plat::Rect{0, 0, width, height});
  return surface;
}
