// veltharn-tool pack: a folder of files into a resource archive of either kind.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/cli/Command.h"
#include "tools/lib/ArchivePacker.h"

namespace {

int Run(const std::vector<std::string>& args) {
  tool::ArchiveKind kind = tool::ArchiveKind::Vh2;
  std::vector<std::string> rest;
  for (const std::string& a : args) {
    if (a == "--old") kind = tool::ArchiveKind::Old;
    else if (a == "--vh2") kind = tool::ArchiveKind::Vh2;
    else rest.push_back(a);
  }
  if (rest.size() != 2) {
    std::fprintf(stderr, "usage: veltharn-tool pack [--old|--vh2] FOLDER ARCHIVE\n");
    return 2;
  }
  std::vector<tool::PackEntry> entries;
  std::string error;
  if (!tool::ReadFolderEntries(rest[0], &entries, &error)) {
    std::fprintf(stderr, "pack: %s\n", error.c_str());
    return 1;
  }
  if (entries.empty()) {
    std::fprintf(stderr, "pack: %s holds no files (an archive needs at least one entry)\n", rest[0].c_str());
    return 1;
  }
  if (!tool::WriteFile(rest[1], tool::PackArchive(std::move(entries), kind))) {
    std::fprintf(stderr, "pack: cannot write %s\n", rest[1].c_str());
    return 1;
  }
  return 0;
}

tool::CommandRegistrar reg({"pack", "[--old|--vh2] FOLDER ARCHIVE  pack a folder's files into an archive", Run});

}  // namespace
