// The file system as the system sees it: what a path names, a folder's names, and files opened
// for binary reading and writing. Paths are real paths; game names are resolved first
// (platform/GameFiles.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

// What a path names; links are followed.
bool IsFile(const std::string& path);
bool IsFolder(const std::string& path);
// The size of a file in bytes; none when the path names no file.
std::optional<uint64_t> FileSize(const std::string& path);

struct FolderEntry {
  std::string name;     // the name in the folder, without the folder
  bool isFile = false;  // a file (after links), not a folder or anything else
};
// The last time the file was written, in nanoseconds of the file system's clock (only for
// comparing files); none when the path names no file.
std::optional<int64_t> LastWriteTime(const std::string& path);
// Creates one folder; true when it was made or exists already.
bool CreateFolder(const std::string& path);
// Renames a file, replacing a file of the new name; false when it cannot.
bool RenameFile(const std::string& from, const std::string& to);
// Removes a file; false when there was none or it cannot be removed.
bool RemoveFile(const std::string& path);

// The entries of a folder in the order the system lists them; empty when it cannot be read.
std::vector<FolderEntry> ListFolder(const std::string& path);

// The user's home folder, ending with "/"; "" when there is none.
std::string HomeFolder();

// A file opened for binary access; closed when the object goes. Positions count in bytes from
// the file's start.
class CFile {
 public:
  enum class Mode {
    Read,    // an existing file, for reading
    Update,  // an existing file, for reading and writing
    Create,  // a new or emptied file, for reading and writing
  };
  // Null when the file cannot be opened in that mode.
  static std::unique_ptr<CFile> Open(const std::string& path, Mode mode);
  ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // Up to `count` bytes from the position; fewer at the end of the file or on an error.
  size_t Read(void* buffer, size_t count);
  // The bytes written from the position (all of them unless an error stops it).
  size_t Write(const void* data, size_t count);
  // Moves the position by a signed distance, or to a position; false (position unchanged) when
  // the move is refused, as one before the start is.
  bool Seek(int64_t distance);
  bool SeekTo(int64_t position);
  // The position, or -1 when it cannot be told.
  int64_t Position();
  // The file's length in bytes, or -1 when it cannot be told; the position stays.
  int64_t Length();
  // Hands what was written to the system.
  bool Flush();

 private:
  explicit CFile(std::FILE* file) : file_(file) {}
  std::FILE* file_;
};

// Files of records rewritten in place (the save file): positioned reads and writes, the
// length, flushing to the disk, and one holder at a time.
class IRecordFile {
 public:
  virtual ~IRecordFile() = default;
  // Bytes in the file; -1 when it cannot be asked.
  virtual int64_t Length() = 0;
  // Reads up to n bytes at `offset`: the count read (fewer at the end of the file), -1 on an
  // error.
  virtual int64_t ReadAt(uint64_t offset, void* out, size_t n) = 0;
  // Writes all n bytes at `offset`, the file growing as needed (a gap before them reads as
  // zeros); false when not all of them could be written.
  virtual bool WriteAt(uint64_t offset, const void* in, size_t n) = 0;
  // Everything written so far reaches the disk; false when it may not have.
  virtual bool Sync() = 0;
  // Cuts the file to `length` bytes.
  virtual bool Truncate(uint64_t length) = 0;
};

enum class RecordFileMode {
  // Read and write, created when absent, locked against every other holder while open.
  Exclusive,
  // Reading only, without a lock; writes fail.
  ReadOnly,
};

// Opens `path`; null when it cannot be opened or (Exclusive) another holder has it.
std::unique_ptr<IRecordFile> OpenRecordFile(const std::string& path, RecordFileMode mode);

}  // namespace plat
