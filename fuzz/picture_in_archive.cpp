// Fuzz target: the input as a picture entry of the picture archive that lies behind another
// entry's data, so that every reader starts at a non-zero offset of its file; read by kind
// detection, as a mask picture, and drawn.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "PictureFuzz.h"
#include "resource/PictureArchive.h"
#include "tools/lib/ArchivePacker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InstalledPlatform();
  if (fuzz::PictureTooLarge(data, size, fuzz::PictureKind::Any)) return 0;
  // The old kind keeps the given order, so "PIC" comes after the padding entry's 37 bytes.
  const std::vector<tool::PackEntry> entries = {{"PAD", std::vector<uint8_t>(37, 0x5A)},
                                                {"PIC", std::vector<uint8_t>(data, data + size)}};
  const std::vector<uint8_t> archive = tool::PackArchive(entries, tool::ArchiveKind::Old);
  const std::string folder = fuzz::Folder() + "pictures/";
  fuzz::WriteBytes(folder + "QGD", archive.data(), archive.size());
  CPictureArchive pictures;
  pictures.Open(folder, "QGD", "");
  DrawPicture(pictures.LoadPicture("PIC", true));
  DrawPicture(pictures.LoadMaskPicture("PIC"));
  return 0;
}
