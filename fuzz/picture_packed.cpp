// Fuzzes the reader of packed pictures on an entry that is the input.
#include "PictureFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Pictures of millions of pixels only cost time here; their size checks have tests.
  if (size >= 12 && uint64_t(data[8] | data[9] << 8) * uint64_t(data[10] | data[11] << 8) > (1u << 16)) return 0;
  return FuzzPictureReader(data, size, &CPictureLoader::LoadPackedPicture);
}
