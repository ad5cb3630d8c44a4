// Icon directory, bitmap images with their AND masks, PNG images through libpng, and the
// nearest-pixel scaling to the window icon's size.
#include "platform/IconFile.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace plat {
namespace {

// Turns the bytes of an icon or cursor file into B, G, R, A pixels, top row first. A file is read
// whole, its directory is searched for the best entry, and that entry's byte range goes to the PNG
// or the bitmap decoder according to its first bytes. The window icon is then sampled from the
// decoded image. Sizes and offsets from the file are checked before they are used, and a decoder
// writes to its output only once it can no longer fail.
constexpr size_t kLargestFile = 16u << 20;  // far above any real icon file
constexpr int kLargestSide = 256;

uint32_t U16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8; }
// Assembled byte by byte, so the little-endian file value comes out the same on any host and needs
// no alignment.
uint32_t U32(const uint8_t* p) { return U16(p) | U16(p + 2) << 16; }

bool IsPng(const uint8_t* data, size_t size) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

bool DecodePng(const uint8_t* data, size_t size, IconImage* out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return false;
  // Checked before the pixel buffer is allocated, since the size comes from the file.
  if (image.width == 0 || image.height == 0 || image.width > kLargestSide || image.height > kLargestSide) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // A row stride of 0 lets libpng pack the rows tightly, which matches the size PNG_IMAGE_SIZE
  // gave.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->pixels = std::move(pixels);
  out->alphaFromMask = false;
  return true;
}

// A bitmap image: the info header, a palette for 8 bits or fewer, the colour rows and the 1-bit
// AND mask, both bottom row first, rows padded to 4 bytes. The header's height counts both.
bool DecodeBitmap(const uint8_t* data, size_t size, IconImage* out) {
  if (size < 40) return false;
  const uint32_t headerSize = U32(data);
  const auto width = static_cast<int32_t>(U32(data + 4));
  const auto doubledHeight = static_cast<int32_t>(U32(data + 8));
  const uint32_t bits = U16(data + 14);
  const uint32_t compression = U32(data + 16);
  uint32_t colours = U32(data + 32);
  // Keeping headerSize within size is what stops the unsigned size - at below from wrapping.
  if (headerSize < 40 || headerSize > size || compression != 0) return false;
  if (width <= 0 || width > kLargestSide || doubledHeight <= 0 || doubledHeight % 2 != 0 ||
      doubledHeight / 2 > kLargestSide)
    return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
  const int height = doubledHeight / 2;
  size_t at = headerSize;
  const uint8_t* palette = nullptr;
  if (bits <= 8) {
    // A count of 0 means the full palette, and a larger count is cut to what the index bits can
    // reach: at 4 bits both become 16.
    if (colours == 0 || colours > (1u << bits)) colours = 1u << bits;
    if (size - at < colours * 4) return false;
    palette = data + at;
    at += colours * 4;
  }
  // Bits rounded up to whole 32-bit words: 20 pixels of 4 bits are 80 bits, so 12 bytes, while
  // their mask row takes 4.
  const size_t colourRow = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  const size_t maskRow = (static_cast<size_t>(width) + 31) / 32 * 4;
  const size_t colourBytes = colourRow * height;
  // Some icons leave the AND mask out when the colours carry alpha; it then masks nothing.
  const bool hasMask = size - at >= colourBytes + maskRow * height;
  if (size - at < colourBytes) return false;
  const uint8_t* colour = data + at;
  const uint8_t* mask = hasMask ? colour + colourBytes : nullptr;

  out->width = width;
  out->height = height;
  out->pixels.assign(static_cast<size_t>(width) * height * 4, 0);
  bool anyAlpha = false;
  for (int y = 0; y < height; ++y) {
    // Rows are stored bottom first, so output row 0 reads stored row height - 1.
    const uint8_t* row = colour + colourRow * (height - 1 - y);
    uint8_t* dst = &out->pixels[static_cast<size_t>(y) * width * 4];
    for (int x = 0; x < width; ++x, dst += 4) {
      if (bits >= 24) {
        const uint8_t* p = row + static_cast<size_t>(x) * (bits / 8);
        dst[0] = p[0], dst[1] = p[1], dst[2] = p[2];
        dst[3] = bits == 32 ? p[3] : 255;
        if (bits == 32 && p[3] != 0) anyAlpha = true;
        continue;
      }
      const size_t bit = static_cast<size_t>(x) * bits;
      // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 gives bit 8 and takes the
      // high half of row[1]; x = 3 gives bit 12 and takes the low half.
      const uint32_t index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
      // An index past a shortened palette stays black from the zero fill instead of reading beyond
      // the palette.
      if (index < colours) std::memcpy(dst, palette + index * 4, 3);
      dst[3] = 255;
    }
  }
  // Colours without alpha of their own take the AND mask: a set bit is transparent.
  out->alphaFromMask = !anyAlpha;
  // A 32-bit image whose alpha bytes are all 0 also lands here, as it would otherwise be wholly
  // invisible. Without a mask every pixel becomes opaque.
  if (!anyAlpha) {
    for (int y = 0; y < height; ++y) {
      const uint8_t* row = mask ? mask + maskRow * (height - 1 - y) : nullptr;
      for (int x = 0; x < width; ++x) {
        const bool clear = row && (row[x / 8] >> (7 - x % 8)) & 1;
        out->pixels[(static_cast<size_t>(y) * width + x) * 4 + 3] = clear ? 0 : 255;
      }
    }
  }
  return true;
}

}  // namespace

int NearestIconEntry(const uint8_t* data, size_t size, int type, int side) {
  if (!data || size < 6 || U16(data) != 0 || U16(data + 2) != static_cast<uint32_t>(type)) return -1;
  const uint32_t count = U16(data + 4);
  if (count == 0 || size - 6 < count * 16u) return -1;
  // The image nearest in size, and of those the one with most colours (a cursor's entry holds
  // its hot spot where an icon's holds its colours).
  int best = -1;
  long bestDistance = 0;
  uint32_t bestBits = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = data + 6 + i * 16;
    // The directory stores a side in one byte, so 256 is written as 0.
    const int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
    const uint32_t bits = type == 1 ? U16(e + 6) : 0;
    const long distance = std::labs(w - side) + std::labs(h - side);
    // For side 32, entries of 16x16 and 48x48 both lie at distance 32, so the higher bit count
    // decides; on a full tie the earlier entry stays.
    if (best < 0 || distance < bestDistance || (distance == bestDistance && bits > bestBits)) {
      best = static_cast<int>(i);
      bestDistance = distance;
      bestBits = bits;
    }
  }
  return best;
}

bool DecodeIconEntry(const uint8_t* data, size_t size, int index, IconImage* out) {
  if (!data || index < 0 || size < 6 || static_cast<uint32_t>(index) >= U16(data + 4) ||
      size - 6 < (static_cast<size_t>(index) + 1) * 16)
    return false;
  const uint8_t* e = data + 6 + static_cast<size_t>(index) * 16;
  const uint32_t length = U32(e + 8), offset = U32(e + 12);
  // Compared by subtraction because offset + length could overflow 32 bits.
  if (offset > size || length > size - offset) return false;
  const uint8_t* bytes = data + offset;
  return IsPng(bytes, length) ? DecodePng(bytes, length, out) : DecodeBitmap(bytes, length, out);
}

bool DecodeIconFile(const uint8_t* data, size_t size, std::vector<uint8_t>* pixels) {
  IconImage image;
  // A missing directory gives index -1, which DecodeIconEntry refuses.
  if (!DecodeIconEntry(data, size, NearestIconEntry(data, size, 1, kIconSize), &image)) return false;
  pixels->assign(static_cast<size_t>(kIconSize) * kIconSize * 4, 0);
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) {
      // Rounds down, so the sample stays inside the image: at width 48, x = 31 reads column 46; at
      // width 16 it reads column 15.
      const int sx = x * image.width / kIconSize, sy = y * image.height / kIconSize;
      std::memcpy(&(*pixels)[(static_cast<size_t>(y) * kIconSize + x) * 4],
                  &image.pixels[(static_cast<size_t>(sy) * image.width + sx) * 4], 4);
    }
  return true;
}

bool LoadIconFile(const std::string& path, std::vector<uint8_t>* pixels) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff length = in.tellg();
  // A failed tellg gives -1 and is refused here along with an empty file.
  if (length <= 0 || static_cast<uint64_t>(length) > kLargestFile) return false;
  in.seekg(0);
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), length)) return false;
  return DecodeIconFile(bytes.data(), bytes.size(), pixels);
}

}  // namespace plat
