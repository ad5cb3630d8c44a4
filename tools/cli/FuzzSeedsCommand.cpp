// veltharn-tool fuzz-seeds: writes the seed corpus of one fuzz target, made by tools/.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/cli/Command.h"
#include "tools/lib/ResourceSeeds.h"

namespace {

// Each makers' function writes the seeds of the targets it knows and returns false for others.
using SeedMaker = bool (*)(const std::string& target, const std::string& dir);
constexpr SeedMaker kSeedMakers[] = {tool::WriteResourceSeeds};

int Run(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: veltharn-tool fuzz-seeds TARGET DIR\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(args[1], ec);
  for (SeedMaker make : kSeedMakers)
    if (make(args[0], args[1])) return 0;
  std::fprintf(stderr, "fuzz-seeds: no seeds for target '%s'\n", args[0].c_str());
  return 1;
}

tool::CommandRegistrar reg({"fuzz-seeds", "TARGET DIR  write a fuzz target's seed corpus", Run});

}  // namespace
