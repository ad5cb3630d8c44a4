// Picture readers. Each one reads the entry into memory within the entry's bounds and decodes
// from there, so no decoder can read past its input or write past its output. One file per
// picture kind: Picture256G.cpp, PictureFullColour.cpp, PicturePacked.cpp, PicturePng.cpp;
// animation files in AnimationFile.cpp. Here: the tag and the tagged pictures.
#include "resource/PictureLoader.h"

#include <cstring>

#include "resource/PictureReading.h"

CPictureLoader::~CPictureLoader() = default;

int ReadPictureTag(CArchiveFile& file) {
  uint8_t tag[4];
  if (!ReadExact(file, tag, 4)) return kTagOther;
  for (uint8_t& b : tag) b = static_cast<uint8_t>(~b);
  if (std::memcmp(tag, "256G", 4) == 0) return kTag256G;
  if (std::memcmp(tag, "FULL", 4) == 0) return kTagFull;
  return kTagOther;
}

std::unique_ptr<CSurface> CPictureLoader::LoadTaggedPicture(CArchiveFile& file) {
  switch (ReadPictureTag(file)) {
    case kTag256G: {
      std::unique_ptr<CSurface> eight = Load256GPicture(file);
      if (!eight) return nullptr;
      auto surface = std::make_unique<CSurface>();
      // The copy below writes every pixel and every mask bit.
      if (!surface->Create32(eight->Width(), eight->Height(), 0, false)) return nullptr;
      plat::Point p{0, 0};
      plat::Rect r{0, 0, eight->Width(), eight->Height()};
      surface->Blt(p, eight.get(), r);
      return surface;
    }
    case kTagFull: return LoadFullColourPicture(file);
    default: return nullptr;
  }
}
