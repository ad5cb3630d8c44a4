// A growable bit array (the message marks): setting a bit beyond the end grows the array.
#pragma once
#include <cstdint>
#include <vector>

class CGlobalBitArray {
 public:
  static constexpr uint32_t kInitialBytes = 256;
  // Bits at or above this index are never stored: a script cannot make the array huge.
  static constexpr uint32_t kMaxBits = 1u << 26;

  CGlobalBitArray();
  virtual ~CGlobalBitArray() = default;

  // Adds n zeroed bytes; false when the memory cannot be had (the array stays as it was).
  bool Grow(uint32_t n);
  // 0 for an index at or above BitCount().
  int GetBit(uint32_t i) const;
  // Grows the array to cover bit i (rounded up to whole 32-bit words) when needed.
  void SetBit(uint32_t i, bool on);
  void Free();

  uint32_t ByteCount() const { return static_cast<uint32_t>(block.size()); }
  uint32_t BitCount() const { return ByteCount() * 8; }

 private:
  std::vector<uint8_t> block;
};
