// Files and folders over the C++ runtime's file system and the C streams.
#include "platform/Files.h"

#include <filesystem>
#include <system_error>

namespace plat {
namespace fs = std::filesystem;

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

std::vector<FolderEntry> ListFolder(const std::string& path) {
  std::vector<FolderEntry> entries;
  std::error_code ec;
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fe;
    entries.push_back(FolderEntry{it->path().filename().string(), it->is_regular_file(fe)});
  }
  return entries;
}

std::unique_ptr<CFile> CFile::Open(const std::string& path, Mode mode) {
  const char* how = mode == Mode::Read ? "rb" : mode == Mode::Update ? "r+b" : "w+b";
  std::FILE* f = std::fopen(path.c_str(), how);
  if (!f) return nullptr;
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
  if (here < 0 || (distance < 0 && -distance > here)) return false;
  return ::fseeko(file_, static_cast<off_t>(distance), SEEK_CUR) == 0;
}

bool CFile::SeekTo(int64_t position) {
  if (position < 0) return false;
  return ::fseeko(file_, static_cast<off_t>(position), SEEK_SET) == 0;
}

int64_t CFile::Position() { return static_cast<int64_t>(::ftello(file_)); }

int64_t CFile::Length() {
  const off_t here = ::ftello(file_);
  if (here < 0 || ::fseeko(file_, 0, SEEK_END) != 0) return -1;
  const off_t end = ::ftello(file_);
  if (::fseeko(file_, here, SEEK_SET) != 0) return -1;
  return static_cast<int64_t>(end);
}

bool CFile::Flush() { return std::fflush(file_) == 0; }

}  // namespace plat
