// Bounded whole-entry reads.
#include "resource/EntryBytes.h"

#include <algorithm>
#include <new>
#include <stdexcept>

bool ReadWholeEntry(CArchiveFile& file, std::vector<uint8_t>& out, uint64_t limit, size_t padding) {
  out.clear();
  // Remaining() stops at the entry's end and at the end of the file that really exists.
  const uint64_t count = std::min<uint64_t>(static_cast<uint64_t>(std::max<int64_t>(file.Remaining(), 0)), limit);
  if (count > out.max_size() - padding) return false;
  try {
    out.assign(static_cast<size_t>(count) + padding, 0);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  if (file.Read(out.data(), static_cast<size_t>(count)) != count) {
    out.clear();
    return false;
  }
  return true;
}
