// Fuzzes the reader of wrapped PNG pictures on an entry that is the input.
#include <cstddef>
#include <cstdint>

#include "resource/PictureLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CPictureLoader loader;
  auto file = CArchiveFile::FromMemory(data, size);
  std::unique_ptr<CSurface> surface = loader.LoadWrappedPng(*file);
  if (surface && surface->bitDepth == 32) {
    // Use what came out: every plane must be as large as the surface says.
    CSurface target;
    if (target.Create32(64, 64, 0)) {
      plat::Point p{-3, -3};
      plat::Rect r{0, 0, surface->Width(), surface->Height()};
      target.BltTransparent(p, surface.get(), r);
    }
  }
  return 0;
}
