// veltharn-tool list: the volumes of an archive set and their entries, as the engine finds them.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "resource/ArchiveSet.h"
#include "tools/cli/Command.h"

namespace {

// Run opens the set from a folder and a base name, then walks its volume slots in order and prints
// one block for each. A folder volume is listed from the disk, while an archive volume is listed
// from the entry table it already holds. KindName only words the heading.
const char* KindName(int32_t kind) {
  switch (kind) {
    case kArchiveOld: return "old archive";
    case kArchiveVh2: return "VH2MPX10 archive";
    default: return "folder";
  }
}

int Run(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: veltharn-tool list FOLDER BASE\n");
    return 2;
  }
  CArchiveSet set;
  set.Open(args[0] + "/", args[1], "");
  std::printf("%d volume slot(s), language suffix \"%s\"\n", set.volumeCount, CArchiveSet::LanguageSuffix(languageIndex));
  for (int i = 0; i < set.volumeCount; ++i) {
    // A slot can be empty and still count, so the printed number stays the slot's own index.
    CArchiveVolume* v = set.volumes[static_cast<size_t>(i)].get();
    if (!v) {
      std::printf("volume %d: not usable\n", i);
      continue;
    }
    std::printf("volume %d: %s (%s", i, v->RealPath().c_str(), KindName(v->kind));
    if (v->kind == kArchiveFolder) {
      std::vector<std::pair<std::string, uintmax_t>> files;
      std::error_code ec;
      for (std::filesystem::directory_iterator it(v->RealPath(), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) files.emplace_back(it->path().filename().string(), it->file_size());
      // Directory iteration has no fixed order; sorting by name makes the listing repeatable.
      std::sort(files.begin(), files.end());
      std::printf(", %zu files)\n", files.size());
      for (const auto& f : files) std::printf("  %-12s %10s %10ju\n", f.first.c_str(), "-", f.second);
    } else {
      std::printf(", %d entries)\n", v->entryCount);
      // The .12 precision stops after 12 bytes, so a name that fills its field needs no
      // terminator.
      for (const ArchiveEntry& e : v->entries)
        std::printf("  %-12.12s %10u %10u\n", e.name, e.offset, e.size);
    }
  }
  return set.volumeCount > 0 ? 0 : 1;
}

tool::CommandRegistrar reg({"list", "FOLDER BASE  the volumes and entries of an archive set", Run});

}  // namespace
