// Fuzz target: an archive set of several volumes cut from the input: the plain volume, a
// numbered one, language volumes (".US" with language 1) and a folder volume of loose files,
// each volume's bytes led by a 2-byte length. Every entry is looked up through the set, read
// whole through the set's open entry and read again through a handle of its own.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/GameApp.h"
#include "resource/ArchiveSet.h"
#include "resource/EntryBytes.h"

namespace {
// The volumes, in the order their bytes come in the input.
constexpr const char* kVolumes[] = {"ARC", "ARC1", "ARC.US", "ARC2.US", "arc7"};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InstalledPlatform();
  languageIndex = 1;
  const std::string folder = fuzz::FreshFolder("set");
  size_t at = 0;
  for (const char* name : kVolumes) {
    if (size - at < 2) break;
    const size_t n = std::min<size_t>(data[at] | data[at + 1] << 8, size - at - 2);
    fuzz::WriteBytes(folder + name, data + at + 2, n);
    at += 2 + n;
  }
  // The rest, when there is any, as loose files of a folder volume that overrides the others.
  if (at < size) {
    const size_t half = (size - at) / 2;
    fuzz::WriteBytes(folder + "ARC3/LOOSE.BIN", data + at, half);
    fuzz::WriteBytes(folder + "ARC3/a.x", data + at + half, size - at - half);
  }
  CArchiveSet set;
  set.Open(folder, "ARC", "");
  std::vector<std::string> names = {"LOOSE.BIN", "LOOSE", "A", "a.x", "MISSING", "..\\ARC"};
  for (const auto& volume : set.volumes) {
    if (!volume) continue;
    for (size_t i = 0; i < std::min<size_t>(volume->entries.size(), 16); ++i)
      names.emplace_back(volume->entries[i].name, strnlen(volume->entries[i].name, 12));
  }
  std::vector<uint8_t> bytes;
  for (const std::string& name : names) {
    if (name.empty()) continue;
    if (CArchiveFile* file = set.OpenEntry(name, true)) ReadWholeEntry(*file, bytes, 1u << 20);
    set.CloseEntry();
    if (auto handle = set.OpenEntryHandle(name)) {
      ReadWholeEntry(*handle, bytes, 1u << 20);
      (void)set.GetFoundEntrySize();
    }
  }
  return 0;
}
