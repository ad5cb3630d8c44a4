// Small readings of the texts and values scenario commands hand over: file extensions, colour
// operands, numbers inside names.
#pragma once
#include <cstdint>
#include <string>

// True when the extension of `path` (from the last dot of its file name, dot included) equals
// `extension`, ASCII letters compared without case: HasExtension("BGM\\A.ogg", ".OGG").
bool HasExtension(const std::string& path, const std::string& extension);

// A colour operand's red, green and blue (low byte of each) packed red | green << 8 | blue << 16.
inline uint32_t PackColour(int32_t red, int32_t green, int32_t blue) {
  return static_cast<uint32_t>(red & 0xFF) | static_cast<uint32_t>(green & 0xFF) << 8 |
         static_cast<uint32_t>(blue & 0xFF) << 16;
}

// The first run of decimal digits in a text, as a number (held at 2^31 - 1 when longer).
struct FirstNumber {
  bool found = false;
  int32_t number = 0;
};
FirstNumber ParseFirstNumber(const std::string& text);
