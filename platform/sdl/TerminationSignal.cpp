// The termination signals: an atomic request and a pipe the handler writes, which wakes the
// watcher of a message box that is up.
#include "platform/sdl/TerminationSignal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

namespace plat::sdl {
namespace {

std::atomic<bool> g_requested{false};
int g_pipe[2] = {-1, -1};  // written by the handler, read by a box's watcher

void OnTerminateSignal(int) {
  const int saved = errno;
  g_requested.store(true);
  if (g_pipe[1] >= 0) {
    const char byte = 1;
    const ssize_t written = write(g_pipe[1], &byte, 1);  // a full pipe already says it
    (void)written;
  }
  errno = saved;
}

// The processes whose parent is this one, from /proc.
std::set<pid_t> ChildProcesses() {
  std::set<pid_t> children;
  const pid_t self = getpid();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // "pid (command) state ppid ...": the command may hold spaces and parentheses.
    const size_t close = line.rfind(')');
    if (close == std::string::npos || close + 4 > line.size()) continue;
    const char* fields = line.c_str() + close + 2;
    while (*fields && *fields != ' ') ++fields;  // the state
    if (std::atol(fields) == self) children.insert(static_cast<pid_t>(std::atol(name.c_str())));
  }
  return children;
}

}  // namespace

struct CTerminationSignal::BoxGuard::Watch {
  std::set<pid_t> before;  // the children that were there before the box
  int done[2] = {-1, -1};  // written when the box has returned
  std::thread thread;

  void Run() {
    for (;;) {
      pollfd fds[2] = {{done[0], POLLIN, 0}, {g_pipe[0], POLLIN, 0}};
      // After a request the box's process may not exist yet: look again shortly.
      const int n = poll(fds, 2, g_requested.load() ? 50 : -1);
      if (n > 0 && (fds[0].revents & POLLIN)) return;
      if (n > 0 && (fds[1].revents & POLLIN)) {
        char bytes[16];
        while (read(g_pipe[0], bytes, sizeof bytes) > 0) {
        }
      }
      if (!g_requested.load()) continue;
      // SIGKILL: a box drawn by a fork of this program has its handlers, which would only note
      // a SIGTERM; the fork holds nothing that needs its end.
      for (pid_t child : ChildProcesses())
        if (!before.count(child)) kill(child, SIGKILL);
    }
  }
};

void CTerminationSignal::Install() {
  if (g_pipe[0] < 0 && pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_pipe[0] = g_pipe[1] = -1;
  struct sigaction sa {};
  sa.sa_handler = OnTerminateSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

bool CTerminationSignal::Requested() { return g_requested.load(); }

bool CTerminationSignal::TakeRequest() { return g_requested.exchange(false); }

CTerminationSignal::BoxGuard::BoxGuard() {
  if (g_pipe[0] < 0) return;
  watch_ = new Watch;
  watch_->before = ChildProcesses();
  if (pipe2(watch_->done, O_CLOEXEC) != 0) {
    delete watch_;
    watch_ = nullptr;
    return;
  }
  watch_->thread = std::thread([w = watch_] { w->Run(); });
}

CTerminationSignal::BoxGuard::~BoxGuard() {
  if (!watch_) return;
  const char byte = 1;
  const ssize_t written = write(watch_->done[1], &byte, 1);
  (void)written;
  watch_->thread.join();
  close(watch_->done[0]);
  close(watch_->done[1]);
  delete watch_;
}

}  // namespace plat::sdl
