// The script variables: signed 32-bit values addressed by number, and the resolution of value
// operands (variable, random and sign bits) against them.
#pragma once
#include <cstdint>
#include <memory>

#include "savefile/StoreFile.h"

class CVariableStore {
 public:
  static constexpr int32_t kDefaultCount = 2048;
  // Scripts ask for sizes; more than this many variables are refused.
  static constexpr int32_t kMaxCount = 1 << 20;

  CVariableStore();

  // New zeroed array of n values keeping the first min(old, n); false (store unchanged) for
  // n below 0 or above kMaxCount.
  bool SetSize(int32_t n);
  int32_t Count() const { return count; }

  // Out-of-range numbers are ignored by the setters and read as 0.
  void SetAt(int32_t i, int32_t v);
  int32_t GetAt(int32_t i) const;
  void Increment(int32_t i);
  void Decrement(int32_t i);
  // Variables max(first, 0) .. min(first + n, count) - 1 become v.
  void Fill(int32_t first, int32_t n, int32_t v);
  // Overlapping move of n values; nothing unless both ranges lie inside the store.
  void MoveVariables(int32_t src, int32_t dst, int32_t n);

  // A value operand: bits 0-29 a signed value (sign bit 29); bit 31 names a variable whose
  // content is used; bit 30 draws a random number 0 .. v-1 (v > 0) or v+1 .. 0 (v < 0).
  int32_t EvalOperand(uint32_t operand) const;
  // The signed 30-bit value of an operand without its variable and random bits.
  static int32_t OperandValue(uint32_t operand) { return static_cast<int32_t>(operand << 2) >> 2; }

  // count x 4 bytes at the file's position; a short read keeps the variables it did not
  // reach and gives false.
  bool Write(IStoreFile& file) const;
  bool Read(IStoreFile& file);
  // Persistent areas: the file stands at the area's count word N; variables a .. b go to or
  // come from area slot `position` (at most N values).
  bool SaveToArea(IStoreFile& file, int32_t a, int32_t b, int32_t position) const;
  bool LoadFromArea(IStoreFile& file, int32_t a, int32_t b, int32_t position);

 private:
  // Values first .. first+n-1 to or from the file's position as 32-bit words.
  bool WriteValues(IStoreFile& file, int32_t first, int64_t n) const;
  bool ReadValues(IStoreFile& file, int32_t first, int64_t n);

  std::unique_ptr<int32_t[]> values;
  int32_t count = 0;
};
