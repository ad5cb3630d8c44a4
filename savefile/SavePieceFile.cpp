// Store access to one piece of the save file.
#include "savefile/SavePieceFile.h"

#include <algorithm>

// Reads forward through the window without asking for bytes past its end: with size 100 and
// position 90, a request for 50 becomes 10. Seek moves the same position within the same bounds.
size_t CSavePieceFile::Read(void* out, size_t n) {
  if (position_ >= size_) return 0;
  const size_t want = static_cast<size_t>(std::min<uint64_t>(n, size_ - position_));
  const int64_t got = file_.ReadPiece(entry_, position_, out, want);
  if (got < 0) {
    failed_ = true;
    return 0;
  }
  position_ += static_cast<uint64_t>(got);
  return static_cast<size_t>(got);
}

bool CSavePieceFile::Seek(int64_t delta) {
  const int64_t to = static_cast<int64_t>(position_) + delta;
  // The end itself is allowed, and a refused move leaves the position unchanged.
  if (to < 0 || static_cast<uint64_t>(to) > size_) return false;
  position_ = static_cast<uint64_t>(to);
  return true;
}
