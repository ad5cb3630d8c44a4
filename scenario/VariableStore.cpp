// Script variables and value operands.
#include "scenario/VariableStore.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/Random.h"
#include "savefile/StoreFile.h"

CVariableStore::CVariableStore() { SetSize(kDefaultCount); }

// Resizes the store, keeping the values that fit and setting new ones to 0. On a refused size or a
// failed allocation the old array and count stay as they were.
bool CVariableStore::SetSize(int32_t n) {
  if (n < 0 || n > kMaxCount) return false;
  // The trailing parentheses zero the array. A size of 0 still allocates one element, so null can
  // only mean failure.
  std::unique_ptr<int32_t[]> fresh(new (std::nothrow) int32_t[n > 0 ? n : 1]());
  if (!fresh) return false;
  const int32_t keep = std::min(count, n);
  if (keep > 0) std::memcpy(fresh.get(), values.get(), sizeof(int32_t) * keep);
  values = std::move(fresh);
  count = n;
  return true;
}

void CVariableStore::SetAt(int32_t i, int32_t v) {
  if (i >= 0 && i < count) values[i] = v;
}

int32_t CVariableStore::GetAt(int32_t i) const { return i >= 0 && i < count ? values[i] : 0; }

void CVariableStore::Increment(int32_t i) {
  // Adding as unsigned makes 2147483647 wrap to -2147483648, where signed overflow would be
  // undefined.
  if (i >= 0 && i < count) values[i] = static_cast<int32_t>(static_cast<uint32_t>(values[i]) + 1u);
}

void CVariableStore::Decrement(int32_t i) {
  if (i >= 0 && i < count) values[i] = static_cast<int32_t>(static_cast<uint32_t>(values[i]) - 1u);
}

// Clips the range to the store: first -2 with n 5 sets variables 0 to 2. The 64-bit sum keeps
// first + n from overflowing.
void CVariableStore::Fill(int32_t first, int32_t n, int32_t v) {
  const int64_t begin = std::max<int64_t>(first, 0);
  const int64_t end = std::min<int64_t>(static_cast<int64_t>(first) + n, count);
  for (int64_t i = begin; i < end; ++i) values[i] = v;
}

// Unlike Fill, this does not clip: with 100 variables, moving 3 from index 98 does nothing, as the
// last would be 100. The two blocks may overlap.
void CVariableStore::MoveVariables(int32_t src, int32_t dst, int32_t n) {
  auto inside = [this](int64_t i) { return i >= 0 && i < count; };
  if (!inside(src) || !inside(dst) || !inside(int64_t{src} + n - 1) || !inside(int64_t{dst} + n - 1)) return;
  std::memmove(values.get() + dst, values.get() + src, sizeof(int32_t) * n);
}

// Bit 31 makes the value a variable's index, and bit 30 then makes the result a random bound, so
// with both set the variable holds the bound. A bound of -5 gives -4 to 0; a bound of 0 stays 0.
int32_t CVariableStore::EvalOperand(uint32_t operand) const {
  int32_t v = OperandValue(operand);
  if (operand & 0x80000000u) v = GetAt(v);
  if (operand & 0x40000000u) {
    if (v > 0) {
      v = plat::Random() % v;
    } else if (v < 0) {
      // Negated as unsigned because -2147483648 has no positive int32_t counterpart. The remainder
      // is below the bound, so it can be negated again.
      const uint32_t bound = 0u - static_cast<uint32_t>(v);
      v = -static_cast<int32_t>(static_cast<uint32_t>(plat::Random()) % bound);
    }
  }
  return v;
}

// Does no range check: callers must pass a range that lies inside the store.
bool CVariableStore::WriteValues(IStoreFile& file, int32_t first, int64_t n) const {
  std::vector<uint8_t> words(static_cast<size_t>(n) * 4);
  for (int64_t i = 0; i < n; ++i) StoreU32(words.data() + 4 * i, static_cast<uint32_t>(values[first + i]));
  return file.Write(words.data(), words.size());
}

// A short read still stores the complete words: 10 bytes for n 3 fill two variables and return
// false.
bool CVariableStore::ReadValues(IStoreFile& file, int32_t first, int64_t n) {
  std::vector<uint8_t> words(static_cast<size_t>(n) * 4);
  const size_t got = file.Read(words.data(), words.size()) / 4;
  for (size_t i = 0; i < got; ++i) values[first + i] = LoadI32(words.data() + 4 * i);
  return got == static_cast<size_t>(n);
}

bool CVariableStore::Write(IStoreFile& file) const { return WriteValues(file, 0, count); }

// No count is stored with the values, so the store must already have the size it was written with.
bool CVariableStore::Read(IStoreFile& file) { return ReadValues(file, 0, count); }

// The area's first word limits how many values are written: a 10, b 14 and a word of 3 save
// variables 10 to 12. The position counts words, so 3 seeks to byte 12.
bool CVariableStore::SaveToArea(IStoreFile& file, int32_t a, int32_t b, int32_t position) const {
  int32_t n = 0;
  if (!ReadStoreWord(file, n)) return false;
  if (count == 0) return true;
  a = std::min(std::max(a, 0), count - 1);
  b = std::min(b, count - 1);
  const int64_t m = std::min<int64_t>(int64_t{b} - a + 1, std::max(n, 0));
  // Having nothing to transfer counts as success; false is kept for failed file calls.
  if (m <= 0 || position < 0) return true;
  if (!file.Seek(int64_t{position} * 4)) return false;
  return WriteValues(file, a, m);
}

bool CVariableStore::LoadFromArea(IStoreFile& file, int32_t a, int32_t b, int32_t position) {
  int32_t n = 0;
  if (!ReadStoreWord(file, n)) return false;
  // Here a has no upper limit. Past the last variable, or in an empty store, m comes out at 0 or
  // less and nothing is loaded.
  a = std::max(a, 0);
  b = std::min(b, count - 1);
  const int64_t m = std::min<int64_t>(int64_t{b} - a + 1, std::max(n, 0));
  if (m <= 0 || position < 0) return true;
  if (!file.Seek(int64_t{position} * 4)) return false;
  return ReadValues(file, a, m);
}
