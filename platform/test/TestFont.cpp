// Box-glyph fonts for tests.
#include "platform/test/TestFont.h"

#include <new>

namespace plat::test {

// Builds a glyph the first time its byte is asked for and keeps it, with its one-bit pixels, for
// the font's lifetime. The doubled font is a second TestFont made on first use and owned by this
// one. The service logs a request before it decides whether to refuse it.
TestFont::TestFont(const FontSpec& spec) : spec_(spec) {}

const GlyphBitmap& TestFont::Glyph(uint8_t byte) {
  GlyphBitmap& g = glyphs_[byte];
  if (made_[byte]) return g;
  made_[byte] = true;
  const int h = spec_.height;
  g.advance = Advance(h, byte);
  // Height 16 and byte 0x41 give an advance of 8 + 2 = 10, so the box is 9 wide, starts at row 4,
  // has 7 rows and takes 2 bytes a row.
  const int width = g.advance - 1;
  const int top = h / 4;
  const int rows = h - h / 4 - 1 - top;
  if (!HasInk(byte) || width <= 0 || rows <= 0) return g;
  g.left = 0;
  g.top = top;
  g.width = width;
  g.rows = rows;
  g.pitch = (width + 7) / 8;
  std::vector<uint8_t>& bits = bits_[byte];
  try {
    bits.assign(static_cast<size_t>(g.pitch) * rows, 0);
  } catch (const std::bad_alloc&) {
    g = GlyphBitmap{0, 0, 0, 0, 0, nullptr, g.advance};  // too large to hold: drawn without ink
    return g;
  }
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < width; ++x)
      if (x != 0 || y != 0) bits[static_cast<size_t>(y) * g.pitch + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  // The pointer stays good because made_ keeps this byte's vector from being assigned again.
  g.bits = bits.data();
  return g;
}

IFont* TestFont::Doubled() {
  if (!doubled_) {
    FontSpec twice = spec_;
    twice.height = spec_.height * 2;
    doubled_ = std::make_unique<TestFont>(twice);
  }
  return doubled_.get();
}

std::unique_ptr<IFont> TestFontService::CreateFont(const FontSpec& spec) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    created_.push_back(spec);
  }
  if (refuse || spec.height < 1) return nullptr;
  return std::make_unique<TestFont>(spec);
}

std::vector<FontSpec> TestFontService::Created() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return created_;
}

}  // namespace plat::test
