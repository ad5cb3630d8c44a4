// The cursor file reader: a still cursor's picture through the icon-file reader, and the
// chunks of an animated cursor.
#include "resource/CursorFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/IconFile.h"
#include "resource/LittleEndian.h"

namespace {

// Picks the reader by the file's first bytes: data opening with "RIFF" must be of form "ACON" and
// is split into chunks, and anything else is decoded as one still picture. The frames of an
// animated cursor are themselves complete still files, so both paths end in the same still reader.
// Every failure passes through one helper that stores the reason, if the caller wants it, and
// returns false.
constexpr uint32_t kJiffiesPerSecond = 60;  // steps are counted in 1/60 s

bool Fail(std::string* reason, const char* what) {
  if (reason) *reason = what;
  return false;
}

// A still cursor (or, inside an animated one, an icon): of the directory's pictures the one
// nearest to the shown size.
bool ReadStillCursor(const uint8_t* p, size_t n, plat::CursorImage* im, std::string* reason) {
  // The type that matched is remembered because it decides below whether the directory entry has a
  // hot spot; cursors are tried first, then icons.
  int type = 2;
  int entry = plat::NearestIconEntry(p, n, type, kCursorSize);
  if (entry < 0) entry = plat::NearestIconEntry(p, n, type = 1, kCursorSize);
  if (entry < 0) return Fail(reason, "not a cursor file, or one without pictures");
  plat::IconImage picture;
  if (!plat::DecodeIconEntry(p, n, entry, &picture)) return Fail(reason, "a picture of the cursor does not decode");
  im->width = picture.width;
  im->height = picture.height;
  im->rgba.resize(picture.pixels.size());
  for (size_t i = 0; i + 3 < picture.pixels.size(); i += 4) {
    // The decoded pixels come in blue, green, red, alpha order and are stored as red, green, blue,
    // alpha.
    uint8_t b = picture.pixels[i], g = picture.pixels[i + 1], r = picture.pixels[i + 2], a = picture.pixels[i + 3];
    // Under the AND mask a colour other than black inverts the screen, which a colour cursor
    // cannot: such pixels are shown black.
    if (picture.alphaFromMask && a == 0 && (b | g | r) != 0) b = g = r = 0, a = 255;
    im->rgba[i] = r, im->rgba[i + 1] = g, im->rgba[i + 2] = b, im->rgba[i + 3] = a;
  }
  // Icons have no hot spot of their own: theirs is the top-left corner.
  const uint8_t* e = p + 6 + static_cast<size_t>(entry) * 16;
  // The hot spot is clamped into the picture: x = 40 in a picture 32 wide becomes 31. In an icon's
  // entry these two fields hold colour planes and bit depth, so they must not be read as a
  // position.
  im->hotX = type == 2 ? std::min<int>(LoadU16(e + 4), im->width - 1) : 0;
  im->hotY = type == 2 ? std::min<int>(LoadU16(e + 6), im->height - 1) : 0;
  return true;
}

// Points into the caller's file bytes and owns nothing. The fifth id byte stays zero, so the
// four-character id can be compared as a string.
struct Chunk {
  const uint8_t* data;
  size_t size;
  char id[5];
};

// The chunks of a RIFF body, each padded to an even size; false when one reaches past the end.
bool ReadChunks(const uint8_t* p, size_t n, std::vector<Chunk>* chunks) {
  size_t at = 0;
  while (n - at >= 8) {
    Chunk c{};
    std::memcpy(c.id, p + at, 4);
    const size_t size = LoadU32(p + at + 4);
    // Compared with what is left rather than added to the position, so a huge size cannot wrap.
    if (size > n - at - 8) return false;
    c.data = p + at + 8;
    c.size = size;
    chunks->push_back(c);
    at += 8 + size + (size & 1);
    // A last chunk of odd size may lack its padding byte: 5 data bytes in a 13-byte body move the
    // position to 14. Without this break the unsigned n - at would wrap and the loop would read
    // on.
    if (at > n) break;
  }
  return true;
}

bool ReadAnimatedCursor(const uint8_t* p, size_t n, plat::CursorPictures* out, std::string* reason) {
  // The RIFF size counts the form name "ACON" but not the 8 bytes before it, hence the minimum of
  // 4 and the chunks starting at byte 12.
  const size_t riffSize = LoadU32(p + 4);
  if (riffSize < 4 || riffSize > n - 8) return Fail(reason, "the animated cursor's RIFF chunk is cut short");
  std::vector<Chunk> chunks;
  if (!ReadChunks(p + 12, riffSize - 4, &chunks)) return Fail(reason, "a chunk of the animated cursor is cut short");
  const Chunk* header = nullptr;
  const Chunk* rate = nullptr;
  const Chunk* sequence = nullptr;
  std::vector<Chunk> icons;
  for (const Chunk& c : chunks) {
    // Of repeated header, rate or sequence chunks the last one counts, while icons of several
    // frame lists add up in file order.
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
  // The last field read below ends at byte 36.
  if (!header || header->size < 36) return Fail(reason, "the animated cursor has no header");
  const uint32_t frames = LoadU32(header->data + 4);
  const uint32_t steps = LoadU32(header->data + 8);
  const uint32_t displayRate = LoadU32(header->data + 28);
  const uint32_t flags = LoadU32(header->data + 32);
  if (!(flags & 1)) return Fail(reason, "the animated cursor's frames are not cursors");
  if (frames == 0 || frames > icons.size()) return Fail(reason, "the animated cursor has fewer frames than it names");
  const bool hasSequence = (flags & 2) != 0;
  // Without the sequence flag the frames play once each in file order, and both the header's step
  // count and a "seq " chunk are ignored.
  const uint32_t stepCount = hasSequence ? steps : frames;
  if (stepCount == 0) return Fail(reason, "the animated cursor has no steps");
  if (hasSequence && (!sequence || sequence->size / 4 < stepCount))
    return Fail(reason, "the animated cursor's sequence is cut short");
  if (rate && rate->size / 4 < stepCount) return Fail(reason, "the animated cursor's rates are cut short");
  // From here on the output is changed in place, so it may be used only when the result is true.
  out->images.clear();
  out->images.resize(frames);
  for (uint32_t i = 0; i < frames; ++i)
    if (!ReadStillCursor(icons[i].data, icons[i].size, &out->images[i], reason)) return false;
  out->steps.clear();
  for (uint32_t i = 0; i < stepCount; ++i) {
    const uint32_t image = hasSequence ? LoadU32(sequence->data + i * 4) : i;
    if (image >= frames) return Fail(reason, "the animated cursor's sequence names a missing frame");
    uint32_t jiffies = rate ? LoadU32(rate->data + i * 4) : displayRate;
    if (jiffies == 0) jiffies = 1;
    // Worked out in 64 bits, since the product can exceed 32, and then capped: a rate of 10 gives
    // 166 ms, a rate of 0 counts as 1 and gives 16 ms.
    const uint64_t ms = uint64_t{jiffies} * 1000 / kJiffiesPerSecond;
    out->steps.push_back(plat::CursorStep{image, static_cast<uint32_t>(std::min<uint64_t>(ms, 0xFFFFFFFFu))});
  }
  return true;
}

}  // namespace

bool ReadCursorFile(const uint8_t* data, size_t size, plat::CursorPictures* out, std::string* reason) {
  if (!data || !out) return Fail(reason, "no file");
  // The 12 bytes required here are what lets the animated reader read the size field and subtract
  // 8 without a check.
  if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0) {
    if (std::memcmp(data + 8, "ACON", 4) != 0) return Fail(reason, "a RIFF file that is no animated cursor");
    return ReadAnimatedCursor(data, size, out, reason);
  }
  plat::CursorImage image;
  if (!ReadStillCursor(data, size, &image, reason)) return false;
  out->images.assign(1, std::move(image));
  out->steps.clear();
  return true;
}
