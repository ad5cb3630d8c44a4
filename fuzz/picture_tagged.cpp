// Fuzzes the reader of tagged pictures ("256G" and "FULL") on an entry that is the input.
#include "FuzzSupport.h"
#include "PictureFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (fuzz::PictureTooLarge(data, size, fuzz::PictureKind::Tagged)) return 0;
  return FuzzPictureReader(data, size, &CPictureLoader::LoadTaggedPicture);
}
