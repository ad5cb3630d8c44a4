// In-memory store bytes.
#include "scenario/MemoryStoreFile.h"

#include <algorithm>
#include <cstring>

// Reads, writes and seeks share one position; a read near the end comes back short, and a refused
// write or seek leaves the position alone.
size_t CMemoryStoreFile::Read(void* out, size_t n) {
  const size_t got = position_ < bytes.size() ? std::min(n, bytes.size() - position_) : 0;
  if (got) std::memcpy(out, bytes.data() + position_, got);
  position_ += got;
  return got;
}

bool CMemoryStoreFile::Write(const void* in, size_t n) {
  if (position_ + n > bytes.size()) {
    if (fixed_) return false;
    // Seek may have passed the end: at position 10 of 4 bytes, writing 2 makes 12, with bytes 4 to
    // 9 zero.
    bytes.resize(position_ + n, 0);
  }
  if (n) std::memcpy(bytes.data() + position_, in, n);
  position_ += n;
  return true;
}

bool CMemoryStoreFile::Seek(int64_t delta) {
  const int64_t to = static_cast<int64_t>(position_) + delta;
  if (to < 0 || (fixed_ && static_cast<uint64_t>(to) > bytes.size())) return false;
  position_ = static_cast<size_t>(to);
  return true;
}
