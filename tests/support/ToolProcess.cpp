// Programs of the build run as shell commands, their two output streams kept apart.
#include "support/ToolProcess.h"

#include <cstdio>
#include <sys/wait.h>

#include "support/TempFolder.h"

namespace {

// Runs a command through popen, taking its standard output from the pipe and its standard error
// from a file in a temporary folder, read once the command has ended.
std::string ReadAll(FILE* f) {
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  return text;
}

}  // namespace

ProcessResult RunProcess(const std::string& command) {
  TempFolder dir;
  const std::string errFile = dir.Path() + "stderr.txt";
  ProcessResult r;
  // The parentheses make both redirections cover the whole command, also one like "a; b".
  FILE* p = popen(("(" + command + ") </dev/null 2>" + errFile).c_str(), "r");
  if (!p) return r;
  // Read to the end before pclose, which closes the pipe.
  r.out = ReadAll(p);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (FILE* e = fopen(errFile.c_str(), "r")) {
    r.err = ReadAll(e);
    fclose(e);
  }
  return r;
}

ProcessResult RunTool(const std::string& arguments) {
  return RunProcess(std::string(VELTHARN_BINARY_DIR) + "/veltharn-tool " + arguments);
}
