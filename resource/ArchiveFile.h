// The file object of an open archive entry: reads and seeks in the volume's file, with every
// read bounded by the entry's extent so that no reader sees bytes of a neighbouring entry.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Files.h"

class CArchiveFile {
 public:
  // Opens `path` for reading; reads are limited to [start, start + size) of the file (and to
  // the file's real length). Null when the file does not open.
  static std::unique_ptr<CArchiveFile> Open(const std::string& path, uint64_t start, uint64_t size);
  // A file over bytes in memory, the whole range being the entry (the bytes must outlive it);
  // the readers take it as they take an archive entry.
  static std::unique_ptr<CArchiveFile> FromMemory(const uint8_t* data, size_t size);
  ~CArchiveFile();
  CArchiveFile(const CArchiveFile&) = delete;
  CArchiveFile& operator=(const CArchiveFile&) = delete;

  // Reads up to `count` bytes at the current position; fewer at the entry's end, 0 outside it.
  size_t Read(void* buffer, size_t count);
  // Moves the position by a signed distance; the new position, or -1 (position unchanged) when
  // it would fall below 0. Positions count from the start of the volume's file.
  int64_t Seek(int64_t distance);
  // Sets the position; false (unchanged) below 0.
  bool SeekTo(int64_t position);
  int64_t Position() const { return pos_; }
  // The entry's first byte and its size as the directory gives it.
  int64_t EntryStart() const { return start_; }
  int64_t EntrySize() const { return size_; }
  // Bytes that can still be read from the current position.
  int64_t Remaining() const;

 private:
  CArchiveFile() = default;
  std::unique_ptr<plat::CFile> file_;
  const uint8_t* memory_ = nullptr;
  int64_t start_ = 0;
  int64_t size_ = 0;
  int64_t end_ = 0;      // the readable end: start + size, cut at the file's length
  int64_t pos_ = 0;      // the position readers see
  int64_t filePos_ = 0;  // where the stream stands
};
