// Fuzzes the reader of mask pictures on an entry that is the input.
#include "PictureFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzPictureReader(data, size, &CPictureLoader::LoadMaskPicture);
}
