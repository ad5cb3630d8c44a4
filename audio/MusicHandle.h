// A file handle of the music streamer's own over one archive member: positioned reads that
// its worker threads make independently of the archive set. Deleting it closes it.
#pragma once
#include <cstddef>
#include <cstdint>

class IMusicHandle {
 public:
  virtual ~IMusicHandle() = default;
  // Absolute position in the archive file.
  virtual uint64_t Tell() = 0;
  virtual bool Seek(uint64_t position) = 0;
  // Reads up to `bytes` at the position and advances it; the bytes read (0 at the end or on error).
  virtual size_t Read(void* buffer, size_t bytes) = 0;
};
