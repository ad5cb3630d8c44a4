// The 32-bit little-endian words of the flag and variable stores' save files and persistent
// areas.
#pragma once
#include <cstdint>
#include <cstdio>

#include "resource/LittleEndian.h"

// Reads one word at the file's position; false on a short read.
inline bool ReadStoreWord(std::FILE* file, int32_t& value) {
  uint8_t b[4];
  if (std::fread(b, 1, 4, file) != 4) return false;
  value = LoadI32(b);
  return true;
}

inline bool WriteStoreWord(std::FILE* file, uint32_t value) {
  uint8_t b[4];
  StoreU32(b, value);
  return std::fwrite(b, 1, 4, file) == 4;
}
