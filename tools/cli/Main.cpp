// veltharn-tool: makes and checks game data (archives, pictures, scenarios, sounds).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/cli/Command.h"

namespace tool {

// Keeps the list of commands and hands the command line to the one whose name matches. The list is
// a local static, built on the first call, so a static object in another source file can register
// before main starts.
static std::vector<CommandInfo>& Registry() {
  static std::vector<CommandInfo> commands;
  return commands;
}

void RegisterCommand(const CommandInfo& info) { Registry().push_back(info); }
const std::vector<CommandInfo>& Commands() { return Registry(); }

}  // namespace tool

static void Usage() {
  std::fprintf(stderr, "usage: veltharn-tool <command> [arguments]\n\ncommands:\n");
  for (const tool::CommandInfo& c : tool::Commands()) std::fprintf(stderr, "  %-10s %s\n", c.name, c.usage);
}

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0) {
    Usage();
    // Asking for help succeeds; giving no command is bad use.
    return argc < 2 ? 2 : 0;
  }
  std::vector<std::string> args(argv + 2, argv + argc);
  // The first match wins, and its result becomes the exit code.
  for (const tool::CommandInfo& c : tool::Commands())
    if (std::strcmp(c.name, argv[1]) == 0) return c.run(args);
  std::fprintf(stderr, "veltharn-tool: unknown command '%s'\n", argv[1]);
  Usage();
  return 2;
}
