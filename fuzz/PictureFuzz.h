// The body shared by the picture fuzz targets: read the input as one archive entry with one of
// the picture readers, then use what came out.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "resource/PictureLoader.h"

// Drawing a 32-bit result touches every plane, so a surface smaller than it claims is caught.
inline void DrawPicture(const std::unique_ptr<CSurface>& surface) {
  if (!surface || surface->bitDepth != 32) return;
  CSurface target;
  if (!target.Create32(64, 64, 0)) return;
  plat::Point p{-3, -3};
  plat::Rect r{0, 0, surface->Width(), surface->Height()};
  target.BltTransparent(p, surface.get(), r);
}

using PictureReader = std::unique_ptr<CSurface> (CPictureLoader::*)(CArchiveFile&);

inline int FuzzPictureReader(const uint8_t* data, size_t size, PictureReader read) {
  CPictureLoader loader;
  auto file = CArchiveFile::FromMemory(data, size);
  DrawPicture((loader.*read)(*file));
  return 0;
}
