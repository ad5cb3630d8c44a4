// Wrapped PNG pictures: a PNG stream scrambled with a key from the file's own header, decoded
// by libpng from memory, with optional cells.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "resource/LittleEndian.h"
#include "resource/PictureLoader.h"
#include "resource/PictureReading.h"

namespace {
constexpr char kWrappedMagic[8] = {'Q', 'G', 'P', 'F', 'A', 'I', 'K', 'E'};

struct PngSource {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

}  // namespace

// Serves libpng from memory; a request past the stream's end is a libpng error.
void PngReadCallback(png_structp png, png_bytep out, png_size_t length) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  if (!src || length > src->size - src->pos) png_error(png, "read past the end of the stream");
  std::memcpy(out, src->data + src->pos, length);
  src->pos += length;
}

namespace {
[[noreturn]] void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// Everything the decode makes lives here, outside the frame that libpng's error path jumps
// out of, and is released by the caller whichever way the decode ends.
struct PngJob {
  png_structp png = nullptr;
  png_infop info = nullptr;
  CSurface* surface = nullptr;
  png_bytep* rows = nullptr;
  PngSource source{};
};

// All libpng calls; only plain values live in this frame across setjmp. False on any error.
bool RunPngDecode(PngJob* job) {
  if (setjmp(png_jmpbuf(job->png))) return false;
  png_set_read_fn(job->png, &job->source, PngReadCallback);
  png_set_user_limits(job->png, CSurface::kMaxSide, CSurface::kMaxSide);
  png_read_info(job->png, job->info);
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0, interlace = 0;
  png_get_IHDR(job->png, job->info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
  if (colourType == PNG_COLOR_TYPE_PALETTE) return false;
  if (static_cast<int64_t>(width) * height > CSurface::kMaxPixels) return false;
  // Rows are delivered as 8-bit blue, green, red (and alpha) whatever the stream holds: grey
  // is widened and 16-bit channels cut, so every row is exactly what the buffers expect.
  if (bitDepth == 16) png_set_strip_16(job->png);
  if (bitDepth < 8) png_set_expand_gray_1_2_4_to_8(job->png);
  if (!(colourType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(job->png);
  const bool withAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0;
  png_set_bgr(job->png);
  // Without alpha the fourth byte is filled with 0, so rows land in the colour plane directly.
  if (!withAlpha) png_set_filler(job->png, 0, PNG_FILLER_AFTER);
  png_set_interlace_handling(job->png);
  png_read_update_info(job->png, job->info);
  if (png_get_rowbytes(job->png, job->info) != static_cast<size_t>(width) * 4) return false;
  job->surface = new (std::nothrow) CSurface;
  // Every row is written by the image read (or the load fails), so the plane is not cleared.
  if (!job->surface || !job->surface->Create32(static_cast<int>(width), static_cast<int>(height), 1, false)) return false;
  job->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
  if (!job->rows) return false;
  for (png_uint_32 y = 0; y < height; ++y) job->rows[y] = job->surface->ColourRow(static_cast<int>(y));
  png_read_image(job->png, job->rows);
  png_read_end(job->png, nullptr);
  CSurface* s = job->surface;
  const size_t pixels = static_cast<size_t>(width) * height;
  if (withAlpha) {
    if (!s->AllocAlphaMap(static_cast<int>(width), static_cast<int>(height), 0)) return false;
    SplitFourthBytes(s->ColourBits(), s->AlphaPlane(), pixels);
  } else {
    // No alpha in the file: neither a mask nor an alpha plane; copies treat it as opaque.
    s->hasAlpha = 0;
  }
  return true;
}

}  // namespace

std::unique_ptr<CSurface> CPictureLoader::DecodePngPicture(const uint8_t* data, size_t size) {
  if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return nullptr;
  PngJob job;
  job.source = PngSource{data, size, 0};
  job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (!job.png) return nullptr;
  job.info = png_create_info_struct(job.png);
  bool ok = job.info != nullptr && RunPngDecode(&job);
  png_destroy_read_struct(&job.png, job.info ? &job.info : nullptr, nullptr);
  std::free(job.rows);
  std::unique_ptr<CSurface> surface(job.surface);
  if (!ok) return nullptr;
  return surface;
}

std::unique_ptr<CSurface> CPictureLoader::LoadWrappedPng(CArchiveFile& file) {
  const int64_t start = file.Position();
  uint8_t head[kWrappedHeaderSize];
  if (!ReadExact(file, head, sizeof(head))) return nullptr;
  if (std::memcmp(head, kWrappedMagic, 8) != 0) return nullptr;
  const uint32_t streamOffset = LoadU32(head + 20), streamSize = LoadU32(head + 24);
  const uint32_t cellOffset = LoadU32(head + 28), cellSize = LoadU32(head + 32);
  if (!file.SeekTo(start + streamOffset)) return nullptr;
  if (streamSize > static_cast<uint64_t>(file.Remaining())) return nullptr;
  std::vector<uint8_t> stream;
  if (!ReadBlock(file, streamSize, stream)) return nullptr;
  // The key comes from the file's own header: key material XOR the magic.
  uint8_t key[8];
  for (int i = 0; i < 8; ++i) key[i] = static_cast<uint8_t>(head[12 + i] ^ head[i]);
  uint64_t key64;
  std::memcpy(&key64, key, 8);
  uint8_t* data = stream.data();
  const size_t words = stream.size() / 8;
  for (size_t w = 0; w < words; ++w) {
    uint64_t v;
    std::memcpy(&v, data + w * 8, 8);
    v ^= key64;
    std::memcpy(data + w * 8, &v, 8);
  }
  for (size_t j = words * 8; j < stream.size(); ++j) data[j] ^= key[j & 7];
  std::unique_ptr<CSurface> surface = DecodePngPicture(stream.data(), stream.size());
  if (!surface) return nullptr;
  if (head[8] & 0x20) {
    const size_t count = std::min<size_t>(cellSize / sizeof(PictureCell), kMaxFileCells);
    if (file.SeekTo(start + cellOffset)) {
      uint8_t buffer[kMaxFileCells * sizeof(PictureCell)];
      const size_t got = file.Read(buffer, count * sizeof(PictureCell));
      std::memcpy(surface->cells, buffer, got / sizeof(PictureCell) * sizeof(PictureCell));
    }
  }
  return surface;
}
