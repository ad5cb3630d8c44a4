// Reading a whole archive entry into memory, for every reader that takes an entry at once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "resource/ArchiveFile.h"

// Reads an open entry from the file's position to the entry's end into `out`, followed by
// `padding` zero bytes: at most `limit` bytes, and never more than the entry and the real file
// hold, whatever size the directory claims. False (with `out` empty) when memory for them
// cannot be had or the file gives fewer bytes than it holds.
bool ReadWholeEntry(CArchiveFile& file, std::vector<uint8_t>& out, uint64_t limit = UINT64_MAX, size_t padding = 0);
