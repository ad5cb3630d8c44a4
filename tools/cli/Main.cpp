// veltharn-tool: makes and checks game data (archives, pictures, scenarios, sounds).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/cli/Command.h"

namespace tool {

// Picks a command by the first argument and passes it the rest; the command's return value becomes
// the exit code. Commands are kept in one shared list, held inside a function so that it exists at
// first use, even when a static object in another source file registers before main starts. Help
// requests are answered here, before the command runs.
static std::vector<CommandInfo>& Registry() {
  static std::vector<CommandInfo> commands;
  return commands;
}

void RegisterCommand(const CommandInfo& info) { Registry().push_back(info); }
const std::vector<CommandInfo>& Commands() { return Registry(); }

}  // namespace tool

namespace {

// The command list: `help` prints it on standard output, a wrong call on standard error.
void Usage(std::FILE* to) {
  // Sorts a copy: the registry stays in registration order, which across source files is not fixed
  // by the language.
  std::vector<tool::CommandInfo> commands = tool::Commands();
  std::sort(commands.begin(), commands.end(),
            [](const tool::CommandInfo& a, const tool::CommandInfo& b) { return std::strcmp(a.name, b.name) < 0; });
  int width = 0;
  for (const tool::CommandInfo& c : commands) width = std::max(width, static_cast<int>(std::strlen(c.name)));
  std::fprintf(to, "usage: veltharn-tool <command> [arguments]\n"
                   "       veltharn-tool <command> --help    what one command does\n\ncommands:\n");
  // Pads names to the longest: with only pack and run, width is 4 and run gets one extra space.
  for (const tool::CommandInfo& c : commands) std::fprintf(to, "  %-*s  %s\n", width, c.name, c.usage);
}

void PrintCommandHelp(const tool::CommandInfo& c) {
  if (c.help) c.help(stdout);
  else std::printf("usage: veltharn-tool %s %s\n", c.name, c.usage);
}

// The result points into the registry's vector, so a later registration may invalidate it.
const tool::CommandInfo* FindCommand(const char* name) {
  for (const tool::CommandInfo& c : tool::Commands())
    if (std::strcmp(c.name, name) == 0) return &c;
  return nullptr;
}

bool AsksForHelp(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    Usage(stderr);
    return 2;
  }
  if (std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    Usage(stdout);
    return 0;
  }
  const tool::CommandInfo* command = FindCommand(argv[1]);
  if (!command) {
    std::fprintf(stderr, "veltharn-tool: unknown command '%s'\n", argv[1]);
    Usage(stderr);
    return 2;
  }
  std::vector<std::string> args(argv + 2, argv + argc);
  // Matches at any position: `pack a b --help` prints help and packs nothing.
  if (AsksForHelp(args)) {
    PrintCommandHelp(*command);
    return 0;
  }
  return command->run(args);
}
