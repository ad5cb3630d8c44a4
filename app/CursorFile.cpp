// The cursor file reader: the picture directory of a still cursor, the bitmap or PNG of the
// chosen picture, and the chunks of an animated cursor.
#include "app/CursorFile.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "resource/LittleEndian.h"
#include "resource/PictureLoader.h"
#include "resource/Surface.h"

namespace {

// Turns cursor bytes held in memory into RGBA pictures, top row first, with a list of timed steps
// for animated ones. ReadCursorFile sends RIFF data to ReadAnimatedCursor and the rest to
// ReadStillCursor, which picks one directory entry and hands its bytes to the PNG or the bitmap
// reader. The animated path runs ReadStillCursor on every frame it keeps, so each frame is a whole
// cursor or icon file of its own. Failures travel up as false with a short reason, and no state is
// kept between calls.
constexpr int kMaxSide = 256;
constexpr size_t kDirectoryEntrySize = 16;
constexpr uint32_t kJiffiesPerSecond = 60;  // steps are counted in 1/60 s

bool Fail(std::string* reason, const char* what) {
  if (reason) *reason = what;
  return false;
}

// Bit `x` of a row of a 1-bit bitmap, the first pixel in the high bit.
bool RowBit(const uint8_t* row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

// A picture in bitmap form: the information header, the palette, the colour rows and the AND
// mask, rows bottom first.
bool ReadBitmapPicture(const uint8_t* p, size_t n, plat::CursorImage* im, std::string* reason) {
  // The header's own size places the palette, so it must lie within the data; this also keeps the
  // later n - at from wrapping.
  if (n < 40 || LoadU32(p) < 40 || LoadU32(p) > n) return Fail(reason, "a picture's header is cut short");
  const int32_t width = LoadI32(p + 4);
  const int32_t doubleHeight = LoadI32(p + 8);
  const int bits = LoadU16(p + 14);
  const uint32_t compression = LoadU32(p + 16);
  const uint32_t used = LoadU32(p + 32);
  // The stored height counts colour and mask rows together: a 32-pixel cursor stores 64. An odd
  // height cannot be halved, and a negative one is refused too.
  if (width < 1 || width > kMaxSide || doubleHeight < 2 || doubleHeight > 2 * kMaxSide || doubleHeight % 2)
    return Fail(reason, "a picture's size is not that of a cursor");
  if (compression != 0) return Fail(reason, "a picture is compressed");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
    return Fail(reason, "a picture's bit depth is not read");
  const int height = doubleHeight / 2;
  size_t at = LoadU32(p);
  // A used count of zero or beyond the depth's range means a full palette: at 4 bits, 10 gives 10
  // entries, while 0 or 20 gives 16.
  const size_t colours = bits <= 8 ? (used != 0 && used < (1u << bits) ? used : (1u << bits)) : 0;
  if (n - at < colours * 4) return Fail(reason, "a picture's palette is cut short");
  const uint8_t* palette = p + at;
  at += colours * 4;
  // Rows are padded to whole 4-byte units: 5 pixels at 24 bits are 120 bits, hence 16 bytes.
  const size_t colourStride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  const size_t maskStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
  // The mask must be present even for a 32-bit picture whose alpha makes it unused.
  const size_t need = colourStride * height + maskStride * height;
  if (n - at < need) return Fail(reason, "a picture's pixels are cut short");
  const uint8_t* colourRows = p + at;
  const uint8_t* maskRows = colourRows + colourStride * height;
  im->width = width;
  im->height = height;
  im->rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  // 32-bit pictures carry their own transparency when any pixel has alpha.
  bool alpha = false;
  // If every alpha byte is zero the mask decides instead; otherwise such a picture would vanish
  // entirely.
  if (bits == 32)
    for (int y = 0; y < height && !alpha; ++y)
      for (int x = 0; x < width && !alpha; ++x) alpha = colourRows[y * colourStride + x * 4 + 3] != 0;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = colourRows + (height - 1 - y) * colourStride;
    const uint8_t* mask = maskRows + (height - 1 - y) * maskStride;
    for (int x = 0; x < width; ++x) {
      uint8_t b, g, r, a = 255;
      if (bits <= 8) {
        // At 4 bits the left pixel sits in the high half: byte 0x5A gives index 5, then 10.
        const unsigned index = bits == 8   ? row[x]
                               : bits == 4 ? (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF
                                           : static_cast<unsigned>(RowBit(row, x));
        // A shortened palette can leave indices without an entry; those count as black, so the
        // mask can still make them transparent.
        const uint8_t* e = index < colours ? palette + index * 4 : nullptr;
        b = e ? e[0] : 0, g = e ? e[1] : 0, r = e ? e[2] : 0;
      } else {
        const uint8_t* q = row + x * (bits / 8);
        b = q[0], g = q[1], r = q[2];
        if (alpha) a = q[3];
      }
      if (!alpha && RowBit(mask, x)) {
        // Masked out: transparent over black, an inverting pixel otherwise, shown black.
        if ((b | g | r) == 0) a = 0;
        else b = g = r = 0;
      }
      uint8_t* o = &im->rgba[(static_cast<size_t>(y) * width + x) * 4];
      o[0] = r, o[1] = g, o[2] = b, o[3] = a;
    }
  }
  return true;
}

// Gives the same RGBA layout as ReadBitmapPicture, but copies rows without flipping them and takes
// alpha from a separate plane, or 255 where there is none.
bool ReadPngPicture(const uint8_t* p, size_t n, plat::CursorImage* im, std::string* reason) {
  std::unique_ptr<CSurface> s = CPictureLoader().DecodePngPicture(p, n);
  if (!s || s->bitDepth != 32) return Fail(reason, "a PNG picture does not decode");
  if (s->Width() > kMaxSide || s->Height() > kMaxSide) return Fail(reason, "a picture's size is not that of a cursor");
  im->width = s->Width();
  im->height = s->Height();
  im->rgba.resize(static_cast<size_t>(im->width) * im->height * 4);
  for (int y = 0; y < im->height; ++y)
    for (int x = 0; x < im->width; ++x) {
      const uint8_t* q = s->ColourRow(y) + x * 4;
      uint8_t* o = &im->rgba[(static_cast<size_t>(y) * im->width + x) * 4];
      o[0] = q[2], o[1] = q[1], o[2] = q[0];
      o[3] = s->hasAlpha && s->AlphaPlane() ? s->AlphaRow(y)[x] : 255;
    }
  return true;
}

// A still cursor (or, inside an animated one, an icon): the directory, then the picture
// nearest to the shown size.
bool ReadStillCursor(const uint8_t* p, size_t n, plat::CursorImage* im, std::string* reason) {
  if (n < 6 || LoadU16(p) != 0) return Fail(reason, "not a cursor file");
  const int type = LoadU16(p + 2);
  const size_t count = LoadU16(p + 4);
  if (type != 1 && type != 2) return Fail(reason, "not a cursor file");
  if (count == 0) return Fail(reason, "a cursor file without pictures");
  // Dividing nothing and subtracting the 6 header bytes first is fine here, as n is at least 6 by
  // now.
  if (n - 6 < count * kDirectoryEntrySize) return Fail(reason, "the picture directory is cut short");
  size_t best = 0;
  int bestScore = -1;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = p + 6 + i * kDirectoryEntrySize;
    // One byte cannot hold 256, so a stored 0 stands for it.
    const int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
    const int score = std::abs(w - kCursorSize) + std::abs(h - kCursorSize);
    // The strict comparison keeps the earlier entry on a tie. The directory's size serves only
    // this choice; the real size comes from the picture.
    if (bestScore < 0 || score < bestScore) best = i, bestScore = score;
  }
  const uint8_t* e = p + 6 + best * kDirectoryEntrySize;
  const uint32_t length = LoadU32(e + 8);
  const uint32_t offset = LoadU32(e + 12);
  // Written as a subtraction because offset + length could wrap in 32 bits: 0xFFFFFFF0 + 0x20
  // would come out as 0x10.
  if (offset > n || length > n - offset) return Fail(reason, "a picture lies outside the file");
  const uint8_t* picture = p + offset;
  const bool png = length >= 8 && std::memcmp(picture, "\x89PNG", 4) == 0;
  if (!(png ? ReadPngPicture(picture, length, im, reason) : ReadBitmapPicture(picture, length, im, reason)))
    return false;
  // Icons have no hot spot of their own: theirs is the top-left corner.
  im->hotX = type == 2 ? std::min<int>(LoadU16(e + 4), im->width - 1) : 0;
  // Clamped into the decoded picture: a hot spot at row 40 of a 32-row picture becomes 31.
  im->hotY = type == 2 ? std::min<int>(LoadU16(e + 6), im->height - 1) : 0;
  return true;
}

// A view into the file's bytes, which must outlive it. The fifth id byte stays zero so that strcmp
// works on the four-character id.
struct Chunk {
  const uint8_t* data;
  size_t size;
  char id[5];
};

// The chunks of a RIFF body, each padded to an even size; false when one reaches past the end.
bool ReadChunks(const uint8_t* p, size_t n, std::vector<Chunk>* chunks) {
  size_t at = 0;
  // Fewer than 8 bytes left over cannot hold a chunk header and are ignored without an error.
  while (n - at >= 8) {
    Chunk c{};
    std::memcpy(c.id, p + at, 4);
    const size_t size = LoadU32(p + at + 4);
    if (size > n - at - 8) return false;
    c.data = p + at + 8;
    c.size = size;
    chunks->push_back(c);
    at += 8 + size + (size & 1);
    // The last chunk's pad byte may be absent, leaving at one past n; going on would wrap n - at
    // to a huge size.
    if (at > n) break;
  }
  return true;
}

// Needs at least 12 bytes already known to start a RIFF file of form ACON; ReadCursorFile checks
// both.
bool ReadAnimatedCursor(const uint8_t* p, size_t n, plat::CursorPictures* out, std::string* reason) {
  const size_t riffSize = LoadU32(p + 4);
  // The RIFF size counts from the form type at byte 8, so the chunks after it get riffSize - 4
  // bytes.
  if (riffSize < 4 || riffSize > n - 8) return Fail(reason, "the animated cursor's RIFF chunk is cut short");
  std::vector<Chunk> chunks;
  if (!ReadChunks(p + 12, riffSize - 4, &chunks)) return Fail(reason, "a chunk of the animated cursor is cut short");
  const Chunk* header = nullptr;
  const Chunk* rate = nullptr;
  const Chunk* sequence = nullptr;
  std::vector<Chunk> icons;
  // The three pointers refer into chunks, which must not grow from here on. A repeated chunk
  // replaces the earlier one, whereas icons from several frame lists add up.
  for (const Chunk& c : chunks) {
    if (std::strcmp(c.id, "anih") == 0) header = &c;
    else if (std::strcmp(c.id, "rate") == 0) rate = &c;
    else if (std::strcmp(c.id, "seq ") == 0) sequence = &c;
    else if (std::strcmp(c.id, "LIST") == 0 && c.size >= 4 && std::memcmp(c.data, "fram", 4) == 0) {
      std::vector<Chunk> inner;
      if (!ReadChunks(c.data + 4, c.size - 4, &inner)) return Fail(reason, "a frame of the animated cursor is cut short");
      for (const Chunk& f : inner)
        if (std::strcmp(f.id, "icon") == 0) icons.push_back(f);
    }
  }
  if (!header || header->size < 36) return Fail(reason, "the animated cursor has no header");
  const uint32_t frames = LoadU32(header->data + 4);
  const uint32_t steps = LoadU32(header->data + 8);
  const uint32_t displayRate = LoadU32(header->data + 28);
  const uint32_t flags = LoadU32(header->data + 32);
  if (!(flags & 1)) return Fail(reason, "the animated cursor's frames are not cursors");
  // Surplus icons are tolerated and left undecoded.
  if (frames == 0 || frames > icons.size()) return Fail(reason, "the animated cursor has fewer frames than it names");
  const bool hasSequence = (flags & 2) != 0;
  // With a sequence, frames can repeat: 2 frames played 0, 1, 0 make 3 steps. Without one, each
  // frame is shown once and the header's step count is ignored.
  const uint32_t stepCount = hasSequence ? steps : frames;
  if (stepCount == 0) return Fail(reason, "the animated cursor has no steps");
  if (hasSequence && (!sequence || sequence->size / 4 < stepCount))
    return Fail(reason, "the animated cursor's sequence is cut short");
  if (rate && rate->size / 4 < stepCount) return Fail(reason, "the animated cursor's rates are cut short");
  out->images.clear();
  // Frames are decoded straight into the result, so a failure from here on leaves it partly
  // filled.
  out->images.resize(frames);
  for (uint32_t i = 0; i < frames; ++i)
    if (!ReadStillCursor(icons[i].data, icons[i].size, &out->images[i], reason)) return false;
  out->steps.clear();
  for (uint32_t i = 0; i < stepCount; ++i) {
    const uint32_t image = hasSequence ? LoadU32(sequence->data + i * 4) : i;
    if (image >= frames) return Fail(reason, "the animated cursor's sequence names a missing frame");
    uint32_t jiffies = rate ? LoadU32(rate->data + i * 4) : displayRate;
    // Keeps a step from lasting no time at all; one jiffy becomes 16 ms.
    if (jiffies == 0) jiffies = 1;
    // Rounded down, so 10 jiffies give 166 ms. The product needs 64 bits, and the result is capped
    // below to fit the 32-bit step.
    const uint64_t ms = uint64_t{jiffies} * 1000 / kJiffiesPerSecond;
    out->steps.push_back(plat::CursorStep{image, static_cast<uint32_t>(std::min<uint64_t>(ms, 0xFFFFFFFFu))});
  }
  return true;
}

}  // namespace

bool ReadCursorFile(const uint8_t* data, size_t size, plat::CursorPictures* out, std::string* reason) {
  if (!data || !out) return Fail(reason, "no file");
  // A shorter file starting with RIFF falls through to ReadStillCursor, which refuses it because
  // its first two bytes are not zero.
  if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0) {
    if (std::memcmp(data + 8, "ACON", 4) != 0) return Fail(reason, "a RIFF file that is no animated cursor");
    return ReadAnimatedCursor(data, size, out, reason);
  }
  // Decoded into a local first, so a still cursor that fails leaves the caller's pictures
  // untouched.
  plat::CursorImage image;
  if (!ReadStillCursor(data, size, &image, reason)) return false;
  out->images.assign(1, std::move(image));
  // A still cursor has no steps; those of an earlier animated result must go.
  out->steps.clear();
  return true;
}
