// Icon files (.ico) read as the window's icon: the image nearest to 32x32 pixels, as 32x32.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Side of the window icon in pixels; its pixels are B, G, R, A (A 0 transparent), rows top first.
constexpr int kIconSize = 32;

// One image of an icon or cursor file: B, G, R, A (A 0 transparent) rows top first.
struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  bool alphaFromMask = false;  // a bitmap whose transparency is its AND mask (colours kept)
};

// The image directory of an icon (type 1) or cursor (type 2) file: the number of the entry
// whose size is nearest to side x side (for icons, of those the one with most colours); -1
// when the bytes hold no such directory.
int NearestIconEntry(const uint8_t* data, size_t size, int type, int side);
// Decodes the image of directory entry `index` (a bitmap of 1, 4, 8, 24 or 32 bits with its
// AND mask, or a PNG stream, of up to 256 x 256); false when it cannot be read.
bool DecodeIconEntry(const uint8_t* data, size_t size, int index, IconImage* out);

// Decodes an icon file held in memory: of its images (bitmaps of 1, 4, 8, 24 or 32 bits a
// pixel with their transparency mask, or PNG streams) the one whose size is nearest to 32x32,
// and of those the one with most colours, scaled to 32x32 when it has another size. False (and
// `pixels` unchanged) when the bytes are not an icon file or its image cannot be read.
bool DecodeIconFile(const uint8_t* data, size_t size, std::vector<uint8_t>* pixels);

// Reads and decodes the icon file at `path`; false when it cannot be read or decoded.
bool LoadIconFile(const std::string& path, std::vector<uint8_t>* pixels);

}  // namespace plat
