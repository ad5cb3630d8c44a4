// One piece of the save file as the stores read it: a window at the piece's start that reads
// no further than the window or the piece's room. Pieces are never rewritten where they lie
// (CSystemSaveFile::WritePiece writes a whole new one), so the window takes no writes.
#pragma once
#include "savefile/SystemSaveFile.h"
#include "savefile/StoreFile.h"

class CSavePieceFile : public IStoreFile {
 public:
  // A window of `size` bytes over entry `entry`'s piece.
  CSavePieceFile(CSystemSaveFile& file, int entry, uint64_t size) : file_(file), entry_(entry), size_(size) {}

  size_t Read(void* out, size_t n) override;
  bool Write(const void*, size_t) override { return false; }
  bool Seek(int64_t delta) override;

  uint64_t Size() const { return size_; }
  // A read of the file failed (as opposed to reaching the window's end).
  bool Failed() const { return failed_; }

 private:
  CSystemSaveFile& file_;
  int entry_;
  uint64_t size_;
  uint64_t position_ = 0;
  bool failed_ = false;
};
