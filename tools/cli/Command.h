// Subcommands of veltharn-tool register themselves here, one file each.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace tool {

using CommandFn = int (*)(const std::vector<std::string>& args);
using HelpFn = void (*)(std::FILE* to);

struct CommandInfo {
  const char* name;
  const char* usage;  // one line: arguments and what it does
  CommandFn run;
  // What `veltharn-tool NAME --help` prints after the usage line; null when the line says all.
  HelpFn help = nullptr;
};

// Adds a subcommand; used through a static CommandRegistrar in the command's own file.
void RegisterCommand(const CommandInfo& info);
const std::vector<CommandInfo>& Commands();

struct CommandRegistrar {
  explicit CommandRegistrar(const CommandInfo& info) { RegisterCommand(info); }
};

}  // namespace tool
