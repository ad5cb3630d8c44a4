// posix_spawn with an argument vector; documents go to xdg-open as one argument; a thread's
// priority as its nice value.
#include "platform/Process.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts programs directly from an argument vector, with no shell between, so spaces and quotes in
// an argument arrive unchanged.
extern char** environ;

namespace plat {

bool CPosixProcess::Run(const std::vector<std::string>& argv, bool wait, int* exitCode) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  // The pointers borrow the strings of argv, which outlive the spawn call.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // Only a bare name is looked up in PATH; one with a slash is used as a path.
  const bool search = argv[0].find('/') == std::string::npos;
  const int rc = search ? posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ)
                        : posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (rc != 0) return false;
  if (wait) {
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return false;
    // A child ended by a signal has no exit status and reports -1.
    if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return true;
}

bool CPosixProcess::OpenDocument(const std::string& target) {
  return Run({"xdg-open", target}, false, nullptr);
}

bool CPosixProcess::SetThreadPriority(ThreadPriority priority) {
  // Nice values of the thread (Linux schedules each thread by its own), 0 the normal one.
  static constexpr int kNice[] = {10, 5, 0, -5, -10};
  const auto tid = static_cast<id_t>(syscall(SYS_gettid));
  return setpriority(PRIO_PROCESS, tid, kNice[static_cast<int>(priority)]) == 0;
}

}  // namespace plat
