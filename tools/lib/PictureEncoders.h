// Makes picture files from ordinary images: tagged "256G" (LZSS with a real match finder) and
// "FULL" (runs and copies), packed pictures (every code kind, alpha, cells), wrapped PNG
// pictures (scrambled with a key) and 8-bit masks; plus PNG reading and writing.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tool {

// An image of 8-bit red, green, blue, alpha pixels, rows top first.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  uint8_t* At(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// One cell record: destination x, y, source x, y, width, height.
using Cell = std::array<int16_t, 6>;

bool ReadPng(const std::vector<uint8_t>& bytes, Image* image, std::string* error);
bool ReadPngFile(const std::string& path, Image* image, std::string* error);
// RGBA PNG (or RGB when `withAlpha` is false, or 8-bit grey when `grey` is set: red is used).
std::vector<uint8_t> WritePng(const Image& image, bool withAlpha = true, bool grey = false);

// LZSS as the "256G" body uses it: 4096-byte ring starting at 4078, matches of 3 to 18 bytes.
std::vector<uint8_t> LzssEncode(const std::vector<uint8_t>& data);

// "256G": an 8-bit picture from an image of at most 256 colours. Pixels with alpha below 128
// become palette black (transparent); an image with more colours fails.
bool Encode256G(const Image& image, std::vector<uint8_t>* out, std::string* error);
// "256G" from palette indices (one byte per pixel, width * height) and 256 RGB entries.
std::vector<uint8_t> Encode256GIndexed(int width, int height, const std::vector<uint8_t>& indices,
                                       const std::vector<std::array<uint8_t, 3>>& palette);
// An 8-bit mask picture: each pixel's red value is its data value; the palette is a grey ramp.
std::vector<uint8_t> EncodeMask(const Image& image);
// The "FULL" 24-bit codes. Pixels with alpha below 128 become black (transparent).
bool EncodeFull(const Image& image, std::vector<uint8_t>* out, std::string* error);
// The codes alone, over a byte sequence taken in 3-byte units.
std::vector<uint8_t> FullColourCodes(const std::vector<uint8_t>& bytes);

// Packed picture; with `alpha` the fourth bytes carry the image's alpha.
bool EncodePacked(const Image& image, bool alpha, const std::vector<Cell>& cells, std::vector<uint8_t>* out,
                  std::string* error);
// The pixel codes alone, for 4-byte pixels of a picture `width` wide.
std::vector<uint8_t> PackedPixelCodes(const std::vector<uint8_t>& pixels, int width);

// Wrapped PNG: the PNG stream scrambled with `key` (8 bytes; all zero stores it plain).
std::vector<uint8_t> WrapPng(const std::vector<uint8_t>& png, const std::array<uint8_t, 8>& key,
                             const std::vector<Cell>& cells);
constexpr std::array<uint8_t, 8> kDefaultWrapKey = {0x5A, 0x13, 0xC7, 0x2E, 0x91, 0x64, 0xB8, 0x0F};

}  // namespace tool
