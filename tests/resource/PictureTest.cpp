// Picture files: round trips through the encoders of tools/ for every kind and both archive
// kinds, hand-made byte fixtures for the decoders' rules, and refusals of damaged files.
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/test/TestPlatform.h"
#include "resource/PictureArchive.h"
#include "support/TempFolder.h"
#include "tools/lib/ArchivePacker.h"
#include "tools/lib/ByteWriter.h"
#include "tools/lib/PictureEncoders.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Gives 0xRRGGBB. The parts are not masked, so each must lie in 0 to 255.
uint32_t Rgb(int r, int g, int b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// A picture drawn by code: a gradient, a disc and a transparent corner; `fewColours` limits
// the distinct colours (for 256G).
tool::Image Drawn(int w, int h, bool fewColours) {
  tool::Image im;
  im.width = w;
  im.height = h;
  im.rgba.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = im.At(x, y);
      // The divisor is at least 1, so pictures one pixel wide or high do not divide by zero.
      int r = (x * 255) / std::max(w - 1, 1), g = (y * 255) / std::max(h - 1, 1), b = (x + y) & 0xFF;
      if (fewColours) {
        // Keeping the top three bits leaves 8 levels each of red and green. With blue fixed, that
        // is at most 64 colours plus the disc, well within a palette of 256.
        r &= 0xE0;
        g &= 0xE0;
        b = 0x40;
      }
      const int dx = x - w / 2, dy = y - h / 2;
      // The disc's radius is a quarter of the width. It is drawn after the colours were reduced,
      // so it adds one colour of its own.
      if (dx * dx + dy * dy < (w * w) / 16) r = 250, g = 250, b = 10;
      p[0] = static_cast<uint8_t>(r);
      p[1] = static_cast<uint8_t>(g);
      p[2] = static_cast<uint8_t>(b);
      // The transparent corner is a quarter of each side, rounded down, so a width below 4 has
      // none.
      p[3] = static_cast<uint8_t>((x < w / 4 && y < h / 4) ? 0 : 255);
      if (x == w - 1 && y == 0) p[3] = 100;  // a partly transparent pixel
    }
  return im;
}

// `Load` and `LoadMask` put one encoded file into a folder volume and read it through a new
// archive object, so a fixture takes the same way through lookup and decoding as a game file.
class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.Install();
    dir.MakeFolder("QGD");
  }
  void TearDown() override { plat::Install(plat::Services{}); }

  std::unique_ptr<CSurface> Load(const Bytes& file, bool silent = true) {
    // The file is written before the archive opens, and each call overwrites the last one. The
    // surface returned outlives the local archive, so it must not refer back to it.
    tool::WriteFile(dir.Path() + "QGD/PIC.X", file);
    CPictureArchive archive;
    archive.Open(dir.Path(), "QGD", "QGP");
    return archive.LoadPicture("PIC", silent);
  }
  std::unique_ptr<CSurface> LoadMask(const Bytes& file) {
    tool::WriteFile(dir.Path() + "QGD/PIC.X", file);
    CPictureArchive archive;
    archive.Open(dir.Path(), "QGD", "QGP");
    return archive.LoadMaskPicture("PIC.X");
  }

  plat::test::TestPlatform platform;
  TempFolder dir;
};

// Expected colour of an encoded pixel under the colour key (alpha below 128: black).
uint32_t Keyed(const tool::Image& im, int x, int y) {
  const uint8_t* p = im.At(x, y);
  return p[3] < 128 ? 0 : Rgb(p[0], p[1], p[2]);
}

TEST_F(PictureTest, TaggedRoundTripsInBothArchiveKinds) {
  // Widths 1, 4 and 5 cover rows with and without filler bytes: at one byte per pixel, 4 needs
  // none and 5 is filled up to 8.
  for (int w : {1, 4, 5, 37, 640}) {
    const int h = w == 640 ? 480 : 7;
    const tool::Image few = Drawn(w, h, true), many = Drawn(w, h, false);
    Bytes g, f;
    std::string error;
    ASSERT_TRUE(tool::Encode256G(few, &g, &error)) << error;
    ASSERT_TRUE(tool::EncodeFull(many, &f, &error)) << error;
    for (auto kind : {tool::ArchiveKind::Vh2, tool::ArchiveKind::Old}) {
      tool::WriteFile(dir.Path() + "PICS", tool::PackArchive({{"G.PIC", g}, {"F.PIC", f}}, kind));
      CPictureArchive archive;
      archive.Open(dir.Path(), "PICS", "QGP");
      for (const auto* name : {"G", "F"}) {
        const tool::Image& im = name[0] == 'G' ? few : many;
        auto s = archive.LoadPicture(name, false);
        ASSERT_NE(s, nullptr) << name << " " << w;
        ASSERT_EQ(s->bitDepth, 32);
        ASSERT_EQ(s->Width(), w);
        ASSERT_EQ(s->Height(), h);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            // Transparent pixels lose their colour in these two kinds, so the comparison is with
            // the keyed source and not with the source itself.
            const uint32_t want = Keyed(im, x, y);
            ASSERT_EQ(s->PixelRGB(x, y), want) << name << " " << w << " at " << x << "," << y;
            // The mask follows from the colour: a pixel is transparent exactly where the loaded
            // colour is black.
            ASSERT_EQ(s->MaskBit(x, y), want == 0) << name << " mask at " << x << "," << y;
          }
      }
    }
  }
  EXPECT_TRUE(platform.messageBox.calls.empty());
}

TEST_F(PictureTest, GameFolderWithEveryVolumeKindLoadsEveryPictureKind) {
  // QGD a VH2MPX10 archive, QGD1 an old archive, QGD2 a folder (the fixture's QGD folder is
  // replaced): each holds one picture of every kind, and the later volume wins.
  std::filesystem::remove_all(dir.Path() + "QGD");
  const tool::Image few = Drawn(16, 8, true), many = Drawn(16, 8, false);
  std::string error;
  Bytes g, f, p;
  ASSERT_TRUE(tool::Encode256G(few, &g, &error));
  ASSERT_TRUE(tool::EncodeFull(many, &f, &error));
  ASSERT_TRUE(tool::EncodePacked(many, true, {}, &p, &error));
  const Bytes w = tool::WrapPng(tool::WritePng(many), tool::kDefaultWrapKey, {});
  const Bytes m = tool::EncodeMask(few);
  // The prefix gives each volume its own names, such as "AG.P" in QGD and "CG.P" in the folder, so
  // a picture that loads must come from the volume meant.
  auto entries = [&](const std::string& prefix) {
    return std::vector<tool::PackEntry>{{prefix + "G.P", g}, {prefix + "F.P", f}, {prefix + "K.P", p},
                                        {prefix + "W.P", w}, {prefix + "M.P", m}};
  };
  tool::WriteFile(dir.Path() + "QGD", tool::PackArchive(entries("A"), tool::ArchiveKind::Vh2));
  tool::WriteFile(dir.Path() + "QGD1", tool::PackArchive(entries("B"), tool::ArchiveKind::Old));
  dir.MakeFolder("QGD2");
  for (const auto& e : entries("C")) tool::WriteFile(dir.Path() + "QGD2/" + e.name, e.data);
  CPictureArchive archive;
  archive.Open(dir.Path(), "QGD", "QGP");
  ASSERT_EQ(archive.volumeCount, 3);
  for (const char* prefix : {"A", "B", "C"})
    for (const char* kind : {"G", "F", "K", "W"}) {
      const std::string name = std::string(prefix) + kind;
      auto s = archive.LoadPicture(name, false);
      ASSERT_NE(s, nullptr) << name;
      EXPECT_EQ(s->Width(), 16) << name;
      // The bottom right pixel lies outside both the disc and the transparent corner and has alpha
      // 255, so keyed pictures and those with alpha agree on its colour.
      EXPECT_EQ(s->PixelRGB(15, 7), kind[0] == 'G' ? Keyed(few, 15, 7) : Keyed(many, 15, 7)) << name;
      auto mask = archive.LoadMaskPicture(std::string(prefix) + "M.P");
      ASSERT_NE(mask, nullptr) << prefix;
      // A mask value is the source's red byte, here 255 & 0xE0 = 224.
      EXPECT_EQ(mask->ColourRow(7)[15], few.At(15, 7)[0]);
    }
  EXPECT_TRUE(platform.messageBox.calls.empty());
}

TEST_F(PictureTest, PackedRoundTripWithAlphaCellsAndOpaqueBlack) {
  const tool::Image im = Drawn(33, 9, false);
  std::vector<tool::Cell> cells;
  // Each cell carries its index in its values, so a shifted or skipped cell would show. 600 is
  // more than the 512 that are taken from a file.
  for (int i = 0; i < 600; ++i) cells.push_back({int16_t(i), int16_t(-i), 1, 2, 3, int16_t(i * 7)});
  for (bool alpha : {true, false}) {
    Bytes file;
    std::string error;
    ASSERT_TRUE(tool::EncodePacked(im, alpha, alpha ? cells : std::vector<tool::Cell>{}, &file, &error));
    auto s = Load(file);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->hasAlpha, alpha ? 1 : 0);
    for (int y = 0; y < im.height; ++y)
      for (int x = 0; x < im.width; ++x) {
        const uint8_t* p = im.At(x, y);
        // Packed pictures keep the colour under transparent pixels, so this compares with the
        // source directly and not through `Keyed`.
        ASSERT_EQ(s->PixelRGB(x, y), Rgb(p[0], p[1], p[2])) << x << "," << y;
        // The fourth byte of a colour pixel is cleared; alpha has a plane of its own.
        ASSERT_EQ(s->ColourRow(y)[x * 4 + 3], 0);
        if (alpha) ASSERT_EQ(s->AlphaPlane()[y * im.width + x], p[3]);
        else ASSERT_FALSE(s->MaskBit(x, y)) << "packed pictures without alpha are opaque";
      }
    if (alpha) {
      EXPECT_EQ(s->cells[511].destX, 511);
      EXPECT_EQ(s->cells[511].height, 511 * 7);
      EXPECT_EQ(s->cells[512].destX, 0) << "at most 512 cells come from the file";
    }
  }
}

TEST_F(PictureTest, WrappedPngRoundTrips) {
  const tool::Image im = Drawn(20, 11, false);
  const struct {
    const char* what;
    Bytes png;
    bool alpha;
  } cases[] = {{"rgba", tool::WritePng(im, true), true}, {"rgb", tool::WritePng(im, false), false}};
  for (const auto& c : cases) {
    // With 1000 equal cells, index 511 must hold the file's values and index 512 must still be
    // zero.
    std::vector<tool::Cell> cells(1000, tool::Cell{1, 2, 3, 4, 5, 6});
    auto s = Load(tool::WrapPng(c.png, tool::kDefaultWrapKey, cells));
    ASSERT_NE(s, nullptr) << c.what;
    EXPECT_EQ(s->hasAlpha, c.alpha ? 1 : 0) << c.what;
    EXPECT_EQ(s->AlphaPlane() != nullptr, c.alpha) << c.what;
    // Wrapped PNGs get no mask, with or without alpha.
    EXPECT_FALSE(s->HasMask());
    for (int y = 0; y < im.height; ++y)
      for (int x = 0; x < im.width; ++x) {
        const uint8_t* p = im.At(x, y);
        ASSERT_EQ(s->PixelRGB(x, y), Rgb(p[0], p[1], p[2])) << c.what << " " << x << "," << y;
        if (c.alpha) {
          ASSERT_EQ(s->AlphaPlane()[y * im.width + x], p[3]);
        }
      }
    EXPECT_EQ(s->cells[511].height, 6);
    EXPECT_EQ(s->cells[512].height, 0);
  }
  // A key of all zeros stores the stream as it is.
  const Bytes plain = tool::WrapPng(cases[0].png, {}, {});
  EXPECT_EQ(0, std::memcmp(plain.data() + 36, cases[0].png.data(), cases[0].png.size()));
  EXPECT_NE(Load(plain), nullptr);
}

// PNG variants written with libpng's simplified interface.
Bytes PngOfFormat(int w, int h, png_uint_32 format, const void* pixels, const void* colormap = nullptr, int colours = 0) {
  png_image img;
  // libpng requires the structure to be zeroed, its `opaque` pointer above all, before the version
  // and the picture's fields are set.
  std::memset(&img, 0, sizeof(img));
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(w);
  img.height = static_cast<png_uint_32>(h);
  img.format = format;
  img.colormap_entries = static_cast<png_uint_32>(colours);
  png_alloc_size_t size = 0;
  // The first call has no buffer and just reports the size needed; the second one writes. If
  // libpng fails, the result is empty, which the caller checks.
  png_image_write_to_memory(&img, nullptr, &size, 0, pixels, 0, colormap);
  Bytes out(size);
  png_image_write_to_memory(&img, out.data(), &size, 0, pixels, 0, colormap);
  out.resize(size);
  return out;
}

TEST_F(PictureTest, GreySixteenBitAndPalettePngs) {
  const int w = 9, h = 3;
  std::vector<uint8_t> grey(w * h);
  // The largest value is 26 * 9 = 234, so nothing wraps, and pixel (1, 0) is 9.
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<uint8_t>(i * 9);
  // The 16-bit samples are all at their maximum, which becomes 255 whatever gamma the conversion
  // uses.
  std::vector<uint16_t> grey16(w * h, 65535), rgba16(w * h * 4, 65535);
  const uint8_t map[6] = {255, 0, 0, 0, 0, 255};
  std::vector<uint8_t> indices(w * h, 1);
  const struct {
    const char* what;
    Bytes png;
    bool loads;
    uint32_t pixel;
  } cases[] = {
      {"8-bit grey", PngOfFormat(w, h, PNG_FORMAT_GRAY, grey.data()), true, Rgb(9, 9, 9)},
      {"16-bit grey", PngOfFormat(w, h, PNG_FORMAT_LINEAR_Y, grey16.data()), true, Rgb(255, 255, 255)},
      {"16-bit rgba", PngOfFormat(w, h, PNG_FORMAT_LINEAR_RGB_ALPHA, rgba16.data()), true, Rgb(255, 255, 255)},
      {"palette", PngOfFormat(w, h, PNG_FORMAT_RGB_COLORMAP, indices.data(), map, 2), false, 0},
  };
  for (const auto& c : cases) {
    // A failed encoding would also be refused by the loader, so this keeps the palette case from
    // passing for the wrong reason.
    ASSERT_FALSE(c.png.empty()) << c.what;
    auto s = Load(tool::WrapPng(c.png, tool::kDefaultWrapKey, {}));
    EXPECT_EQ(s != nullptr, c.loads) << c.what;
    if (s) {
      EXPECT_EQ(s->Width(), w);
      EXPECT_EQ(s->PixelRGB(1, 0), c.pixel) << c.what;
    }
  }
}

// --- hand-made fixtures -----------------------------------------------------------------------

Bytes Tag(const char* t) {
  // File tags are stored with their bits inverted: 'F' (0x46) becomes 0xB9.
  Bytes b;
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(~t[i]));
  return b;
}

// "256G" header: tag, 40-byte information header, palette (entry 0 black, n: red n * 10 + 5).
Bytes Header256G(int32_t width, int32_t height) {
  Bytes b = Tag("256G");
  tool::AppendU32(b, 40);
  tool::AppendU32(b, static_cast<uint32_t>(width));
  tool::AppendU32(b, static_cast<uint32_t>(height));
  // The three numbers before take 12 of the header's 40 bytes; these zeros are the other 28.
  b.resize(b.size() + 28, 0);
  for (int i = 0; i < 256; ++i) {
    b.push_back(0);
    b.push_back(0);
    // Palette entries are blue, green, red and a zero byte, so this is the red one. Index 7 gives
    // 75; from index 26 on the value wraps, so the checks use small indexes.
    b.push_back(i == 0 ? 0 : static_cast<uint8_t>(i * 10 + 5));
    b.push_back(0);
  }
  // Four more bytes stand between the palette and the compressed data.
  tool::AppendU32(b, 0);
  return b;
}

// The ring decoder exactly as the format describes it, to check the fast decoder against.
std::vector<uint8_t> RingDecode(const Bytes& in, size_t outSize, bool* complete) {
  std::vector<uint8_t> ring(4096, 0), out;
  // Writing starts at 4096 - 18, where 18 is the longest match.
  unsigned r = 4078, flags = 0;
  size_t i = 0;
  *complete = false;
  while (out.size() < outSize) {
    flags >>= 1;
    if (!(flags & 0x100)) {
      if (i >= in.size()) return out;
      // The high byte counts the flags: its ones move down with each shift, and after eight flags
      // bit 8 is clear, which makes the test above fetch the next flag byte.
      flags = in[i++] | 0xFF00;
    }
    if (flags & 1) {
      if (i >= in.size()) return out;
      out.push_back(in[i]);
      ring[r] = in[i++];
      r = (r + 1) & 4095;
    } else {
      if (i + 2 > in.size()) return out;
      // The position is 12 bits, the first byte plus the high nibble of the second; the low nibble
      // plus 3 is the length, 3 to 18. The bytes 0xEE, 0xF5 mean position 0xFEE and length 8.
      const unsigned pos = in[i] | (in[i + 1] & 0xF0) << 4, len = (in[i + 1] & 0x0F) + 3;
      i += 2;
      for (unsigned k = 0; k < len && out.size() < outSize; ++k) {
        // Copying byte by byte lets a match read what it has just written, so a match one byte
        // back repeats that byte. A match that runs past the output size is cut and still counts
        // as complete.
        const uint8_t c = ring[(pos + k) & 4095];
        out.push_back(c);
        ring[r] = c;
        r = (r + 1) & 4095;
      }
    }
  }
  *complete = true;
  return out;
}

TEST(LzssTest, FastDecoderMatchesTheRingOnArbitraryInput) {
  // Every byte string is LZSS input; random ones exercise matches into never-written ring
  // positions, every period and every length, on the checked and the unchecked paths.
  uint32_t seed = 12345;
  // A fixed generator and seed make the rounds repeat exactly, so a failing round number can be
  // run again.
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  int completed = 0;
  for (int round = 0; round < 300; ++round) {
    const size_t inSize = 1 + next() % 3000, outSize = 1 + next() % 12000;
    Bytes in(inSize);
    // Bias towards short distances now and then, so that periods 1 to 8 come up.
    const bool shortBack = round % 3 == 0;
    for (size_t k = 0; k < inSize; ++k) in[k] = static_cast<uint8_t>(next());
    // These matches point to positions 0xFE0 to 0xFEF, around the start position 0xFEE, and so
    // near the first bytes written. The low nibble, the length, stays random.
    if (shortBack)
      for (size_t k = 0; k + 1 < inSize; k += 2) in[k + 1] |= 0xF0, in[k] = static_cast<uint8_t>(0xE0 + next() % 16);
    bool complete = false;
    const std::vector<uint8_t> want = RingDecode(in, outSize, &complete);
    // The filling makes a byte that the decoder left unwritten stand out where the expected value
    // differs.
    std::vector<uint8_t> got(outSize, 0xAA);
    const bool ok = CPictureLoader::DecodeLzss(got.data(), outSize, in.data(), in.size());
    // Both decoders must agree on failure too; the bytes are compared just for complete outputs.
    ASSERT_EQ(ok, complete) << "round " << round;
    if (ok) {
      ASSERT_EQ(got, want) << "round " << round;
      ++completed;
    }
  }
  EXPECT_GT(completed, 50) << "most rounds should make a whole picture";
  // The encoder's output decodes back to its input, for data with every period.
  Bytes data;
  for (int period = 1; period <= 20; ++period)
    for (int k = 0; k < 300; ++k) data.push_back(static_cast<uint8_t>((k % period) * 13 + period));
  const Bytes packed = tool::LzssEncode(data);
  std::vector<uint8_t> back(data.size());
  ASSERT_TRUE(CPictureLoader::DecodeLzss(back.data(), back.size(), packed.data(), packed.size()));
  EXPECT_EQ(back, data);
  // Literals alone would cost nine bits per byte, so a result below a third shows that matches are
  // found.
  EXPECT_LT(packed.size(), data.size() / 3);
}

TEST_F(PictureTest, Lzss256GFixtures) {
  // Width 4: a literal 7, then a match at ring position 0 (never written): three zeros.
  Bytes a = Header256G(4, -1);
  // In the flag byte 0x01 the first bit announces the literal 7 and the second, a zero, the match.
  // The bytes 0x00, 0x00 give position 0 and the shortest length, 3, which completes the row of 4.
  a.insert(a.end(), {0x01, 7, 0x00, 0x00});
  auto s = Load(a);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->PixelRGB(0, 0), Rgb(75, 0, 0));
  EXPECT_EQ(s->PixelRGB(1, 0), 0u);
  EXPECT_TRUE(s->MaskBit(3, 0));
  EXPECT_FALSE(s->MaskBit(0, 0));

  // Width 5 has rows of 8 bytes; a positive height still stores the top row first. The
  // second row comes from a match 8 back: ring position (4078 + 8 - 8) = 0xFEE, length 8.
  Bytes b = Header256G(5, 2);
  // 0xFF announces eight literals: five pixels and three filler bytes of 99, which must not appear
  // in the picture.
  b.insert(b.end(), {0xFF, 1, 2, 3, 4, 5, 99, 99, 99, 0x00, 0xEE, 0xF5});
  s = Load(b);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->Height(), 2);
  EXPECT_EQ(s->PixelRGB(4, 0), Rgb(55, 0, 0));
  EXPECT_EQ(s->PixelRGB(0, 1), Rgb(15, 0, 0));
  EXPECT_EQ(s->PixelRGB(4, 1), Rgb(55, 0, 0));

  // A match that overlaps its own output repeats: literal 3, then 7 bytes from one back.
  Bytes c = Header256G(6, -1);
  c.insert(c.end(), {0x01, 3, 0xEE, 0xF4});  // width 6: rows of 8 bytes, 1 + 7
  s = Load(c);
  ASSERT_NE(s, nullptr);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(s->PixelRGB(x, 0), Rgb(35, 0, 0)) << x;

  // Data that end before the picture is complete: no picture.
  Bytes d = Header256G(8, -1);
  // The flags promise eight literals and three follow, so the input ends with five bytes of the
  // row missing.
  d.insert(d.end(), {0xFF, 1, 2, 3});
  EXPECT_EQ(Load(d), nullptr);
  // Only palette black is transparent, decided through the palette.
  auto mask = LoadMask(a);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->bitDepth, 8);
  // A mask keeps the palette index itself, 7, and not the colour it stands for.
  EXPECT_EQ(mask->ColourBits()[0], 7);
}

Bytes FullHeader(int w, int h) {
  Bytes b = Tag("FULL");
  tool::AppendU16(b, static_cast<uint32_t>(w));
  tool::AppendU16(b, static_cast<uint32_t>(h));
  return b;
}

TEST_F(PictureTest, FullColourFixtures) {
  // A code from 5 up starts code - 4 literal pixels, blue first, so 5, 1, 2, 3 is Rgb(3, 2, 1).
  // The lower codes copy: 0 has a count and distance 1; 1 and 2 have a count, then a distance of
  // one or two bytes; 3 and 4 copy one pixel from a distance of one or two bytes.
  const struct {
    const char* what;
    int w, h;
    Bytes codes;
    std::vector<uint32_t> pixels;  // row by row
  } cases[] = {
      // Width 1: rows of 4 bytes, the codes run over the filler bytes too.
      {"width 1", 1, 2, {7, 10, 20, 30, 99, 40, 50, 60, 77, 0}, {Rgb(30, 20, 10), Rgb(60, 50, 40)}},
      {"code 1, d 1, n 5", 6, 1, {5, 1, 2, 3, 1, 5, 1}, std::vector<uint32_t>(6, Rgb(3, 2, 1))},
      {"code 0 run", 3, 1, {5, 9, 8, 7, 0, 2}, std::vector<uint32_t>(3, Rgb(7, 8, 9))},
      {"code 2 and 4", 4, 1, {6, 1, 1, 1, 2, 2, 2, 2, 1, 2, 0, 4, 2, 0}, {Rgb(1, 1, 1), Rgb(2, 2, 2), Rgb(1, 1, 1), Rgb(2, 2, 2)}},
      {"code 3", 3, 1, {6, 1, 1, 1, 2, 2, 2, 3, 2}, {Rgb(1, 1, 1), Rgb(2, 2, 2), Rgb(1, 1, 1)}},
      {"ends early: black", 4, 1, {5, 5, 5, 5}, {Rgb(5, 5, 5), 0, 0, 0}},
      {"copy from distance 0: black", 3, 1, {5, 9, 9, 9, 1, 2, 0}, {Rgb(9, 9, 9), 0, 0}},
      {"reference before the start", 2, 1, {3, 5, 5, 1, 1, 1}, {0, 0}},
      {"operands cut short", 2, 1, {5, 4, 4, 4, 1, 1}, {Rgb(4, 4, 4), 0}},
      {"literal past the end is cut", 1, 1, {6, 1, 2, 3, 4, 5, 6}, {Rgb(3, 2, 1)}},
  };
  for (const auto& c : cases) {
    Bytes file = FullHeader(c.w, c.h);
    file.insert(file.end(), c.codes.begin(), c.codes.end());
    auto s = Load(file);
    // Broken codes do not refuse a "FULL" picture: decoding stops and the rest stays black,
    // whereas a "256G" picture with too little data is refused.
    ASSERT_NE(s, nullptr) << c.what;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const uint32_t want = c.pixels[static_cast<size_t>(y) * c.w + x];
        EXPECT_EQ(s->PixelRGB(x, y), want) << c.what << " at " << x << "," << y;
        EXPECT_EQ(s->MaskBit(x, y), want == 0) << c.what << " mask at " << x << "," << y;
      }
  }
  // No mask picture under a "FULL" name; a zero-sized "FULL" picture is refused.
  Bytes full = FullHeader(1, 1);
  // The file itself is a complete one-pixel picture, so the mask is refused because of the tag and
  // not because of damage.
  full.insert(full.end(), {5, 1, 1, 1});
  EXPECT_EQ(LoadMask(full), nullptr);
  EXPECT_EQ(Load(FullHeader(0, 5)), nullptr);
}

// Packed header with the codes right after it, then the cells.
Bytes Packed(int w, int h, uint8_t flags, const Bytes& codes, const Bytes& cells = {}) {
  // Field positions that the damage tests rely on: width at byte 8, height at 10, flags at 15,
  // code offset at 16, code size at 20, cell offset at 24 and cell size at 28. The codes start at
  // 48.
  Bytes b(8, 0);
  tool::AppendU16(b, static_cast<uint32_t>(w));
  tool::AppendU16(b, static_cast<uint32_t>(h));
  b.insert(b.end(), {0, 0, 0, flags});
  tool::AppendU32(b, 48);
  tool::AppendU32(b, static_cast<uint32_t>(codes.size()));
  tool::AppendU32(b, static_cast<uint32_t>(48 + codes.size()));
  tool::AppendU32(b, static_cast<uint32_t>(cells.size()));
  b.resize(48, 0);
  b.insert(b.end(), codes.begin(), codes.end());
  b.insert(b.end(), cells.begin(), cells.end());
  return b;
}

TEST_F(PictureTest, PackedFixtures) {
  const uint32_t R = Rgb(255, 0, 0), G = Rgb(0, 255, 0), B = Rgb(0, 0, 255);
  // Codes from 12 up start code - 11 literal pixels of four bytes, blue first. In codes 4 to 7 the
  // distance comes before the count, the reverse of "FULL". Codes 8 to 11 have no operands and
  // copy the pixel to the left, above, above left and above right. At a row's end "above right" is
  // width - 1 pixels back: in the 3 by 2 case, pixel 5 - 2 = 3, the row's first.
  const struct {
    const char* what;
    int w, h;
    Bytes codes;
    std::vector<uint32_t> pixels;
  } cases[] = {
      {"code 12: one literal", 2, 1, {12, 0, 0, 255, 0, 12, 0, 255, 0, 0}, {R, G}},
      {"code 4, d 1, n 3 after red", 4, 1, {12, 0, 0, 255, 0, 4, 1, 3}, {R, R, R, R}},
      {"code 9: the pixel above", 2, 2, {13, 0, 0, 255, 0, 0, 255, 0, 0, 9, 9}, {R, G, R, G}},
      {"code 11 at a row's end: the row's first pixel", 3, 2,
       {14, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 12, 255, 0, 0, 0, 9, 11},
       {R, G, B, B, G, B}},
      {"code 10: above left", 2, 2, {13, 0, 0, 255, 0, 0, 255, 0, 0, 12, 255, 0, 0, 0, 10}, {R, G, B, R}},
      {"code 8 and 0", 4, 1, {12, 255, 0, 0, 0, 8, 0, 2}, {B, B, B, B}},
      {"codes 1, 3, 5, 6, 7", 8, 1,
       {13, 0, 0, 255, 0, 0, 255, 0, 0, 1, 1, 0, 3, 2, 0, 5, 2, 1, 0, 6, 2, 0, 1, 7, 1, 0, 2, 0},
       {R, G, G, G, G, G, G, G}},
      {"distance before the first pixel ends the codes", 2, 1, {2, 1, 12, 1, 1, 1, 0}, {0, 0}},
      {"runs are cut at the picture's end", 2, 1, {12, 0, 0, 255, 0, 1, 0xFF, 0xFF}, {R, R}},
  };
  for (const auto& c : cases) {
    auto s = Load(Packed(c.w, c.h, 0, c.codes));
    ASSERT_NE(s, nullptr) << c.what;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        EXPECT_EQ(s->PixelRGB(x, y), c.pixels[static_cast<size_t>(y) * c.w + x]) << c.what << " at " << x << "," << y;
  }
  // Flags 0x21: alpha from the fourth bytes, and cells; 30 bytes of cells are 2 cells.
  Bytes cells(30, 0);
  // A cell takes 12 bytes, so byte 12 begins the second cell's first value. The last 6 of the 30
  // bytes make no whole cell and are left out.
  cells[12] = 42;
  auto s = Load(Packed(1, 1, 0x21, {12, 1, 2, 3, 77}, cells));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->AlphaPlane()[0], 77);
  EXPECT_EQ(s->ColourRow(0)[3], 0);
  EXPECT_EQ(s->cells[1].destX, 42);
  // Flags 0: black is opaque.
  s = Load(Packed(1, 1, 0, {12, 0, 0, 0, 0}));
  ASSERT_NE(s, nullptr);
  // Unlike the two tagged kinds, packed pictures do not treat black as the colour key.
  EXPECT_FALSE(s->MaskBit(0, 0));
  // An inverted "HIGH" tag is refused by the tagged reader, and the entry is read as packed.
  Bytes high = Packed(1, 1, 0, {12, 0, 0, 255, 0});
  const Bytes t = Tag("HIGH");
  // The tag covers the first four header bytes, which the packed reader evidently does not depend
  // on.
  std::copy(t.begin(), t.end(), high.begin());
  s = Load(high);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->PixelRGB(0, 0), R);
}

TEST_F(PictureTest, DamagedFilesAreRefused) {
  Bytes offsetsOutside = Packed(2, 2, 0, {12, 1, 1, 1, 1});
  // Changes the low byte of the code offset from 48 to 200.
  offsetsOutside[16] = 200;  // codes start beyond the block
  Bytes cellsOutside = Packed(2, 2, 0x20, {12, 1, 1, 1, 1}, Bytes(12, 0));
  // The low byte of the cell offset; the flag 0x20 is set so that the cells are looked at.
  cellsOutside[24] = 250;
  Bytes hugeBlock = Packed(2, 2, 0, {12, 1, 1, 1, 1});
  // The top byte of the code size, which then claims more than four thousand million bytes.
  hugeBlock[23] = 0xFF;  // code size far beyond the entry
  // The row size times the number of rows exceeds 32 bits, and the negative height adds the step
  // of changing its sign.
  Bytes hugeGrey = Header256G(0x7FFFFFFF, -0x7FFFFFFF);
  Bytes negative256 = Header256G(-4, 4);
  Bytes wrapped = tool::WrapPng(tool::WritePng(Drawn(4, 4, false)), tool::kDefaultWrapKey, {});
  Bytes wrappedShort(wrapped.begin(), wrapped.end() - 20);
  Bytes wrappedBadPng = wrapped;
  // The PNG stream starts at byte 36 of the wrapped file, and its byte 20 belongs to the height in
  // the header chunk, so the chunk's checksum no longer fits.
  wrappedBadPng[36 + 20] ^= 0x55;  // damages the header chunk
  Bytes wrappedHugeStream = wrapped;
  wrappedHugeStream[27] = 0x7F;
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"short packed header", Bytes(47, 0)},
      {"zero-sized packed picture", Packed(0, 0, 0, {})},
      {"negative packed width", Packed(-3, 2, 0, {12, 0, 0, 0, 0})},
      {"codes outside the block", offsetsOutside},
      {"cells outside the block", cellsOutside},
      {"block larger than the entry", hugeBlock},
      {"256G of overflowing size", hugeGrey},
      {"256G of negative width", negative256},
      {"wrapped PNG cut short", wrappedShort},
      {"wrapped PNG with a damaged stream", wrappedBadPng},
      {"wrapped PNG stream size beyond the entry", wrappedHugeStream},
  };
  for (const auto& c : cases) EXPECT_EQ(Load(c.bytes), nullptr) << c.what;
  EXPECT_TRUE(platform.messageBox.calls.empty());
  // This request is not silent, unlike those in the loop, so the missing message is due to the
  // entry being present.
  EXPECT_EQ(Load({}, false), nullptr);
  EXPECT_TRUE(platform.messageBox.calls.empty()) << "an entry that exists but does not decode shows nothing";
  CPictureArchive archive;
  archive.Open(dir.Path(), "QGD", "QGP");
  EXPECT_EQ(archive.LoadPicture("MISSING", false), nullptr);
  ASSERT_EQ(platform.messageBox.calls.size(), 1u);
  EXPECT_EQ(platform.messageBox.calls[0].text, "Fail to open MISSING");
}

TEST_F(PictureTest, MaskPicturesKeepTheirValues) {
  tool::Image im;
  im.width = 7;
  im.height = 3;
  im.rgba.assign(7 * 3 * 4, 0);
  // The mask value goes into the red byte; the largest is 20 * 12 = 240. A width of 7 makes the
  // rows need filler, so a wrong row step would shift the later rows.
  for (int i = 0; i < 21; ++i) im.rgba[i * 4] = static_cast<uint8_t>(i * 12);
  auto s = LoadMask(tool::EncodeMask(im));
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->bitDepth, 8);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(s->ColourRow(y)[x], (y * 7 + x) * 12);
  EXPECT_TRUE(s->MaskBit(0, 0)) << "value 0 has a black palette entry";
  EXPECT_FALSE(s->MaskBit(1, 0));
}

TEST_F(PictureTest, PackedEncoderUsesEveryCodeKindAndRoundTrips) {
  // Patterns, long runs, noise of few colours, far copies and noise: every code comes up.
  tool::Image im;
  im.width = 640;
  im.height = 480;
  im.rgba.resize(640 * 480 * 4);
  uint32_t seed = 7;
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      // The rows fall into bands: a short pattern, one flat colour, noise of three colours, a copy
      // of the noise 100 rows higher, and noise of 256 values. Dividing the red byte by 37 gives
      // back `c` in the copied band, because its values 0 to 2 did not wrap.
      int c;
      if (y < 40) c = (x * 7 + y) % 5;
      else if (y < 80) c = 1;
      else if (y < 200) c = static_cast<int>(next() % 3);
      else if (y < 300) c = *im.At(x % 320, y - 100) / 37;
      else c = static_cast<int>(next() % 256);
      uint8_t* p = im.At(x, y);
      p[0] = static_cast<uint8_t>(c * 37), p[1] = static_cast<uint8_t>(c * 11), p[2] = static_cast<uint8_t>(c);
      p[3] = 255;
    }
  Bytes file;
  std::string error;
  ASSERT_TRUE(tool::EncodePacked(im, false, {}, &file, &error));
  // Walk the codes with their operand sizes.
  static const int kOperandBytes[12] = {1, 2, 1, 2, 2, 3, 3, 4, 0, 0, 0, 0};
  std::set<int> seen;
  // Starts behind the 48-byte header. There are no cells, so the codes run to the file's end.
  for (size_t i = 48; i < file.size();) {
    const int c = file[i];
    // All literal lengths count as kind 12, which with the copy codes 0 to 11 makes the 13 kinds
    // expected below.
    seen.insert(std::min(c, 12));
    // Steps over the code and its operands; a literal code such as 13 has (13 - 11) * 4 = 8 bytes
    // after it. A wrong size here would make later data pass for codes.
    i += 1 + (c < 12 ? kOperandBytes[c] : (c - 11) * 4);
  }
  EXPECT_EQ(seen.size(), 13u);
  auto s = Load(file);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint8_t* p = im.At(x, y);
      ASSERT_EQ(s->PixelRGB(x, y), Rgb(p[0], p[1], p[2])) << x << "," << y;
    }
}

TEST_F(PictureTest, EncodersCompress) {
  // The LZSS and packed encoders find matches: a picture of flat areas shrinks well.
  tool::Image im = Drawn(640, 480, true);
  Bytes g, p, f;
  std::string error;
  ASSERT_TRUE(tool::Encode256G(im, &g, &error));
  ASSERT_TRUE(tool::EncodePacked(im, false, {}, &p, &error));
  ASSERT_TRUE(tool::EncodeFull(im, &f, &error));
  // The limit is a quarter of the 307200 bytes that one byte per pixel would take. The other two
  // get one byte per pixel, against four for raw packed pixels and three for "FULL".
  EXPECT_LT(g.size(), 640u * 480 / 4);
  EXPECT_LT(p.size(), 640u * 480);
  EXPECT_LT(f.size(), 640u * 480);
}

}  // namespace
