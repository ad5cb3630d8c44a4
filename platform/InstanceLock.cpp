// flock-based single-instance lock; the holder's pid in the file receives SIGUSR1 as a raise request.
#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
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
  // Letters, digits and '-' stand for themselves and every other byte becomes "_XX" (its
  // hexadecimal value), so that two titles never share a name and no title reaches outside
  // the folder.
  static constexpr char kHex[] = "0123456789ABCDEF";
  // A name must fit in a file name (255 bytes): a long title keeps the escape of its first bytes
  // and adds a 64-bit FNV-1a hash of the whole title after a '.', which no escape contains.
  constexpr size_t kLongestEscape = 200;
  constexpr size_t kKeptOfLongEscape = 120;
  std::string escaped;
  size_t kept = 0;  // the escape of whole bytes that fits in kKeptOfLongEscape
  for (unsigned char c : title) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
    if (plain) {
      escaped += static_cast<char>(c);
    } else {
      escaped += '_';
      escaped += kHex[c >> 4];
      escaped += kHex[c & 15];
    }
    if (escaped.size() <= kKeptOfLongEscape) kept = escaped.size();
  }
  if (escaped.size() > kLongestEscape) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (unsigned char c : title) hash = (hash ^ c) * 0x100000001B3ull;
    escaped.resize(kept);
    escaped += '.';
    for (int shift = 60; shift >= 0; shift -= 4) escaped += kHex[(hash >> shift) & 15];
  }
  return "veltharn-" + escaped + ".lock";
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
