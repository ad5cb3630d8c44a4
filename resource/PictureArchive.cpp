// Loading pictures by name from the picture archive.
#include "resource/PictureArchive.h"

CPictureArchive::~CPictureArchive() = default;

std::unique_ptr<CSurface> CPictureArchive::LoadPicture(const std::string& name, bool silent) {
  CArchiveFile* file = OpenEntry(name, silent);
  if (!file) return nullptr;
  const int64_t start = file->Position();
  // The packed kind has no magic: it is tried once the tagged reader has refused the entry.
  std::unique_ptr<CSurface> surface = LoadTaggedPicture(*file);
  if (!surface) {
    file->SeekTo(start);
    surface = LoadPackedPicture(*file);
  }
  if (!surface) {
    file->SeekTo(start);
    surface = LoadWrappedPng(*file);
  }
  CloseEntry();
  return surface;
}

std::unique_ptr<CSurface> CPictureArchive::LoadMaskPicture(const std::string& name) {
  CArchiveFile* file = OpenEntry(name, false);
  if (!file) return nullptr;
  std::unique_ptr<CSurface> surface = CPictureLoader::LoadMaskPicture(*file);
  CloseEntry();
  return surface;
}
