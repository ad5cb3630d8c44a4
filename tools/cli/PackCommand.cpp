// veltharn-tool pack: a folder of files into a resource archive of either kind, or several
// folders into a volume set (BASE, BASE1, BASE2, ...).
#include <cstdio>
#include <string>
#include <vector>

#include "tools/cli/Command.h"
#include "tools/lib/ArchivePacker.h"

namespace {

int PackOne(const std::string& folder, const std::string& archive, tool::ArchiveKind kind) {
  std::vector<tool::PackEntry> entries;
  std::string error;
  if (!tool::ReadFolderEntries(folder, &entries, &error)) {
    std::fprintf(stderr, "pack: %s\n", error.c_str());
    return 1;
  }
  if (entries.empty()) {
    std::fprintf(stderr, "pack: %s holds no files (an archive needs at least one entry)\n", folder.c_str());
    return 1;
  }
  if (!tool::WriteFile(archive, tool::PackArchive(std::move(entries), kind))) {
    std::fprintf(stderr, "pack: cannot write %s\n", archive.c_str());
    return 1;
  }
  return 0;
}

int Run(const std::vector<std::string>& args) {
  tool::ArchiveKind kind = tool::ArchiveKind::Vh2;
  bool set = false;
  std::vector<std::string> rest;
  for (const std::string& a : args) {
    if (a == "--old") kind = tool::ArchiveKind::Old;
    else if (a == "--vh2") kind = tool::ArchiveKind::Vh2;
    else if (a == "--set") set = true;
    else rest.push_back(a);
  }
  if (set && rest.size() >= 3) {
    // Volume n of the set is BASE followed by n (none for the first), as the engine scans them.
    for (size_t i = 2; i < rest.size(); ++i) {
      const std::string name = rest[1] + (i == 2 ? std::string() : std::to_string(i - 2));
      if (const int rc = PackOne(rest[i], rest[0] + "/" + name, kind)) return rc;
    }
    return 0;
  }
  if (set || rest.size() != 2) {
    std::fprintf(stderr, "usage: veltharn-tool pack [--old|--vh2] FOLDER ARCHIVE\n"
                         "       veltharn-tool pack --set [--old|--vh2] OUTFOLDER BASE FOLDER...\n");
    return 2;
  }
  return PackOne(rest[0], rest[1], kind);
}

tool::CommandRegistrar reg({"pack", "[--old] FOLDER ARCHIVE | --set OUT BASE FOLDER...  make archives", Run});

}  // namespace
