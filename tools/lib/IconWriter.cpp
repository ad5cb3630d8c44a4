// Icon directory with one entry per image; bitmaps stored bottom row first with rows padded to
// 4 bytes, the header's height counting the colour rows and the mask rows.
#include "tools/lib/IconWriter.h"

#include <algorithm>

#include "tools/lib/ByteWriter.h"

namespace tool {
namespace {

// Builds an icon file in memory: WriteIco first makes the body of each image, a PNG stream or a
// bitmap from Bitmap, and only then writes the directory, whose entries need the body sizes and
// offsets. The bodies follow in the same order as the entries. One image that doesn't fit stops
// the whole file. Both functions write to `error` unchecked on failure, so it must not be null.
bool Bitmap(const IconImage& in, std::vector<uint8_t>* out, std::string* error) {
  const Image& im = in.image;
  const int bits = in.bits;
  std::vector<uint32_t> palette;  // 0x00RRGGBB
  auto colourOf = [&](int x, int y) {
    const uint8_t* p = im.At(x, y);
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
  };
  if (bits <= 8) {
    // The palette is in order of first appearance from the top left. Alpha is ignored, so the
    // colours of transparent pixels count towards the limit too.
    for (int y = 0; y < im.height; ++y)
      for (int x = 0; x < im.width; ++x)
        if (std::find(palette.begin(), palette.end(), colourOf(x, y)) == palette.end()) palette.push_back(colourOf(x, y));
    if (palette.size() > (1u << bits)) {
      *error = "more colours than " + std::to_string(bits) + " bits hold";
      return false;
    }
  }
  AppendU32(*out, 40);
  AppendU32(*out, static_cast<uint32_t>(im.width));
  AppendU32(*out, static_cast<uint32_t>(im.height * 2));
  AppendU16(*out, 1);
  AppendU16(*out, static_cast<uint32_t>(bits));
  for (int i = 0; i < 4; ++i) AppendU32(*out, 0);  // compression, size, resolutions
  // Zero for 24 and 32 bits, where no palette was gathered.
  AppendU32(*out, static_cast<uint32_t>(palette.size()));
  AppendU32(*out, 0);
  for (uint32_t c : palette) AppendU32(*out, c);
  // Rows are rounded up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, so 4 words or 16
  // bytes.
  const size_t colourRow = (static_cast<size_t>(im.width) * bits + 31) / 32 * 4;
  const size_t maskRow = (static_cast<size_t>(im.width) + 31) / 32 * 4;
  for (int y = im.height - 1; y >= 0; --y) {
    std::vector<uint8_t> row(colourRow, 0);
    for (int x = 0; x < im.width; ++x) {
      const uint8_t* p = im.At(x, y);
      if (bits >= 24) {
        uint8_t* q = &row[static_cast<size_t>(x) * (bits / 8)];
        q[0] = p[2], q[1] = p[1], q[2] = p[0];
        if (bits == 32) q[3] = in.alphaInColours ? p[3] : 0;
        continue;
      }
      const auto index = static_cast<uint32_t>(std::find(palette.begin(), palette.end(), colourOf(x, y)) - palette.begin());
      const size_t bit = static_cast<size_t>(x) * bits;
      // The leftmost pixel takes the high bits of a byte: at 4 bits, x = 0 shifts by 4 and x = 1
      // by 0.
      row[bit / 8] |= static_cast<uint8_t>(index << (8 - bits - bit % 8));
    }
    out->insert(out->end(), row.begin(), row.end());
  }
  if (in.withMask)
    for (int y = im.height - 1; y >= 0; --y) {
      std::vector<uint8_t> row(maskRow, 0);
      for (int x = 0; x < im.width; ++x)
        if (im.At(x, y)[3] < 128) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      out->insert(out->end(), row.begin(), row.end());
    }
  return true;
}

}  // namespace

std::vector<uint8_t> WriteIco(const std::vector<IconImage>& images, std::string* error) {
  std::vector<std::vector<uint8_t>> bodies;
  for (const IconImage& in : images) {
    const Image& im = in.image;
    if (im.width < 1 || im.width > 256 || im.height < 1 || im.height > 256) {
      *error = "icon images are 1 to 256 pixels a side";
      return {};
    }
    std::vector<uint8_t> body;
    if (in.bits == 0) body = WritePng(im);
    else if (!Bitmap(in, &body, error)) return {};
    bodies.push_back(std::move(body));
  }
  std::vector<uint8_t> out;
  AppendU16(out, 0);
  AppendU16(out, 1);
  AppendU16(out, static_cast<uint32_t>(images.size()));
  // Bodies start right after the 6-byte header and the 16-byte entries, at 38 for two images.
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    const Image& im = images[i].image;
    out.push_back(static_cast<uint8_t>(im.width & 0xFF));  // 256 is stored as 0
    out.push_back(static_cast<uint8_t>(im.height & 0xFF));
    // The colour count is 16 for 4 bits; for 8 bits, 256 doesn't fit a byte and 0 is stored.
    out.push_back(images[i].bits > 0 && images[i].bits < 8 ? static_cast<uint8_t>(1u << images[i].bits) : 0);
    out.push_back(0);
    AppendU16(out, 1);
    AppendU16(out, static_cast<uint32_t>(images[i].bits ? images[i].bits : 32));
    AppendU32(out, static_cast<uint32_t>(bodies[i].size()));
    AppendU32(out, offset);
    offset += static_cast<uint32_t>(bodies[i].size());
  }
  for (const auto& b : bodies) out.insert(out.end(), b.begin(), b.end());
  return out;
}

}  // namespace tool
