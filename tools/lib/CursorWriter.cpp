// Cursor and animated-cursor files.
#include "tools/lib/CursorWriter.h"

#include <algorithm>
#include <array>

#include "tools/lib/ByteWriter.h"

namespace tool {
namespace {

// Copies exactly four bytes and no NUL, so shorter names must be padded by the caller, as "seq "
// is.
void AppendText(std::vector<uint8_t>& out, const char* four) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(four[i]));
}

// Rows of `bits` bits a pixel, each padded to 4 bytes, bottom row first.
std::vector<uint8_t> BottomUpRows(int width, int height, int bits, const std::vector<uint32_t>& values) {
  // Rounds the row's bits up to whole 32-bit units: at 1 bit a pixel, 32 pixels take 4 bytes and
  // 33 take 8.
  const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  std::vector<uint8_t> rows(stride * height, 0);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = &rows[(height - 1 - y) * stride];
    for (int x = 0; x < width; ++x) {
      const uint32_t v = values[static_cast<size_t>(y) * width + x];
      if (bits >= 8) {
        for (int b = 0; b < bits / 8; ++b) row[x * (bits / 8) + b] = static_cast<uint8_t>(v >> (8 * b));
      } else {
        const int bit = x * bits;
        // The leftmost pixel goes into the highest bits: at 4 bits, pixel 0 is shifted by 4 and
        // pixel 1 by 0. The OR relies on the rows starting as zeros and on values that fit in
        // `bits`.
        row[bit / 8] |= static_cast<uint8_t>(v << (8 - bits - bit % 8));
      }
    }
  }
  return rows;
}

std::vector<uint8_t> BitmapPicture(const CursorPicture& p) {
  const Image& im = p.image;
  const size_t n = static_cast<size_t>(im.width) * im.height;
  std::vector<uint32_t> colour(n), mask(n);
  std::vector<std::array<uint8_t, 3>> palette;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* px = &im.rgba[i * 4];
    // A set mask bit means transparent: alpha 127 gives 1, alpha 128 gives 0.
    mask[i] = px[3] < 128 ? 1 : 0;
    if (p.bits == 32) {
      colour[i] = px[2] | px[1] << 8 | px[0] << 16 | uint32_t{px[3]} << 24;
    } else if (p.bits == 24) {
      // Transparent pixels get colour 0 because the colour is combined by XOR with the screen the
      // mask has kept; any other value would show there.
      colour[i] = mask[i] ? 0 : (px[2] | px[1] << 8 | px[0] << 16);
    } else {
      // Transparent pixels all become black, so together they use at most one palette entry,
      // whatever colours they hid.
      const std::array<uint8_t, 3> c = mask[i] ? std::array<uint8_t, 3>{0, 0, 0} : std::array<uint8_t, 3>{px[0], px[1], px[2]};
      auto at = std::find(palette.begin(), palette.end(), c);
      if (at == palette.end()) at = palette.insert(palette.end(), c);
      colour[i] = static_cast<uint32_t>(at - palette.begin());
    }
  }
  const size_t colours = p.bits <= 8 ? size_t{1} << p.bits : 0;
  // Fills the palette up to the full 2^bits entries with black, since the colour rows are expected
  // right after a table of that size. With 24 or 32 bits it is empty.
  palette.resize(colours);
  std::vector<uint8_t> out;
  AppendU32(out, 40);
  AppendU32(out, static_cast<uint32_t>(im.width));
  // The height counts the colour rows and the mask rows together, so a picture 32 high stores 64.
  AppendU32(out, static_cast<uint32_t>(im.height * 2));
  AppendU16(out, 1);
  AppendU16(out, static_cast<uint32_t>(p.bits));
  for (int i = 0; i < 6; ++i) AppendU32(out, 0);  // compression, sizes, resolutions, colours used
  for (const auto& c : palette) out.insert(out.end(), {c[2], c[1], c[0], 0});
  const std::vector<uint8_t> colourRows = BottomUpRows(im.width, im.height, p.bits, colour);
  const std::vector<uint8_t> maskRows = BottomUpRows(im.width, im.height, 1, mask);
  out.insert(out.end(), colourRows.begin(), colourRows.end());
  out.insert(out.end(), maskRows.begin(), maskRows.end());
  return out;
}

void AppendChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& data) {
  AppendText(out, id);
  AppendU32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  // RIFF chunks start at even offsets. The pad byte is not counted in the size: 5 bytes of data
  // store size 5 but take up 6.
  if (data.size() & 1) out.push_back(0);
}

}  // namespace

std::vector<uint8_t> WriteCursor(const std::vector<CursorPicture>& pictures, int type) {
  std::vector<std::vector<uint8_t>> bodies;
  // The bodies are made first because the directory, which comes before them, needs their sizes.
  for (const CursorPicture& p : pictures) bodies.push_back(p.bits == 0 ? WritePng(p.image) : BitmapPicture(p));
  std::vector<uint8_t> out;
  AppendU16(out, 0);
  AppendU16(out, static_cast<uint32_t>(type));
  AppendU16(out, static_cast<uint32_t>(pictures.size()));
  // The first body follows the 6-byte header and one 16-byte record a picture, so with two
  // pictures it starts at 38. The bodies must be appended in the same order as the records for the
  // offsets to hold.
  size_t offset = 6 + 16 * pictures.size();
  for (size_t i = 0; i < pictures.size(); ++i) {
    const CursorPicture& p = pictures[i];
    // A side of 256 does not fit the byte and is stored as 0, which the format reads as 256.
    out.push_back(static_cast<uint8_t>(p.image.width & 0xFF));
    out.push_back(static_cast<uint8_t>(p.image.height & 0xFF));
    out.push_back(0);
    out.push_back(0);
    AppendU16(out, static_cast<uint32_t>(p.hotX));
    AppendU16(out, static_cast<uint32_t>(p.hotY));
    AppendU32(out, static_cast<uint32_t>(bodies[i].size()));
    AppendU32(out, static_cast<uint32_t>(offset));
    offset += bodies[i].size();
  }
  for (const auto& b : bodies) out.insert(out.end(), b.begin(), b.end());
  return out;
}

std::vector<uint8_t> WriteAnimatedCursor(const AnimatedCursor& c) {
  const size_t steps = c.sequence.empty() ? c.frames.size() : c.sequence.size();
  std::vector<uint8_t> header;
  // The header's own size: nine 32-bit values, this one included.
  AppendU32(header, 36);
  AppendU32(header, static_cast<uint32_t>(c.frames.size()));
  AppendU32(header, static_cast<uint32_t>(steps));
  for (int i = 0; i < 4; ++i) AppendU32(header, 0);  // width, height, bits, planes
  AppendU32(header, c.displayRate);
  AppendU32(header, c.sequence.empty() ? 1 : 3);  // frames are cursors; a sequence follows
  std::vector<uint8_t> body;
  AppendText(body, "ACON");
  AppendChunk(body, "anih", header);
  auto words = [](const std::vector<uint32_t>& values) {
    std::vector<uint8_t> out;
    for (uint32_t v : values) AppendU32(out, v);
    return out;
  };
  if (!c.rates.empty()) AppendChunk(body, "rate", words(c.rates));
  if (!c.sequence.empty()) AppendChunk(body, "seq ", words(c.sequence));
  std::vector<uint8_t> list;
  // The list type is part of the LIST chunk's data, so it goes in before the frames and is counted
  // in the size.
  AppendText(list, "fram");
  for (const auto& f : c.frames) AppendChunk(list, "icon", f);
  AppendChunk(body, "LIST", list);
  std::vector<uint8_t> out;
  AppendText(out, "RIFF");
  // Counts everything after this field, "ACON" included, but not the 8 bytes of "RIFF" and the
  // size itself.
  AppendU32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace tool
