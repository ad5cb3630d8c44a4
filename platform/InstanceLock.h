// One running instance per game title: a locked file in the runtime folder. A second start
// finds the lock taken and asks the holder to bring its window forward.
#pragma once
#include <string>

namespace plat {

class CInstanceLock {
 public:
  // `folder`: where lock files live; empty means $XDG_RUNTIME_DIR, else /tmp.
  explicit CInstanceLock(std::string folder = std::string());
  ~CInstanceLock();
  CInstanceLock(const CInstanceLock&) = delete;
  CInstanceLock& operator=(const CInstanceLock&) = delete;

  // Takes the lock named after `title`. False when another process holds it; then, when
  // `bringForward`, that process is asked to raise its window.
  bool Acquire(const std::string& title, bool bringForward);
  void Release();
  bool Held() const { return fd_ >= 0; }

  // The lock file's name for a title, different for every title: letters, digits and '-' are
  // kept, every other byte becomes "_XX" (hexadecimal), so a title cannot reach outside the
  // folder; a title too long for a file name keeps its start and adds a hash of the whole.
  static std::string LockFileName(const std::string& title);

  // Installs the handler that turns a raise request of a second instance into a
  // RaiseRequest event (polled through TakeRaiseRequest).
  static void InstallRaiseHandler();
  static bool TakeRaiseRequest();

 private:
  std::string folder_;
  std::string path_;
  int fd_ = -1;
};

}  // namespace plat
