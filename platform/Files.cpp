// Files and folders over the C++ runtime's file system and the C streams; record files on a
// POSIX descriptor (pread/pwrite, fsync, and an flock held while open).
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <system_error>

namespace plat {
namespace fs = std::filesystem;

// Failures come back as return values here: the path functions pass an error_code to the file
// system library, so its errors turn into false, none or a shorter list. CFile wraps a C stream
// with a single moving position, which its Read, Write and Seek share. Record files have no such
// position: each call names its offset, and OpenRecordFile hands out the object only once the
// descriptor is checked and, for Exclusive, locked. Both kinds own their handle and close it in
// the destructor.
bool IsFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::optional<uint64_t> FileSize(const std::string& path) {
  std::error_code ec;
  const uintmax_t size = fs::file_size(path, ec);
  if (ec) return std::nullopt;
  return static_cast<uint64_t>(size);
}

std::optional<int64_t> LastWriteTime(const std::string& path) {
  std::error_code ec;
  // Folders have a write time too, so they are turned away first.
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  const fs::file_time_type t = fs::last_write_time(path, ec);
  if (ec) return std::nullopt;
  return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count());
}

bool CreateFolder(const std::string& path) {
  std::error_code ec;
  if (fs::create_directory(path, ec)) return true;
  // create_directory also returns false when the folder was already there; this tells that case
  // from a real failure or a file of the same name.
  return fs::is_directory(path, ec);
}

bool RenameFile(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  return !ec;
}

bool RemoveFile(const std::string& path) {
  std::error_code ec;
  return fs::remove(path, ec);
}

std::vector<FolderEntry> ListFolder(const std::string& path) {
  std::vector<FolderEntry> entries;
  std::error_code ec;
  // An error part way ends the loop, and the entries gathered so far are returned.
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    // A separate error code: an entry that cannot be examined, such as a dangling link, is listed
    // with isFile false and does not end the listing.
    std::error_code fe;
    entries.push_back(FolderEntry{it->path().filename().string(), it->is_regular_file(fe)});
  }
  return entries;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  // A relative HOME counts as none, since its meaning would change with the current folder.
  if (!home || home[0] != '/') return "";
  std::string folder = home;
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::unique_ptr<CFile> CFile::Open(const std::string& path, Mode mode) {
  // "r+b" fails when the file is absent; "w+b" creates it or empties what is there.
  const char* how = mode == Mode::Read ? "rb" : mode == Mode::Update ? "r+b" : "w+b";
  std::FILE* f = std::fopen(path.c_str(), how);
  if (!f) return nullptr;
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<CFile>(new CFile(f));
}

CFile::~CFile() { std::fclose(file_); }

size_t CFile::Read(void* buffer, size_t count) {
  if (count == 0) return 0;
  const size_t got = std::fread(buffer, 1, count, file_);
  // A short read leaves the stream at its end: later reads and writes start afresh.
  if (got < count) std::clearerr(file_);
  return got;
}

size_t CFile::Write(const void* data, size_t count) {
  if (count == 0) return 0;
  const size_t put = std::fwrite(data, 1, count, file_);
  if (put < count) std::clearerr(file_);
  return put;
}

bool CFile::Seek(int64_t distance) {
  const int64_t here = Position();
  // From position 10, a distance of -10 reaches the start and -11 is refused. Moves past the end
  // are not refused here.
  if (here < 0 || (distance < 0 && -distance > here)) return false;
  return ::fseeko(file_, static_cast<off_t>(distance), SEEK_CUR) == 0;
}

bool CFile::SeekTo(int64_t position) {
  if (position < 0) return false;
  return ::fseeko(file_, static_cast<off_t>(position), SEEK_SET) == 0;
}

int64_t CFile::Position() { return static_cast<int64_t>(::ftello(file_)); }

int64_t CFile::Length() {
  // The length is found by going to the end, so the old position is remembered and restored; if it
  // cannot be restored the answer is -1.
  const off_t here = ::ftello(file_);
  if (here < 0 || ::fseeko(file_, 0, SEEK_END) != 0) return -1;
  const off_t end = ::ftello(file_);
  if (::fseeko(file_, here, SEEK_SET) != 0) return -1;
  return static_cast<int64_t>(end);
}

bool CFile::Flush() { return std::fflush(file_) == 0; }

// --- record files ------------------------------------------------------------------------

namespace {

class PosixRecordFile : public IRecordFile {
 public:
  explicit PosixRecordFile(int fd) : fd_(fd) {}
  ~PosixRecordFile() override {
    // Closing the descriptor also drops its lock.
    ::close(fd_);
  }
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
      // pread may return less than asked, so the loop goes on from `done`. It leaves the
      // descriptor's own offset alone, so no call depends on where an earlier one ended.
      const ssize_t r = ::pread(fd_, p + done, n - done, static_cast<off_t>(offset + done));
      // A signal arrived before any byte was read; the same piece is asked for again.
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return -1;
      if (r == 0) break;  // the end of the file
      done += static_cast<size_t>(r);
    }
    return static_cast<int64_t>(done);
  }

  bool WriteAt(uint64_t offset, const void* in, size_t n) override {
    const auto* p = static_cast<const uint8_t*>(in);
    size_t done = 0;
    while (done < n) {
      const ssize_t r = ::pwrite(fd_, p + done, n - done, static_cast<off_t>(offset + done));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;  // a full disk shows as a short write, then ENOSPC
      // A short write is not yet a failure: the rest is tried, and only that next call shows
      // whether it can go on. Bytes already written stay in the file when the result is false.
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
  // O_CLOEXEC keeps the descriptor out of programs started by exec, where an inherited copy would
  // hold the lock after this one is closed.
  const int flags = exclusive ? (O_RDWR | O_CREAT | O_CLOEXEC) : (O_RDONLY | O_CLOEXEC);
  int fd;
  do fd = ::open(path.c_str(), flags, 0644);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  struct stat st {};
  // A folder can be opened with O_RDONLY, so the open alone does not prove that this is a regular
  // file.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  // LOCK_NB makes a held lock fail at once where the call would otherwise wait. The lock belongs
  // to this opening of the file, so a second Exclusive open is refused even within the same
  // process. It is advisory: ReadOnly opens do not ask for it and succeed meanwhile.
  if (exclusive && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<PosixRecordFile>(fd);
}

}  // namespace plat
