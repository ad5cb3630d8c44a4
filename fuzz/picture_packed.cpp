// Fuzzes the reader of packed pictures on an entry that is the input.
#include "FuzzSupport.h"
#include "PictureFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (fuzz::PictureTooLarge(data, size, fuzz::PictureKind::Packed)) return 0;
  return FuzzPictureReader(data, size, &CPictureLoader::LoadPackedPicture);
}
