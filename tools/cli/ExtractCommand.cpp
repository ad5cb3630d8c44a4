// veltharn-tool extract: one entry of an archive set, found as the engine's lookup finds it.
#include <cstdio>
#include <string>
#include <vector>

#include "resource/ArchiveSet.h"
#include "resource/EntryBytes.h"
#include "tools/cli/Command.h"
#include "tools/lib/ArchivePacker.h"

namespace {

// Opens an archive set, looks up one entry by name, reads it whole and writes its bytes unchanged
// to a file. The exit code is 2 for a wrong number of arguments and 1 when finding, reading or
// writing fails.
int Run(const std::vector<std::string>& args) {
  if (args.size() != 4) {
    std::fprintf(stderr, "usage: veltharn-tool extract FOLDER BASE NAME OUT\n");
    return 2;
  }
  CArchiveSet set;
  set.Open(args[0] + "/", args[1], "");
  CArchiveFile* entry = set.OpenEntry(args[2], true);
  if (!entry) {
    std::fprintf(stderr, "extract: no entry %s in %s\n", args[2].c_str(), args[1].c_str());
    return 1;
  }
  std::vector<uint8_t> bytes;
  const bool read = ReadWholeEntry(*entry, bytes);
  // The entry is closed before read is tested, so it is released on failure too; the bytes live in
  // their own vector.
  set.CloseEntry();
  if (!read) {
    std::fprintf(stderr, "extract: cannot read %s\n", args[2].c_str());
    return 1;
  }
  if (!tool::WriteFile(args[3], bytes)) {
    std::fprintf(stderr, "extract: cannot write %s\n", args[3].c_str());
    return 1;
  }
  std::printf("%s: %zu bytes\n", args[2].c_str(), bytes.size());
  return 0;
}

tool::CommandRegistrar reg({"extract", "FOLDER BASE NAME OUT  write one entry to a file", Run});

}  // namespace
