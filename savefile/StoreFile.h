// Where the flag and variable stores read and write their save-file bytes: a positioned
// window (a slot record or a persistent area of the save file, or bytes in memory) that
// nothing is read or written beyond.
#pragma once
#include <cstddef>
#include <cstdint>

#include "resource/LittleEndian.h"

class IStoreFile {
 public:
  virtual ~IStoreFile() = default;
  // Reads up to n bytes at the position and moves past what was read: the count read.
  virtual size_t Read(void* out, size_t n) = 0;
  // Writes n bytes at the position and moves past them; false (nothing written) when they do
  // not fit the window, or when the write fails.
  virtual bool Write(const void* in, size_t n) = 0;
  // Moves the position by `delta`; false (position unchanged) when it would leave the window.
  virtual bool Seek(int64_t delta) = 0;
};

// Reads one 32-bit word at the position; false on a short read.
inline bool ReadStoreWord(IStoreFile& file, int32_t& value) {
  uint8_t b[4];
  if (file.Read(b, 4) != 4) return false;
  value = LoadI32(b);
  return true;
}

inline bool WriteStoreWord(IStoreFile& file, uint32_t value) {
  uint8_t b[4];
  StoreU32(b, value);
  return file.Write(b, 4);
}
