// The 32-bit little-endian words of the flag and variable stores' save files and persistent
// areas.
#pragma once
#include <cstdint>

#include "platform/Files.h"
#include "resource/LittleEndian.h"

// Reads one word at the file's position; false on a short read.
inline bool ReadStoreWord(plat::CFile* file, int32_t& value) {
  uint8_t b[4];
  if (file->Read(b, 4) != 4) return false;
  value = LoadI32(b);
  return true;
}

inline bool WriteStoreWord(plat::CFile* file, uint32_t value) {
  uint8_t b[4];
  StoreU32(b, value);
  return file->Write(b, 4) == 4;
}
