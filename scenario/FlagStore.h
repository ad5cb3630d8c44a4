// The script flags (and, in a second instance, the already-read message flags): a bit array
// with 100 stored condition masks that test groups of flag bits at once.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "savefile/StoreFile.h"

class CFlagStore {
 public:
  static constexpr int32_t kDefaultCount = 2048;
  // Scripts ask for sizes; more flags than this are refused.
  static constexpr int32_t kMaxCount = 1 << 24;
  static constexpr int kConditionCount = 100;

  CFlagStore();

  // (n - 1) / 8 + 1 zeroed bytes keeping the first min(old, new); false (store unchanged) for
  // n below 0 or above kMaxCount.
  bool SetSize(int32_t n);
  int32_t Count() const { return count; }
  int32_t ByteCount() const { return static_cast<int32_t>(bits.size()); }

  // op 0 clears, 1 sets, 2 toggles; other ops change nothing. False outside 0 .. count-1.
  bool SetFlag(int32_t i, int op);
  // SetFlag for a .. b in order; the first index out of range stops the run with false.
  bool SetRange(int32_t a, int32_t b, int op);
  bool IsSet(int32_t i) const;
  // Overlapping move of n flags; nothing unless both ranges lie inside the store.
  void MoveFlags(int32_t src, int32_t dst, int32_t n);

  // Condition masks: records of (u16 start byte, u16 byte count, mask bytes), ended by a
  // record starting with byte 255. Slots 0 .. 99; other indices are ignored.
  void SetCondition(int i, const uint8_t* data, size_t length);
  // Mode 0 all masked bits set, 1 all clear, 2 any set, 3 any clear. False for an empty slot.
  bool TestCondition(int i, int mode) const;

  // The ByteCount() bytes at the file's position; a short read keeps the bytes it did not
  // reach and gives false.
  bool Write(IStoreFile& file) const;
  bool Read(IStoreFile& file);
  // Persistent areas, the file standing at the area's count word (packed bits after it).
  bool WriteArea(IStoreFile& file, int32_t a, int32_t b) const;
  bool ReadArea(IStoreFile& file, int32_t a, int32_t b);
  bool SaveToArea(IStoreFile& file, int32_t a, int32_t b, int32_t position) const;
  bool LoadFromArea(IStoreFile& file, int32_t a, int32_t b, int32_t position);

  const std::vector<uint8_t>& Bytes() const { return bits; }

 private:
  // Flag byte k, 0 beyond the store.
  uint8_t ByteAt(int64_t k) const { return k >= 0 && k < ByteCount() ? bits[k] : 0; }
  // How many flags of a .. b an area of N entries covers (a and b lowered to count - 1 first).
  int64_t AreaSpan(int32_t n, int32_t& a, int32_t& b) const;
  // Reads an area's count word and moves to the byte holding bit `position`: `span` flags to
  // move (0: none, and the file left after the count word), `area` a zeroed buffer for the
  // bytes they cover. False when the count word or the move fails.
  bool SeekAreaBits(IStoreFile& file, int32_t& a, int32_t& b, int32_t position, int64_t& span,
                    std::vector<uint8_t>& area) const;

  std::vector<uint8_t> bits;
  int32_t count = 0;
  std::array<std::optional<std::vector<uint8_t>>, kConditionCount> conditions;
};
