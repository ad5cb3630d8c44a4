// Fonts and text: a font is made from a face name, a character set, a cell height, a weight
// and an italic flag, and answers for the 256 bytes of code page 1252 with advances and
// monochrome glyphs. The system draws text itself from these glyphs (resource/SurfaceText.cpp).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace plat {

struct FontSpec {
  // Face name as stored in the font slots (code page 1252 bytes), e.g. "Times New Roman";
  // the back end resolves it to an installed face with the same metrics where one exists.
  std::string faceName;
  uint32_t charSet = 0;  // 0 Western, 128 Japanese, 129 Korean, 136 Traditional Chinese
  int height = 16;       // cell height in pixels (ascent + descent); below 1 no font is made
  int weight = 400;      // 100 to 900; 400 normal, 700 bold
  bool italic = false;
};

// The monochrome picture of one glyph: 1 bit a pixel, the leftmost pixel in the most
// significant bit, set bits are ink. Placed relative to the pen: the bitmap's top-left pixel
// is at (pen x + left, cell top + top).
struct GlyphBitmap {
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  int pitch = 0;                  // bytes a row
  const uint8_t* bits = nullptr;  // null when the glyph has no ink (a space)
  int advance = 0;                // pen advance in pixels
};

struct TextSize {
  int width = 0;
  int height = 0;
};

// One font. Not safe for use from two threads at once; fonts are independent of each other.
class IFont {
 public:
  virtual ~IFont() = default;

  virtual const FontSpec& Spec() const = 0;
  // Cell height (FontSpec's height) and the part of it above the baseline, in pixels.
  virtual int CellHeight() const = 0;
  virtual int Ascent() const = 0;
  // The advance of one byte alone, in pixels: the width its text extent gives.
  virtual int ByteWidth(uint8_t byte) = 0;
  // The glyph of a byte; owned by the font and valid as long as it lives.
  virtual const GlyphBitmap& Glyph(uint8_t byte) = 0;
  // The same face at twice the cell height and width (the smoothed drawing's font), made on
  // first use and owned by this font; null when it cannot be made.
  virtual IFont* Doubled() = 0;

  // Width (the sum of the byte widths, no kerning) and height (the cell height) of n bytes.
  TextSize TextExtent(const uint8_t* text, size_t n);
};

class IFontService {
 public:
  virtual ~IFontService() = default;
  // A new font for `spec`, or null when no face can be loaded.
  virtual std::unique_ptr<IFont> CreateFont(const FontSpec& spec) = 0;
};

// A font from the installed font service; null when there is none or it cannot make the font.
std::unique_ptr<IFont> MakeFont(const FontSpec& spec);

}  // namespace plat
