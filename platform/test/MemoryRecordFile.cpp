// The in-memory record file of the tests.
#include "platform/test/MemoryRecordFile.h"

#include <algorithm>
#include <cstring>

namespace plat::test {

CMemoryRecordFile::CMemoryRecordFile() : bytes(std::make_shared<std::vector<uint8_t>>()) {}

CMemoryRecordFile::CMemoryRecordFile(std::shared_ptr<std::vector<uint8_t>> b) : bytes(std::move(b)) {}

int64_t CMemoryRecordFile::Length() { return static_cast<int64_t>(bytes->size()); }

int64_t CMemoryRecordFile::ReadAt(uint64_t offset, void* out, size_t n) {
  // Logged with the size asked for, not the size read: a short read or one past the end still
  // counts as ok, and only `failReads` marks it failed.
  ops.push_back({Op::Read, offset, n, !failReads, {}});
  if (failReads) return -1;
  if (offset >= bytes->size()) return 0;
  // With 10 bytes in the buffer, a read of 5 at offset 8 gets 2; the early return above keeps the
  // subtraction from going below zero.
  const size_t got = static_cast<size_t>(std::min<uint64_t>(n, bytes->size() - offset));
  if (got > 0) std::memcpy(out, bytes->data() + offset, got);
  return static_cast<int64_t>(got);
}

bool CMemoryRecordFile::WriteAt(uint64_t offset, const void* in, size_t n) {
  // The count starts at 0, so the default `failWrite` of -1 picks no write.
  const bool failing = writes_++ == failWrite;
  size_t keep = failing ? std::min(failKeep, n) : n;
  if (readOnly) keep = 0;
  bool ok = !failing && !readOnly;
  if (offset + keep > capacity) {
    // With a capacity of 10, a write of 5 at offset 8 lands 2 bytes and fails.
    keep = offset >= capacity ? 0 : static_cast<size_t>(capacity - offset);
    ok = false;
  }
  const auto* from = static_cast<const uint8_t*>(in);
  // Holds all n bytes asked for, even when fewer or none of them land.
  ops.push_back({Op::Write, offset, n, ok, std::vector<uint8_t>(from, from + n)});
  if (keep > 0) {
    // A write beyond the end fills the gap before it with zeros.
    if (bytes->size() < offset + keep) bytes->resize(static_cast<size_t>(offset + keep), 0);
    std::memcpy(bytes->data() + offset, in, keep);
  }
  return ok;
}

bool CMemoryRecordFile::Sync() {
  const bool ok = syncs_++ != failSync;
  ops.push_back({Op::Sync, 0, 0, ok, {}});
  return ok;
}

bool CMemoryRecordFile::Truncate(uint64_t length) {
  ops.push_back({Op::Truncate, length, 0, !readOnly, {}});
  if (readOnly) return false;
  bytes->resize(static_cast<size_t>(length), 0);
  return true;
}

}  // namespace plat::test
