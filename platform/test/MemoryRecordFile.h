// A record file in memory that records every call and fails the write or flush a test picks:
// the bytes live in a shared buffer, so they outlive the handle as a file on disk does.
#pragma once
#include <memory>
#include <vector>

#include "platform/Files.h"

namespace plat::test {

class CMemoryRecordFile : public IRecordFile {
 public:
  struct Op {
    enum Kind { Read, Write, Sync, Truncate } kind;
    uint64_t offset = 0;  // Truncate: the new length
    size_t size = 0;
    bool ok = true;
    std::vector<uint8_t> data;  // Write: the bytes it was asked to write
  };

  // A new empty file, or one over `bytes` (shared with whoever else holds them).
  CMemoryRecordFile();
  explicit CMemoryRecordFile(std::shared_ptr<std::vector<uint8_t>> bytes);

  int64_t Length() override;
  int64_t ReadAt(uint64_t offset, void* out, size_t n) override;
  bool WriteAt(uint64_t offset, const void* in, size_t n) override;
  bool Sync() override;
  bool Truncate(uint64_t length) override;

  // Counts of the writes and flushes done so far (failed ones included).
  int Writes() const { return writes_; }
  int Syncs() const { return syncs_; }

  std::shared_ptr<std::vector<uint8_t>> bytes;
  std::vector<Op> ops;
  // The write with this number (0 = the first) fails after `failKeep` of its bytes landed.
  int failWrite = -1;
  size_t failKeep = 0;
  // The flush with this number fails.
  int failSync = -1;
  // Reads fail (an unreadable medium).
  bool failReads = false;
  // The file may not grow past this many bytes (a full disk): a longer write keeps what fits.
  uint64_t capacity = UINT64_MAX;
  bool readOnly = false;

 private:
  int writes_ = 0;
  int syncs_ = 0;
};

}  // namespace plat::test
