// Record files on a POSIX descriptor: pread/pwrite, fsync, and an flock held while open.
#include "platform/RecordFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace plat {
namespace {

// Owns the descriptor from construction until the destructor closes it.
class PosixRecordFile : public IRecordFile {
 public:
  explicit PosixRecordFile(int fd) : fd_(fd) {}
  ~PosixRecordFile() override {
    // Closing the descriptor also drops its lock.
    ::close(fd_);
  }
  // A copy would close the same descriptor a second time.
  PosixRecordFile(const PosixRecordFile&) = delete;
  PosixRecordFile& operator=(const PosixRecordFile&) = delete;

  int64_t Length() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
  }

  int64_t ReadAt(uint64_t offset, void* out, size_t n) override {
    auto* p = static_cast<uint8_t*>(out);
    size_t done = 0;
    while (done < n) {
      // pread takes its own offset and may return fewer bytes than asked for, so the loop
      // continues from what has arrived.
      const ssize_t r = ::pread(fd_, p + done, n - done, static_cast<off_t>(offset + done));
      if (r < 0 && errno == EINTR) continue;
      // An error gives -1 even when earlier passes have already filled part of the buffer.
      if (r < 0) return -1;
      if (r == 0) break;  // the end of the file
      done += static_cast<size_t>(r);
    }
    return static_cast<int64_t>(done);
  }

  // On false, a first part of the data may already be in the file.
  bool WriteAt(uint64_t offset, const void* in, size_t n) override {
    const auto* p = static_cast<const uint8_t*>(in);
    size_t done = 0;
    while (done < n) {
      const ssize_t r = ::pwrite(fd_, p + done, n - done, static_cast<off_t>(offset + done));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;  // a full disk shows as a short write, then ENOSPC
      done += static_cast<size_t>(r);
    }
    return true;
  }

  bool Sync() override {
    int r;
    do r = ::fsync(fd_);
    while (r != 0 && errno == EINTR);
    return r == 0;
  }

  bool Truncate(uint64_t length) override { return ::ftruncate(fd_, static_cast<off_t>(length)) == 0; }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<IRecordFile> OpenRecordFile(const std::string& path, RecordFileMode mode) {
  const bool exclusive = mode == RecordFileMode::Exclusive;
  // O_CLOEXEC keeps the descriptor out of started programs. An inherited copy would hold the flock
  // even after this process had closed its own.
  const int flags = exclusive ? (O_RDWR | O_CREAT | O_CLOEXEC) : (O_RDONLY | O_CLOEXEC);
  int fd;
  do fd = ::open(path.c_str(), flags, 0644);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  struct stat st {};
  // Opening a directory for reading succeeds, so the file type has to be checked separately.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  // LOCK_NB makes a held lock fail at once instead of blocking. An flock is advisory: ReadOnly
  // opens do not ask for it and work beside an Exclusive holder.
  if (exclusive && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<PosixRecordFile>(fd);
}

}  // namespace plat
