// Fuzzes the archive directory readers of both kinds and the lookups over what they read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "resource/ArchiveVolume.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteBytes(fuzz::Folder() + "ARC", data, size);
  CArchiveVolume volume;
  if (!volume.Open(fuzz::Folder(), "ARC", "")) return 0;
  // Every entry by its own name and by its stem, then names that are not there.
  const size_t n = std::min<size_t>(volume.entries.size(), 64);
  for (size_t i = 0; i < n; ++i) {
    const std::string name(volume.entries[i].name, strnlen(volume.entries[i].name, 12));
    for (const std::string& request : {name, name.substr(0, name.find('.'))}) {
      if (request.empty()) continue;
      if (CArchiveFile* f = volume.OpenEntry(request)) {
        uint8_t buffer[256];
        while (f->Read(buffer, sizeof(buffer)) == sizeof(buffer)) {
        }
      }
      volume.OpenEntryHandle(request);
    }
  }
  volume.Find("ZZZZ", nullptr);
  volume.Find("..\\X", nullptr);
  volume.CloseEntry();
  return 0;
}
