// Runs a program of the build (veltharn-tool, veltharn) as a shell command, as authors and
// players run it, and gives back what it printed and its exit status.
#pragma once
#include <string>

struct ProcessResult {
  std::string out;  // standard output
  std::string err;  // standard error
  int code = -1;    // the exit status; -1 when it did not exit by itself (a signal)
};

// Runs `command` through the shell, with standard input from /dev/null.
ProcessResult RunProcess(const std::string& command);
// Runs veltharn-tool of this build with `arguments`.
ProcessResult RunTool(const std::string& arguments);
