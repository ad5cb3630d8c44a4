// Store bytes in memory: a piece built whole before it goes to the save file, or a fixed
// window for tests.
#pragma once
#include <vector>

#include "savefile/StoreFile.h"

class CMemoryStoreFile : public IStoreFile {
 public:
  // A growing buffer (writes past the end extend it), or a fixed window over `initial`.
  CMemoryStoreFile() = default;
  explicit CMemoryStoreFile(std::vector<uint8_t> initial, bool fixed = true)
      : bytes(std::move(initial)), fixed_(fixed) {}

  size_t Read(void* out, size_t n) override;
  bool Write(const void* in, size_t n) override;
  bool Seek(int64_t delta) override;

  size_t Position() const { return position_; }
  void Rewind() { position_ = 0; }

  std::vector<uint8_t> bytes;

 private:
  bool fixed_ = false;
  size_t position_ = 0;
};
