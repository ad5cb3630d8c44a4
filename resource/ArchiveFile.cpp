// Bounded reads of one archive entry.
#include "resource/ArchiveFile.h"

#include <algorithm>
#include <cstring>

// Gives readers one window onto an entry, whether its bytes lie in a file on disk or in memory.
// Read is bounded by Remaining, which compares the position with the window's start and end, while
// Seek and SeekTo only move pos_ and may put it outside, where reads yield 0. The stream itself is
// moved only at the next Read, when filePos_ shows that it stands elsewhere.
std::unique_ptr<CArchiveFile> CArchiveFile::Open(const std::string& path, uint64_t start, uint64_t size) {
  std::unique_ptr<plat::CFile> f = plat::CFile::Open(path, plat::CFile::Mode::Read);
  if (!f) return nullptr;
  const int64_t length = std::max<int64_t>(f->Length(), 0);
  std::unique_ptr<CArchiveFile> file(new CArchiveFile);
  file->file_ = std::move(f);
  constexpr uint64_t kLimit = uint64_t{1} << 62;
  file->start_ = static_cast<int64_t>(std::min(start, kLimit));
  file->size_ = static_cast<int64_t>(std::min(size, kLimit));
  file->end_ = std::min(file->start_ + file->size_, length);
  file->pos_ = file->start_;
  return file;
}

std::unique_ptr<CArchiveFile> CArchiveFile::FromMemory(const uint8_t* data, size_t size) {
  std::unique_ptr<CArchiveFile> file(new CArchiveFile);
  file->memory_ = data;
  file->size_ = data ? static_cast<int64_t>(size) : 0;
  file->end_ = file->size_;
  return file;
}

CArchiveFile::~CArchiveFile() = default;

int64_t CArchiveFile::Remaining() const {
  if (pos_ < start_ || pos_ >= end_) return 0;
  return end_ - pos_;
}

size_t CArchiveFile::Read(void* buffer, size_t count) {
  const int64_t avail = Remaining();
  // A memory file made from null data ends at 0 and stops here, before file_, which it does not
  // have, is touched.
  if (avail <= 0 || count == 0) return 0;
  const size_t want = static_cast<size_t>(std::min<int64_t>(avail, static_cast<int64_t>(std::min<size_t>(count, SIZE_MAX / 2))));
  if (memory_) {
    std::memcpy(buffer, memory_ + pos_, want);
    pos_ += static_cast<int64_t>(want);
    return want;
  }
  if (filePos_ != pos_) {
    if (!file_->SeekTo(pos_)) return 0;
    filePos_ = pos_;
  }
  const size_t got = file_->Read(buffer, want);
  pos_ += static_cast<int64_t>(got);
  filePos_ = pos_;
  return got;
}

int64_t CArchiveFile::Seek(int64_t distance) {
  // Testing against the limits first keeps the sum below from overflowing or going negative.
  if (distance < 0 ? distance < -pos_ : pos_ > INT64_MAX - distance) return -1;
  pos_ += distance;
  return pos_;
}

bool CArchiveFile::SeekTo(int64_t position) {
  if (position < 0) return false;
  pos_ = position;
  return true;
}
