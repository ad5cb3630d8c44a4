// Icon files read as the window's icon: every image kind, the choice among several images,
// scaling to 32x32, and damaged files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/IconFile.h"
#include "tools/lib/IconWriter.h"

namespace {

using tool::IconImage;
using tool::Image;

// A w x h image of `colours` distinct colours (0: every pixel its own), with alpha by `alpha`:
// 'o' opaque, 'm' every third pixel clear (for masks), 'g' a ramp of partial alpha values.
Image Pattern(int w, int h, int colours, char alpha, int seed = 0) {
  Image im;
  im.width = w;
  im.height = h;
  im.rgba.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = im.At(x, y);
      // With a colour limit the picture is made of blocks 3 wide and 5 high. For 16 colours and
      // seed 0, pixel (4, 6) gives 4/3 + 6/5*7 = 1 + 7 = 8; the division comes before the
      // multiplication.
      const int k = colours ? (x / 3 + y / 5 * 7 + seed) % colours : x + y * w + seed;
      p[0] = static_cast<uint8_t>(k * 37 + 11), p[1] = static_cast<uint8_t>(k * 91 + 5), p[2] = static_cast<uint8_t>(k * 13 + 200);
      // The ramp wraps at 256: pixel (31, 31) gives 31*8 + 31 = 279, stored as 23. Clear pixels in
      // 'm' keep their colour bytes, and Expected asks for those bytes too, so a decoder may not
      // blank the colour under the mask.
      p[3] = alpha == 'o' ? 255 : alpha == 'm' ? ((x + y) % 3 == 0 ? 0 : 255) : static_cast<uint8_t>(x * 8 + y);
    }
  return im;
}

// The 32x32 icon expected from `im` stored with a kind that keeps alpha (or only its mask).
std::vector<uint8_t> Expected(const Image& im, bool keepsAlpha) {
  std::vector<uint8_t> out(32 * 32 * 4);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Nearest-pixel sampling with integer division. A 16-wide source gives each column twice;
      // for width 13 the last column is 31*13/32 = 12, so the index stays inside the image.
      const uint8_t* p = im.At(x * im.width / 32, y * im.height / 32);
      uint8_t* q = &out[(y * 32 + x) * 4];
      // Image holds red, green, blue; the decoded icon holds blue, green, red.
      q[0] = p[2], q[1] = p[1], q[2] = p[0];
      // A mask has one bit a pixel, so partial alpha is rounded: 127 becomes 0 and 128 becomes
      // 255.
      q[3] = keepsAlpha ? p[3] : (p[3] < 128 ? 0 : 255);
    }
  return out;
}

std::vector<uint8_t> Ico(const std::vector<IconImage>& images) {
  std::string error;
  std::vector<uint8_t> file = tool::WriteIco(images, &error);
  // A fatal ASSERT cannot be used in a function that returns a value. If writing fails, the empty
  // file goes on to the decoder and the caller's check fails as well.
  EXPECT_FALSE(file.empty()) << error;
  return file;
}

TEST(IconFileTest, EveryImageKindGivesItsPixels) {
  // The number after each picture is its colour depth, 0 meaning PNG. The flags after it say
  // whether a mask and whether real alpha values are stored. The 13x7 row exercises padding: 13
  // pixels of 4 bits need 7 bytes but fill 8, and the mask's 2 bytes fill 4. A width of 256 does
  // not fit the directory's single byte, which then holds 0.
  const struct {
    const char* name;
    IconImage image;
    bool keepsAlpha;
  } cases[] = {
      {"32-bit with alpha", {Pattern(32, 32, 0, 'g'), 32}, true},
      {"32-bit without mask", {Pattern(32, 32, 0, 'g'), 32, false}, true},
      {"32-bit, alpha all 0: the mask counts", {Pattern(32, 32, 0, 'm'), 32, true, false}, false},
      {"24-bit with mask", {Pattern(32, 32, 0, 'm'), 24}, false},
      {"8-bit palette", {Pattern(32, 32, 200, 'm'), 8}, false},
      {"4-bit palette", {Pattern(32, 32, 16, 'm'), 4}, false},
      {"1-bit palette", {Pattern(32, 32, 2, 'm'), 1}, false},
      {"PNG", {Pattern(32, 32, 0, 'g'), 0}, true},
      {"16x16 doubled", {Pattern(16, 16, 0, 'g'), 32}, true},
      {"64x48 sampled", {Pattern(64, 48, 0, 'g'), 32}, true},
      {"odd 13x7 with a 4-bit palette", {Pattern(13, 7, 16, 'm'), 4}, false},
      {"256x256 PNG", {Pattern(256, 256, 0, 'g'), 0}, true},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> file = Ico({c.image});
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(plat::DecodeIconFile(file.data(), file.size(), &pixels)) << c.name;
    EXPECT_EQ(pixels, Expected(c.image.image, c.keepsAlpha)) << c.name;
  }
}

TEST(IconFileTest, TheImageNearest32x32WithMostColoursIsTaken) {
  // Each picture has its own seed, so the decoded pixels show which image was picked.
  const Image small = Pattern(16, 16, 0, 'o', 1), exact8 = Pattern(32, 32, 100, 'm', 2),
              exact32 = Pattern(32, 32, 0, 'g', 3), large = Pattern(48, 48, 0, 'o', 4);
  // Size is compared before depth: the 8-bit 32x32 image beats a 32-bit 48x48 one, and depth
  // decides only between equal sizes. In the last row 40 is 8 away from 32 and 16 is 16 away, so
  // the 24-bit image wins over the 32-bit one.
  const struct {
    const char* name;
    std::vector<IconImage> images;
    Image expected;
    bool keepsAlpha;
  } cases[] = {
      {"exact, most colours", {{small, 32}, {exact8, 8}, {exact32, 32}, {large, 32}}, exact32, true},
      {"exact before larger colour depth elsewhere", {{large, 32}, {exact8, 8}}, exact8, false},
      {"nearest: 48 before 16", {{small, 32}, {Pattern(40, 40, 0, 'o', 5), 24}}, Pattern(40, 40, 0, 'o', 5), false},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> file = Ico(c.images);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(plat::DecodeIconFile(file.data(), file.size(), &pixels)) << c.name;
    EXPECT_EQ(pixels, Expected(c.expected, c.keepsAlpha)) << c.name;
  }
}

// Offsets of the one image of a 32x32 32-bit icon file.
constexpr size_t kEntry = 6, kImage = 22;

// The 6-byte file header is followed by one 16-byte directory entry, which puts the image at 22.
// In the entry, the length is at +8 and the offset at +12. In the bitmap header, width is at +4,
// height at +8, bits a pixel at +14 and compression at +16.
TEST(IconFileTest, DamagedFilesAreRefusedAndLeaveThePixels) {
  const std::vector<uint8_t> good = Ico({{Pattern(32, 32, 0, 'g'), 32}});
  const std::vector<uint8_t> png = Ico({{Pattern(32, 32, 0, 'g'), 0}});
  // The file is taken by value, so each row damages a copy and the good file stays whole. Values
  // are given low byte first.
  auto with = [&](std::vector<uint8_t> file, size_t at, std::vector<uint8_t> bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) file[at + i] = bytes[i];
    return file;
  };
  auto cut = [](std::vector<uint8_t> file, size_t size) {
    file.resize(size);
    return file;
  };
  // The stored height counts colour and mask rows together: 64 for this icon, so 63 is odd and
  // 0x0202 = 514 means 257 rows. The wrapping length 0xFFFFFFF0 plus offset 22 is 6 in 32 bits,
  // which would pass a plain end check. The cut palette's 48 bytes hold the 40-byte header and
  // only 2 of 16 colours.
  const struct {
    const char* name;
    std::vector<uint8_t> file;
  } cases[] = {
      {"empty", {}},
      {"header only", cut(good, 6)},
      {"a cursor file", with(good, 2, {2, 0})},
      {"reserved word set", with(good, 0, {1, 0})},
      {"no images", with(good, 4, {0, 0})},
      {"directory longer than the file", with(good, 4, {0xFF, 0xFF})},
      {"image beyond the file", with(good, kEntry + 12, {0xFF, 0xFF, 0, 0})},
      {"image length beyond the file", with(good, kEntry + 8, {0xFF, 0xFF, 0xFF, 0x7F})},
      {"length wrapping the offset", with(good, kEntry + 8, {0xF0, 0xFF, 0xFF, 0xFF})},
      {"colour rows cut", cut(good, kImage + 40 + 32 * 32 * 4 - 1)},
      {"old short bitmap header", with(good, kImage, {12, 0, 0, 0})},
      {"header longer than the image", with(good, kImage, {0xFF, 0xFF, 0, 0})},
      {"16 bits a pixel", with(good, kImage + 14, {16, 0})},
      {"compressed", with(good, kImage + 16, {1, 0, 0, 0})},
      {"width 0", with(good, kImage + 4, {0, 0, 0, 0})},
      {"negative width", with(good, kImage + 4, {0xE0, 0xFF, 0xFF, 0xFF})},
      {"odd height", with(good, kImage + 8, {63, 0, 0, 0})},
      {"top-down height", with(good, kImage + 8, {0xC0, 0xFF, 0xFF, 0xFF})},
      {"taller than 256", with(good, kImage + 8, {0x02, 0x02, 0, 0})},
      {"palette cut", with(Ico({{Pattern(32, 32, 16, 'm'), 4}}), kEntry + 8, {40 + 8, 0, 0, 0})},
      {"PNG cut", cut(png, png.size() - 20)},
      {"PNG body damaged", with(png, png.size() - 40, {1, 2, 3, 4, 5, 6, 7, 8})},
  };
  for (const auto& c : cases) {
    // Three marker bytes that no icon could produce show that a failed decode leaves the caller's
    // buffer alone, in size as well as content.
    std::vector<uint8_t> pixels = {1, 2, 3};
    EXPECT_FALSE(plat::DecodeIconFile(c.file.data(), c.file.size(), &pixels)) << c.name;
    EXPECT_EQ(pixels, (std::vector<uint8_t>{1, 2, 3})) << c.name;
  }
}

}  // namespace
