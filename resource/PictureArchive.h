// The picture archive: a resource archive joined with the picture readers. A load by name
// tries the tagged, the packed and the wrapped PNG reader on the entry, in that order.
#pragma once
#include <memory>
#include <string>

#include "resource/ArchiveSet.h"
#include "resource/PictureLoader.h"
#include "resource/Surface.h"

class CPictureArchive : public CArchiveSet, public CPictureLoader {
 public:
  CPictureArchive() = default;
  ~CPictureArchive() override;

  // A new 32-bit surface, or null; unless silent a missing entry shows "Fail to open %s".
  std::unique_ptr<CSurface> LoadPicture(const std::string& name, bool silent);
  // A "256G" picture as the 8-bit surface it is (its pixel values are data), or null.
  std::unique_ptr<CSurface> LoadMaskPicture(const std::string& name);
  using CPictureLoader::LoadMaskPicture;
};
