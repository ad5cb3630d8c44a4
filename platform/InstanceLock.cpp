// flock-based single-instance lock; the holder's pid in the file receives SIGUSR1 as a raise request.
#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <string>

namespace plat {
namespace {
std::atomic<bool> g_raiseRequested{false};
void OnRaiseSignal(int) { g_raiseRequested.store(true); }
}  // namespace

CInstanceLock::CInstanceLock(std::string folder) : folder_(std::move(folder)) {
  if (folder_.empty()) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    folder_ = (runtime && *runtime) ? runtime : "/tmp";
  }
  if (folder_.back() != '/') folder_ += '/';
}

CInstanceLock::~CInstanceLock() { Release(); }

std::string CInstanceLock::LockFileName(const std::string& title) {
  std::string name = "veltharn-";
  for (unsigned char c : title) name += (std::isalnum(c) || c == '-' || c == '_') ? static_cast<char>(c) : '_';
  return name + ".lock";
}

bool CInstanceLock::Acquire(const std::string& title, bool bringForward) {
  Release();
  path_ = folder_ + LockFileName(title);
  const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;  // no lock can be had: let the game run rather than refuse it
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    fd_ = fd;
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd_, 0) == 0) {
      ssize_t ignored = ::pwrite(fd_, pid.data(), pid.size(), 0);
      (void)ignored;
    }
    return true;
  }
  if (bringForward) {
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n > 0) {
      const long pid = std::strtol(buf, nullptr, 10);
      if (pid > 0 && pid != ::getpid()) ::kill(static_cast<pid_t>(pid), SIGUSR1);
    }
  }
  ::close(fd);
  return false;
}

void CInstanceLock::Release() {
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
  }
}

void CInstanceLock::InstallRaiseHandler() {
  struct sigaction sa {};
  sa.sa_handler = OnRaiseSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGUSR1, &sa, nullptr);
}

bool CInstanceLock::TakeRaiseRequest() { return g_raiseRequested.exchange(false); }

}  // namespace plat
