// Decode time of each picture reader on 640x480 pictures, and each against its reference timed
// in the same iterations: zlib's inflate of the same pixels for "256G" and packed pictures, a
// bare libpng decode of the same PNG for wrapped PNG pictures.
#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "bench/Figures.h"
#include "resource/PictureLoader.h"
#include "tools/lib/PictureEncoders.h"

namespace {

// Draws one synthetic scene, encodes it with the project's encoders into each picture format, and
// times CPictureLoader reading the bytes back from memory. Each format's data is built on first
// use and kept, because the library may call a benchmark function several times; where a reference
// exists, its input is kept too. Load and Inflate time one side alone, while the ratio benchmarks
// pass the same single-run bodies to MedianRatio and report reader over reference.
constexpr int kW = 640, kH = 480;

// A scene: sky gradient, hills, a few objects, and a light ordered dither as texture.
tool::Image Scene(bool levels256) {
  tool::Image im;
  im.width = kW;
  im.height = kH;
  im.rgba.resize(size_t{kW} * kH * 4);
  static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      int r = 40 + y / 3, g = 60 + y / 4, b = 200 - y / 3;
      // The ridge repeats every 160 pixels: x = 80 gives 330, its highest point since y grows
      // downwards, and x = 0 gives 330 + 6400 / 100 = 394.
      const int hill = 330 + (x % 160 - 80) * (x % 160 - 80) / 100;
      if (y > hill) r = 40, g = 110 + (x / 8) % 20, b = 50;
      if ((x - 480) * (x - 480) + (y - 120) * (y - 120) < 60 * 60) r = 250, g = 240, b = 200;
      if (x > 80 && x < 220 && y > 250 && y < 400) r = 120, g = 80, b = 50;
      // The dither offset runs from -8 to 7, so bright colours need the clamp: the disc's red can
      // reach 250 + 7 = 257, which would wrap to 1 in a byte.
      const int d = bayer[y & 3][x & 3] - 8;
      r = std::clamp(r + d, 0, 255), g = std::clamp(g + d, 0, 255), b = std::clamp(b + d, 0, 255);
      // Keeping 3, 3 and 2 bits leaves at most 8 * 8 * 4 = 256 colours. It follows the dither, so
      // red 70 lands on 32 or 64 depending on its offset.
      if (levels256) r &= 0xE0, g &= 0xE0, b &= 0xC0;
      uint8_t* p = im.At(x, y);
      p[0] = uint8_t(r), p[1] = uint8_t(g), p[2] = uint8_t(b), p[3] = 255;
    }
  return im;
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& raw) {
  uLongf size = compressBound(raw.size());
  std::vector<uint8_t> out(size);
  compress2(out.data(), &size, raw.data(), raw.size(), Z_DEFAULT_COMPRESSION);
  out.resize(size);
  return out;
}

void InflateOnce(const std::vector<uint8_t>& packed, std::vector<uint8_t>& out) {
  // uncompress reads size as the room in out and overwrites it with the count produced, so it is
  // set afresh on each call. The caller must size out for the raw pixels.
  uLongf size = out.size();
  uncompress(out.data(), &size, packed.data(), packed.size());
  benchmark::DoNotOptimize(out.data());
}

void Inflate(benchmark::State& state, const std::vector<uint8_t>& packed, size_t rawSize) {
  std::vector<uint8_t> out(rawSize);
  for (auto _ : state) InflateOnce(packed, out);
}

using Reader = std::unique_ptr<CSurface> (CPictureLoader::*)(CArchiveFile&);

// A new file object and surface are made and released on each call, so their set-up and release
// are part of the measured time.
void LoadOnce(CPictureLoader& loader, const std::vector<uint8_t>& file, Reader read) {
  auto f = CArchiveFile::FromMemory(file.data(), file.size());
  auto s = (loader.*read)(*f);
  benchmark::DoNotOptimize(s.get());
}

// Reads one picture file with one reader per iteration.
void Load(benchmark::State& state, const std::vector<uint8_t>& file, Reader read) {
  CPictureLoader loader;
  for (auto _ : state) LoadOnce(loader, file, read);
}

// --- "256G" --------------------------------------------------------------------------------------

struct Grey256 {
  std::vector<uint8_t> file, zlibPixels;
  size_t rawSize = 0;
  Grey256() {
    std::string error;
    tool::Encode256G(Scene(true), &file, &error);
    // The same 8-bit pixels as the picture decodes to, rows of 640 bytes.
    CPictureLoader loader;
    // The reference pixels come from the reader being measured, so zlib inflates exactly what that
    // reader produces: 640 * 480 = 307200 bytes, one per pixel.
    auto f = CArchiveFile::FromMemory(file.data(), file.size());
    auto s = loader.LoadMaskPicture(*f);
    std::vector<uint8_t> raw(s->ColourBits(), s->ColourBits() + size_t{kW} * kH);
    rawSize = raw.size();
    zlibPixels = Deflate(raw);
  }
};
const Grey256& G() {
  static const Grey256 g;
  return g;
}

// G() is evaluated as an argument, before Load starts its loop, so building the data is not timed.
void BM_256G_Decode8Bit(benchmark::State& state) {
  Load(state, G().file, &CPictureLoader::LoadMaskPicture);
}
void BM_256G_LoadTo32Bit(benchmark::State& state) {
  Load(state, G().file, &CPictureLoader::LoadTaggedPicture);
}
void BM_256G_ReferenceInflate(benchmark::State& state) { Inflate(state, G().zlibPixels, G().rawSize); }

// --- "FULL" --------------------------------------------------------------------------------------

void BM_Full_Load(benchmark::State& state) {
  static const std::vector<uint8_t> file = [] {
    std::vector<uint8_t> f;
    std::string error;
    tool::EncodeFull(Scene(false), &f, &error);
    return f;
  }();
  Load(state, file, &CPictureLoader::LoadTaggedPicture);
}

// --- packed --------------------------------------------------------------------------------------

struct PackedData {
  std::vector<uint8_t> file, zlibPixels;
  size_t rawSize = 0;
  PackedData() {
    const tool::Image im = Scene(false);
    std::string error;
    tool::EncodePacked(im, true, {}, &file, &error);
    // The same 4-byte pixels (blue, green, red, alpha) the codes decode to.
    std::vector<uint8_t> raw(im.rgba.size());
    for (size_t i = 0; i < raw.size(); i += 4) {
      // Red and blue change places: a pixel stored as 40, 110, 50, 255 becomes 50, 110, 40, 255.
      raw[i] = im.rgba[i + 2], raw[i + 1] = im.rgba[i + 1], raw[i + 2] = im.rgba[i], raw[i + 3] = im.rgba[i + 3];
    }
    rawSize = raw.size();
    zlibPixels = Deflate(raw);
  }
};
const PackedData& P() {
  static const PackedData p;
  return p;
}

void BM_Packed_Load(benchmark::State& state) {
  Load(state, P().file, &CPictureLoader::LoadPackedPicture);
}
void BM_Packed_ReferenceInflate(benchmark::State& state) { Inflate(state, P().zlibPixels, P().rawSize); }

// --- wrapped PNG ---------------------------------------------------------------------------------

struct PngData {
  std::vector<uint8_t> png, wrapped;
  PngData() {
    tool::Image im = Scene(false);
    // Alpha becomes the pixel's number modulo 251 in place of the scene's constant 255: pixel 250
    // gets 250 and pixel 251 gets 0. As 640 leaves a remainder of 138, neighbouring rows start at
    // different values.
    for (size_t i = 3; i < im.rgba.size(); i += 4) im.rgba[i] = static_cast<uint8_t>(i / 4 % 251);
    png = tool::WritePng(im, true);
    wrapped = tool::WrapPng(png, tool::kDefaultWrapKey, {});
  }
};
const PngData& N() {
  static const PngData n;
  return n;
}

void BM_WrappedPng_Load(benchmark::State& state) {
  Load(state, N().wrapped, &CPictureLoader::LoadWrappedPng);
}

struct MemoryStream {
  const uint8_t* data;
  size_t size, pos;
};
void ReadFromMemory(png_structp png, png_bytep out, png_size_t n) {
  auto* m = static_cast<MemoryStream*>(png_get_io_ptr(png));
  std::memcpy(out, m->data + m->pos, n);
  m->pos += n;
}

// A bare libpng decode of the same PNG into one RGBA buffer.
struct BareLibpng {
  // rows points into out, so out must not be resized, and a copy of the struct would still write
  // into the original's buffer.
  BareLibpng() : out(size_t{kW} * kH * 4), rows(kH) {
    for (int y = 0; y < kH; ++y) rows[y] = &out[static_cast<size_t>(y) * kW * 4];
  }
  void Decode() {
    MemoryStream m{N().png.data(), N().png.size(), 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_read_fn(png, &m, ReadFromMemory);
    png_read_info(png, info);
    // The swap to blue, green, red has to be requested before png_read_update_info, which settles
    // the transforms for the rows. No other transform is asked for, so the PNG itself must have
    // four 8-bit channels to fill rows of 640 * 4 = 2560 bytes.
    png_set_bgr(png);
    png_read_update_info(png, info);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(out.data());
  }
  std::vector<uint8_t> out;
  std::vector<png_bytep> rows;
};

void BM_WrappedPng_ReferenceLibpng(benchmark::State& state) {
  BareLibpng bare;
  for (auto _ : state) bare.Decode();
}

// --- each reader against its reference, timed in the same iterations ----------------------------

// A reader against zlib's inflate of the pixels it decodes to.
void OverInflate(benchmark::State& state, const std::vector<uint8_t>& file, Reader read,
                 const std::vector<uint8_t>& zlibPixels, size_t rawSize) {
  CPictureLoader loader;
  std::vector<uint8_t> out(rawSize);
  // out is allocated before timing starts and reused, so the reference is charged for inflating
  // alone. A ratio of 2 would mean that the reader takes twice as long.
  const double ratio = bench::MedianRatio(state, [&] { LoadOnce(loader, file, read); }, [&] { InflateOnce(zlibPixels, out); });
  bench::ReportFigure(state, "x_inflate", ratio, 1.0, "decode over zlib's inflate of the same pixels");
}

void BM_256G_Decode8BitOverInflate(benchmark::State& state) {
  OverInflate(state, G().file, &CPictureLoader::LoadMaskPicture, G().zlibPixels, G().rawSize);
}

void BM_Packed_LoadOverInflate(benchmark::State& state) {
  OverInflate(state, P().file, &CPictureLoader::LoadPackedPicture, P().zlibPixels, P().rawSize);
}

void BM_WrappedPng_LoadOverLibpng(benchmark::State& state) {
  CPictureLoader loader;
  BareLibpng bare;
  const double ratio = bench::MedianRatio(state, [&] { LoadOnce(loader, N().wrapped, &CPictureLoader::LoadWrappedPng); },
                                          [&] { bare.Decode(); });
  bench::ReportFigure(state, "x_libpng", ratio, 1.1, "decode over a bare libpng decode of the same PNG");
}

}  // namespace

BENCHMARK(BM_256G_Decode8Bit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_256G_LoadTo32Bit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_256G_ReferenceInflate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Full_Load)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Packed_Load)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Packed_ReferenceInflate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WrappedPng_Load)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WrappedPng_ReferenceLibpng)->Unit(benchmark::kMicrosecond);
// With UseManualTime the library takes the time the benchmark hands it; its own clock over the
// loop would count reader and reference together.
BENCHMARK(BM_256G_Decode8BitOverInflate)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_Packed_LoadOverInflate)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_WrappedPng_LoadOverLibpng)->Unit(benchmark::kMicrosecond)->UseManualTime();
