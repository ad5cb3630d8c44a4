// Fuzzes the reader of tagged pictures ("256G" and "FULL") on an entry that is the input.
#include <cstdlib>

#include "PictureFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Pictures of millions of pixels only cost time here; their size checks have tests.
  if (size >= 16) {
    auto i32 = [&](size_t at) { return static_cast<int32_t>(data[at] | data[at + 1] << 8 | data[at + 2] << 16 | uint32_t{data[at + 3]} << 24); };
    const bool full = static_cast<uint8_t>(~data[0]) == 'F';
    const int64_t w = full ? (data[4] | data[5] << 8) : std::abs(int64_t{i32(8)});
    const int64_t h = full ? (data[6] | data[7] << 8) : std::abs(int64_t{i32(12)});
    if (w * h > (int64_t{1} << 16)) return 0;
  }
  return FuzzPictureReader(data, size, &CPictureLoader::LoadTaggedPicture);
}
