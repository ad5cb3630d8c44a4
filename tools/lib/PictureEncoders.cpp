// Picture encoders. They follow the file layouts on their own, without the engine's readers,
// so that a mistake in one side shows against the other.
#include "tools/lib/PictureEncoders.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "tools/lib/ArchivePacker.h"
#include "tools/lib/ByteWriter.h"

namespace tool {
namespace {

// Encodes RGBA images into several picture formats, and reads and writes plain PNG through libpng.
// The compressed formats share MatchFinder: an encoder asks it for an earlier copy of the data at
// the current position, writes a copy code or keeps a literal, then inserts each unit it has
// passed so that later positions can refer to it. FlushLiterals puts waiting literals out before
// any copy code, which keeps the output in picture order. Headers store sizes and offsets that
// must agree with the bodies behind them. Cell tables go last, low byte first, at 12 bytes a cell.
void AppendCells(std::vector<uint8_t>& o, const std::vector<Cell>& cells) {
  for (const Cell& c : cells)
    for (int16_t v : c) {
      o.push_back(static_cast<uint8_t>(v));
      o.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
    }
}

// Longest match search over a window with hash chains of `unit`-byte keys.
class MatchFinder {
 public:
  // Byte units are hashed three at a time, the shortest match LzssEncode uses; larger units are
  // hashed singly. The data isn't copied, so the buffer must outlive the finder and stay
  // unchanged.
  MatchFinder(const uint8_t* data, size_t units, size_t unit, size_t window, size_t maxChain)
      : data_(data), units_(units), unit_(unit), keyBytes_(unit == 1 ? 3 : unit), window_(window), maxChain_(maxChain),
        head_(1 << 16, kNone), prev_(units, kNone) {}

  // Records unit i (a match may start there later).
  void Insert(size_t i) {
    // Near the end of the data a full key no longer fits, so such a unit is never offered as a
    // match start.
    if (i * unit_ + keyBytes_ > units_ * unit_) return;
    const uint32_t h = Hash(i);
    // Each chain runs from the newest position to the oldest. This holds only if units are
    // inserted in rising order, and Find relies on it.
    prev_[i] = head_[h];
    head_[h] = i;
  }
  // The longest earlier position (distance 1..window) matching at i, up to maxLen units.
  size_t Find(size_t i, size_t maxLen, size_t* distance) const {
    size_t best = 0;
    // Here and when nothing matches, the result is 0 and *distance is left as it was. Call Find(i)
    // before Insert(i), or the unit would match itself at distance 0.
    if (i * unit_ + keyBytes_ > units_ * unit_) return 0;
    size_t cand = head_[Hash(i)];
    size_t chain = 0;
    // The chain limit bounds the time on repetitive data, so the result is the longest among the
    // candidates tried, not always the longest there is.
    while (cand != kNone && chain++ < maxChain_) {
      const size_t d = i - cand;
      // Older entries are farther still, so the search can end here.
      if (d > window_) break;
      size_t len = 0;
      // Forward overlap is allowed: the decoder copies unit by unit.
      while (len < maxLen && i + len < units_ &&
             std::memcmp(data_ + (cand + len) * unit_, data_ + (i + len) * unit_, unit_) == 0)
        ++len;
      // Strictly longer, so among equal matches the nearest wins, and a small distance may need
      // fewer bytes.
      if (len > best) {
        best = len;
        *distance = d;
        if (len == maxLen) break;
      }
      cand = prev_[cand];
    }
    return best;
  }

 private:
  static constexpr size_t kNone = ~size_t{0};
  uint32_t Hash(size_t i) const {
    uint32_t h = 2166136261u;
    for (size_t k = 0; k < keyBytes_; ++k) h = (h ^ data_[i * unit_ + k]) * 16777619u;
    // Folds the upper half into the lower so that the result indexes the 65536 chain heads.
    // Different keys may share a chain; Find compares the actual bytes, so that costs time but not
    // correctness.
    return (h ^ (h >> 16)) & 0xFFFF;
  }
  const uint8_t* data_;
  size_t units_, unit_, keyBytes_, window_, maxChain_;
  std::vector<size_t> head_;
  std::vector<size_t> prev_;
};

// Alpha below 128 is transparent: stored black.
void KeyedRgb(const uint8_t* p, uint8_t out[3]) {
  const bool clear = p[3] < 128;
  out[0] = clear ? 0 : p[0];
  out[1] = clear ? 0 : p[1];
  out[2] = clear ? 0 : p[2];
}

// Writes the pending literal units (indices into `data`) as runs of at most maxRun units, each
// behind its code byte (run length + codeBase), and forgets them.
void FlushLiterals(const uint8_t* data, size_t unit, std::vector<size_t>& literals, size_t maxRun, size_t codeBase,
                   std::vector<uint8_t>& out) {
  size_t k = 0;
  while (k < literals.size()) {
    // The code byte must stay within 255, which sets maxRun: with codeBase 4 and maxRun 251, 252
    // units become code 255 with 251 units, then code 5 with one.
    const size_t n = std::min(maxRun, literals.size() - k);
    out.push_back(static_cast<uint8_t>(n + codeBase));
    for (size_t j = 0; j < n; ++j) out.insert(out.end(), data + literals[k + j] * unit, data + literals[k + j] * unit + unit);
    k += n;
  }
  literals.clear();
}

}  // namespace

// --- PNG files --------------------------------------------------------------------------------

bool ReadPng(const std::vector<uint8_t>& bytes, Image* image, std::string* error) {
  png_image img;
  std::memset(&img, 0, sizeof(img));
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) {
    if (error) *error = img.message;
    return false;
  }
  // Has to be set before PNG_IMAGE_SIZE, which works out the buffer from the format; libpng then
  // converts the file's pixels to four bytes each.
  img.format = PNG_FORMAT_RGBA;
  image->width = static_cast<int>(img.width);
  image->height = static_cast<int>(img.height);
  image->rgba.assign(PNG_IMAGE_SIZE(img), 0);
  // Stride 0 means rows without gaps. On failure the image already has its new size, with all
  // pixels zero.
  if (!png_image_finish_read(&img, nullptr, image->rgba.data(), 0, nullptr)) {
    if (error) *error = img.message;
    png_image_free(&img);
    return false;
  }
  return true;
}

bool ReadPngFile(const std::string& path, Image* image, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, &bytes)) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  return ReadPng(bytes, image, error);
}

std::vector<uint8_t> WritePng(const Image& image, bool withAlpha, bool grey) {
  png_image img;
  std::memset(&img, 0, sizeof(img));
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(image.width);
  img.height = static_cast<png_uint_32>(image.height);
  std::vector<uint8_t> pixels;
  // Grey takes precedence over withAlpha and uses the red channel alone.
  if (grey) {
    img.format = PNG_FORMAT_GRAY;
    for (size_t i = 0; i < image.rgba.size(); i += 4) pixels.push_back(image.rgba[i]);
  } else if (!withAlpha) {
    img.format = PNG_FORMAT_RGB;
    for (size_t i = 0; i < image.rgba.size(); i += 4) pixels.insert(pixels.end(), &image.rgba[i], &image.rgba[i] + 3);
  } else {
    img.format = PNG_FORMAT_RGBA;
    pixels = image.rgba;
  }
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the size needed; the second call writes into a buffer
  // of that size. Either failure gives an empty vector.
  if (!png_image_write_to_memory(&img, nullptr, &size, 0, pixels.data(), 0, nullptr)) return {};
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&img, out.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

// --- "256G" ----------------------------------------------------------------------------------

std::vector<uint8_t> LzssEncode(const std::vector<uint8_t>& data) {
  // A copy is two bytes, 12 bits of ring position and 4 bits of length less 3. Hence lengths 3 to
  // 18 and a window of 4096.
  constexpr size_t kMin = 3, kMax = 18, kWindow = 4096;
  std::vector<uint8_t> out;
  MatchFinder finder(data.data(), data.size(), 1, kWindow, 256);
  size_t i = 0;
  while (i < data.size()) {
    // Each flag byte covers up to eight items, lowest bit first: a set bit is a literal, a clear
    // one a copy. Its index is kept, not a pointer, because `out` may reallocate as it grows.
    const size_t flagAt = out.size();
    out.push_back(0);
    for (int bit = 0; bit < 8 && i < data.size(); ++bit) {
      size_t distance = 0;
      const size_t len = finder.Find(i, kMax, &distance);
      if (len >= kMin) {
        // Ring position of the source: output byte j sits at (4078 + j) mod 4096.
        const size_t pos = (4078 + i - distance) & 0xFFF;
        out.push_back(static_cast<uint8_t>(pos));
        // The position's high four bits share this byte with the length: at i = 10, distance 4 and
        // length 5, pos is 0xFF4 and the bytes are F4 F2.
        out.push_back(static_cast<uint8_t>(((pos >> 4) & 0xF0) | (len - kMin)));
        for (size_t k = 0; k < len; ++k) finder.Insert(i + k);
        i += len;
      } else {
        out[flagAt] |= static_cast<uint8_t>(1 << bit);
        out.push_back(data[i]);
        finder.Insert(i);
        ++i;
      }
    }
  }
  return out;
}

std::vector<uint8_t> Encode256GIndexed(int width, int height, const std::vector<uint8_t>& indices,
                                       const std::vector<std::array<uint8_t, 3>>& palette) {
  // Rows are padded to 4 bytes: width 5 gives 8, width 4 gives 4. The width must be at least 1.
  const size_t stride = static_cast<size_t>((width - 1) / 4 + 1) * 4;
  std::vector<uint8_t> rows(stride * height, 0);
  for (int y = 0; y < height; ++y)
    std::memcpy(&rows[y * stride], &indices[static_cast<size_t>(y) * width], static_cast<size_t>(width));
  std::vector<uint8_t> out(4 + 40 + 1024 + 4, 0);
  const char tag[4] = {'2', '5', '6', 'G'};
  // The tag is stored with its bits inverted: '2' (0x32) becomes 0xCD.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(~tag[i]);
  PutU32(out, 4, 40);  // the information header's own size
  PutU32(out, 8, static_cast<uint32_t>(width));
  PutU32(out, 12, static_cast<uint32_t>(-height));  // top-down, as such headers are written
  PutU16(out, 16, 1);
  PutU16(out, 18, 8);
  // Entries are blue, green, red and a zero byte, from offset 44. Missing colours stay black, and
  // those past 256 are ignored.
  for (size_t i = 0; i < 256 && i < palette.size(); ++i) {
    out[44 + i * 4] = palette[i][2];
    out[44 + i * 4 + 1] = palette[i][1];
    out[44 + i * 4 + 2] = palette[i][0];
  }
  const std::vector<uint8_t> body = LzssEncode(rows);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

bool Encode256G(const Image& image, std::vector<uint8_t>* out, std::string* error) {
  std::map<uint32_t, uint8_t> colours;
  std::vector<std::array<uint8_t, 3>> palette;
  std::vector<uint8_t> indices(static_cast<size_t>(image.width) * image.height);
  // Palette black first so that transparent pixels have an entry even when none is drawn black.
  colours[0] = 0;
  palette.push_back({0, 0, 0});
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      uint8_t rgb[3];
      KeyedRgb(image.At(x, y), rgb);
      const uint32_t key = uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
      auto it = colours.find(key);
      if (it == colours.end()) {
        // Black holds the first entry, so an image without black or transparent pixels can have
        // 255 colours. On failure `out` isn't touched.
        if (palette.size() == 256) {
          if (error) *error = "more than 256 colours";
          return false;
        }
        it = colours.emplace(key, static_cast<uint8_t>(palette.size())).first;
        palette.push_back({rgb[0], rgb[1], rgb[2]});
      }
      indices[static_cast<size_t>(y) * image.width + x] = it->second;
    }
  *out = Encode256GIndexed(image.width, image.height, indices, palette);
  return true;
}

std::vector<uint8_t> EncodeMask(const Image& image) {
  std::vector<std::array<uint8_t, 3>> palette(256);
  // Entry i is grey level i, so the red value serves directly as the index and no colour search or
  // limit is needed.
  for (int i = 0; i < 256; ++i) palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
  std::vector<uint8_t> indices(static_cast<size_t>(image.width) * image.height);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = image.rgba[i * 4];
  return Encode256GIndexed(image.width, image.height, indices, palette);
}

// --- "FULL" ----------------------------------------------------------------------------------

std::vector<uint8_t> FullColourCodes(const std::vector<uint8_t>& bytesIn) {
  // Work in whole 3-byte units; the last one is padded (the decoder cuts it at the end).
  std::vector<uint8_t> bytes = bytesIn;
  // Rounds up to whole units: 16 bytes become 18, or 6 units.
  bytes.resize((bytes.size() + 2) / 3 * 3, 0);
  const size_t units = bytes.size() / 3;
  std::vector<uint8_t> out;
  MatchFinder finder(bytes.data(), units, 3, 0xFFFF, 64);
  std::vector<size_t> literals;
  auto flush = [&]() { FlushLiterals(bytes.data(), 3, literals, 251, 4, out); };
  size_t i = 0;
  while (i < units) {
    size_t distance = 0;
    // Lengths are stored in one byte, hence at most 255 units a copy.
    const size_t len = finder.Find(i, 255, &distance);
    // A single unit is worth a copy only with a one-byte distance (2 bytes against 3).
    if (len == 0 || (len == 1 && distance > 255)) {
      literals.push_back(i);
      finder.Insert(i);
      ++i;
      continue;
    }
    flush();
    // A copy at distance 1 repeats the previous unit, so the distance can be left out: ten equal
    // units are one literal, then code 0 with 9.
    if (distance == 1 && len > 1) {
      out.push_back(0);
      out.push_back(static_cast<uint8_t>(len));
    } else if (len == 1) {
      if (distance <= 255) {
        out.push_back(3);
        out.push_back(static_cast<uint8_t>(distance));
      } else {
        out.push_back(4);
        out.push_back(static_cast<uint8_t>(distance));
        out.push_back(static_cast<uint8_t>(distance >> 8));
      }
    } else if (distance <= 255) {
      out.push_back(1);
      out.push_back(static_cast<uint8_t>(len));
      out.push_back(static_cast<uint8_t>(distance));
    } else {
      out.push_back(2);
      out.push_back(static_cast<uint8_t>(len));
      out.push_back(static_cast<uint8_t>(distance));
      out.push_back(static_cast<uint8_t>(distance >> 8));
    }
    for (size_t k = 0; k < len; ++k) finder.Insert(i + k);
    i += len;
  }
  // Literals at the end of the data have no copy behind them to push them out.
  flush();
  return out;
}

bool EncodeFull(const Image& image, std::vector<uint8_t>* out, std::string* error) {
  if (image.width < 1 || image.height < 1 || image.width > 0xFFFF || image.height > 0xFFFF) {
    if (error) *error = "a FULL picture is 1 to 65535 pixels wide and high";
    return false;
  }
  // 5 pixels are 15 bytes, padded to 16; the padding is compressed along with the pixels.
  const size_t rowBytes = (3 * static_cast<size_t>(image.width) + 3) / 4 * 4;
  std::vector<uint8_t> rows(rowBytes * image.height, 0);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      uint8_t rgb[3];
      KeyedRgb(image.At(x, y), rgb);
      uint8_t* d = &rows[y * rowBytes + x * 3];
      d[0] = rgb[2];
      d[1] = rgb[1];
      d[2] = rgb[0];
    }
  // An 8-byte header: the inverted tag, then width and height in 16 bits each, which is why larger
  // sides are refused.
  out->assign(8, 0);
  const char tag[4] = {'F', 'U', 'L', 'L'};
  for (int i = 0; i < 4; ++i) (*out)[i] = static_cast<uint8_t>(~tag[i]);
  PutU16(*out, 4, static_cast<uint32_t>(image.width));
  PutU16(*out, 6, static_cast<uint32_t>(image.height));
  const std::vector<uint8_t> codes = FullColourCodes(rows);
  out->insert(out->end(), codes.begin(), codes.end());
  return true;
}

// --- packed pictures -------------------------------------------------------------------------

std::vector<uint8_t> PackedPixelCodes(const std::vector<uint8_t>& pixels, int width) {
  const size_t count = pixels.size() / 4;
  const size_t w = static_cast<size_t>(width);
  std::vector<uint8_t> out;
  MatchFinder finder(pixels.data(), count, 4, 0xFFFF, 64);
  std::vector<size_t> literals;
  auto flush = [&]() { FlushLiterals(pixels.data(), 4, literals, 244, 11, out); };
  auto same = [&](size_t a, size_t b) { return std::memcmp(&pixels[a * 4], &pixels[b * 4], 4) == 0; };
  size_t i = 0;
  while (i < count) {
    // Runs of the previous pixel may be long (code 1 takes 65535).
    size_t run = 0;
    // The run continues the pixel before i, so the first pixel of the picture can't start one.
    if (i >= 1)
      while (run < 0xFFFF && i + run < count && same(i + run, i - 1)) ++run;
    size_t distance = 0;
    size_t len = finder.Find(i, 0xFFFF, &distance);
    // A run needs no distance, so it wins a tie with a copy. A run of 300 (0x012C) is written as
    // 1, 44, 1.
    if (run >= 2 && run >= len) {
      flush();
      if (run <= 255) {
        out.push_back(0);
        out.push_back(static_cast<uint8_t>(run));
      } else {
        out.push_back(1);
        out.push_back(static_cast<uint8_t>(run));
        out.push_back(static_cast<uint8_t>(run >> 8));
      }
      for (size_t k = 0; k < run; ++k) finder.Insert(i + k);
      i += run;
      continue;
    }
    if (len == 1 || (len == 0 && i >= 1)) {
      // One pixel: the neighbour codes cost a single byte.
      const size_t near[] = {1, w, w + 1, w - 1};
      bool done = false;
      for (int k = 0; k < 4 && !done; ++k)
        if (near[k] >= 1 && near[k] <= i && same(i, i - near[k])) {
          flush();
          out.push_back(static_cast<uint8_t>(8 + k));
          done = true;
        }
      if (done) {
        finder.Insert(i);
        ++i;
        continue;
      }
      if (len == 1) {
        flush();
        if (distance <= 255) {
          out.push_back(2);
          out.push_back(static_cast<uint8_t>(distance));
        } else {
          out.push_back(3);
          out.push_back(static_cast<uint8_t>(distance));
          out.push_back(static_cast<uint8_t>(distance >> 8));
        }
        finder.Insert(i);
        ++i;
        continue;
      }
    }
    if (len >= 2) {
      flush();
      const bool smallD = distance <= 255, smallN = len <= 255;
      // The code says which fields take two bytes, with the distance before the length: length 300
      // at distance 10 is 5, 10, 44, 1.
      out.push_back(static_cast<uint8_t>(smallD ? (smallN ? 4 : 5) : (smallN ? 6 : 7)));
      out.push_back(static_cast<uint8_t>(distance));
      if (!smallD) out.push_back(static_cast<uint8_t>(distance >> 8));
      out.push_back(static_cast<uint8_t>(len));
      if (!smallN) out.push_back(static_cast<uint8_t>(len >> 8));
      for (size_t k = 0; k < len; ++k) finder.Insert(i + k);
      i += len;
      continue;
    }
    literals.push_back(i);
    finder.Insert(i);
    ++i;
  }
  flush();
  return out;
}

bool EncodePacked(const Image& image, bool alpha, const std::vector<Cell>& cells, std::vector<uint8_t>* out,
                  std::string* error) {
  if (image.width < 1 || image.height < 1 || image.width > 0x7FFF || image.height > 0x7FFF) {
    if (error) *error = "a packed picture is 1 to 32767 pixels wide and high";
    return false;
  }
  std::vector<uint8_t> pixels(static_cast<size_t>(image.width) * image.height * 4);
  // Pixels become blue, green, red, alpha. Without alpha the fourth byte is 0 throughout, so
  // pixels that differ only in alpha still match. Colours under transparent pixels are kept.
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = image.rgba[i + 2];
    pixels[i + 1] = image.rgba[i + 1];
    pixels[i + 2] = image.rgba[i];
    pixels[i + 3] = alpha ? image.rgba[i + 3] : 0;
  }
  const std::vector<uint8_t> codes = PackedPixelCodes(pixels, image.width);
  out->assign(48, 0);
  PutU16(*out, 8, static_cast<uint32_t>(image.width));
  PutU16(*out, 10, static_cast<uint32_t>(image.height));
  (*out)[15] = static_cast<uint8_t>((alpha ? 0x01 : 0) | (cells.empty() ? 0 : 0x20));
  // Start and size of the codes, then start and size of the cells: 100 bytes of codes and two
  // cells give 48, 100, 148, 24.
  PutU32(*out, 16, 48);
  PutU32(*out, 20, static_cast<uint32_t>(codes.size()));
  PutU32(*out, 24, static_cast<uint32_t>(48 + codes.size()));
  PutU32(*out, 28, static_cast<uint32_t>(cells.size() * 12));
  out->insert(out->end(), codes.begin(), codes.end());
  AppendCells(*out, cells);
  return true;
}

// --- wrapped PNG -----------------------------------------------------------------------------

std::vector<uint8_t> WrapPng(const std::vector<uint8_t>& png, const std::array<uint8_t, 8>& key,
                             const std::vector<Cell>& cells) {
  static const char kMagic[8] = {'Q', 'G', 'P', 'F', 'A', 'I', 'K', 'E'};
  std::vector<uint8_t> out(36, 0);
  std::memcpy(out.data(), kMagic, 8);
  out[8] = cells.empty() ? 0 : 0x20;
  // The reader takes key byte i as header byte 12 + i XOR magic byte i.
  for (int i = 0; i < 8; ++i) out[12 + i] = static_cast<uint8_t>(key[i] ^ static_cast<uint8_t>(kMagic[i]));
  PutU32(out, 20, 36);
  PutU32(out, 24, static_cast<uint32_t>(png.size()));
  PutU32(out, 28, static_cast<uint32_t>(36 + png.size()));
  PutU32(out, 32, static_cast<uint32_t>(cells.size() * 12));
  // The key repeats every 8 bytes, and the same XOR restores the PNG. The cells behind it are
  // stored plain.
  for (size_t j = 0; j < png.size(); ++j) out.push_back(static_cast<uint8_t>(png[j] ^ key[j % 8]));
  AppendCells(out, cells);
  return out;
}

}  // namespace tool
