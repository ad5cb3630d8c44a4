// One piece of the save file as the stores see it: a window at the piece's start that reads
// no further than the piece's room and rewrites its bytes in place, never past the window
// or into the next piece.
#pragma once
#include "save/SystemSaveFile.h"
#include "scenario/StoreFile.h"

class CSavePieceFile : public IStoreFile {
 public:
  // A window of `size` bytes over entry `entry`'s piece.
  CSavePieceFile(CSystemSaveFile& file, int entry, uint64_t size) : file_(file), entry_(entry), size_(size) {}

  size_t Read(void* out, size_t n) override;
  bool Write(const void* in, size_t n) override;
  bool Seek(int64_t delta) override;

  // A read or write of the file failed (as opposed to reaching the window's end).
  bool Failed() const { return failed_; }

 private:
  CSystemSaveFile& file_;
  int entry_;
  uint64_t size_;
  uint64_t position_ = 0;
  bool failed_ = false;
};
