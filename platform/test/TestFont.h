// The test back end's fonts: deterministic box glyphs with fixed advances, so tests can check
// text drawing pixel by pixel. The service records every font it is asked for.
#pragma once
#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Font.h"

namespace plat::test {

// A box font of cell height h (every face name and character set alike):
// - ascent h - h/4;
// - the advance of byte b is h/2 + (b % 4) * h / 8 (integer division), for every byte;
// - bytes 0x00-0x20, 0x7F and 0xA0 have no ink; every other byte is a filled box over the
//   columns 0 .. advance - 2 and the rows h/4 .. h - h/4 - 2 of its cell, less the box's
//   top-left pixel (which shows where the glyph starts and gives the smoothed drawing a
//   block of three quarters).
class TestFont : public IFont {
 public:
  explicit TestFont(const FontSpec& spec);
  const FontSpec& Spec() const override { return spec_; }
  int CellHeight() const override { return spec_.height; }
  int Ascent() const override { return spec_.height - spec_.height / 4; }
  int ByteWidth(uint8_t byte) override { return Advance(spec_.height, byte); }
  const GlyphBitmap& Glyph(uint8_t byte) override;
  IFont* Doubled() override;

  static int Advance(int height, uint8_t byte) { return height / 2 + (byte % 4) * height / 8; }
  static bool HasInk(uint8_t byte) { return byte > 0x20 && byte != 0x7F && byte != 0xA0; }

 private:
  FontSpec spec_;
  std::array<bool, 256> made_{};
  std::array<GlyphBitmap, 256> glyphs_{};
  std::array<std::vector<uint8_t>, 256> bits_{};
  std::unique_ptr<TestFont> doubled_;
};

class TestFontService : public IFontService {
 public:
  std::unique_ptr<IFont> CreateFont(const FontSpec& spec) override;
  // The specs of every font asked for, in order (made or refused).
  std::vector<FontSpec> Created() const;
  // When set, every font is refused, as when no face can be loaded.
  bool refuse = false;

 private:
  mutable std::mutex mutex_;
  std::vector<FontSpec> created_;
};

}  // namespace plat::test
