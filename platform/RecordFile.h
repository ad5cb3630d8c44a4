// Files of records rewritten in place (the save file): positioned reads and writes, the
// length, flushing to the disk, and one holder at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace plat {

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
