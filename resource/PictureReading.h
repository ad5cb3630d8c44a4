// Reading helpers shared by the picture readers (internal to resource/).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "resource/ArchiveFile.h"
#include "resource/EntryBytes.h"

inline bool ReadExact(CArchiveFile& file, void* buffer, size_t n) { return file.Read(buffer, n) == n; }

// The next n bytes of the entry; false when memory for them cannot be had or the entry holds
// fewer.
inline bool ReadBlock(CArchiveFile& file, size_t n, std::vector<uint8_t>& out) {
  return ReadWholeEntry(file, out, n) && out.size() == n;
}

// Moves the fourth byte of every pixel into the alpha plane (or drops it) and clears it.
inline void SplitFourthBytes(uint8_t* __restrict pixels, uint8_t* __restrict alpha, size_t count) {
  if (alpha)
    for (size_t i = 0; i < count; ++i) alpha[i] = pixels[i * 4 + 3];
  for (size_t i = 0; i < count; ++i) pixels[i * 4 + 3] = 0;
}
