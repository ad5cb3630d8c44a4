// Script flags, condition masks and their persistent areas.
#include "scenario/FlagStore.h"

#include <algorithm>
#include <new>

#include "savefile/StoreFile.h"

// Keeps script flags packed eight to a byte, flag i in bit i & 7 of byte i >> 3, and tests or
// persists them in groups. Single changes, ranges, moves and area loads all go through SetFlag,
// whose check against count guards the bit array. Condition tests instead compare whole bytes with
// stored masks. An area in a file is a count word followed by bits packed from bit 0, so its
// layout does not depend on where the flags sit in the store.
CFlagStore::CFlagStore() { SetSize(kDefaultCount); }

bool CFlagStore::SetSize(int32_t n) {
  if (n < 0 || n > kMaxCount) return false;
  // Division truncates toward zero, so n = 0 still gives one byte; n = 8 gives 1 and n = 9 gives
  // 2.
  const int32_t bytes = (n - 1) / 8 + 1;
  std::vector<uint8_t> fresh;
  try {
    fresh.assign(static_cast<size_t>(bytes), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::copy_n(bits.begin(), std::min(bits.size(), fresh.size()), fresh.begin());
  bits.swap(fresh);
  // Bits past the new count stay as they were inside the kept bytes, as a byte copy keeps them.
  count = n;
  return true;
}

bool CFlagStore::SetFlag(int32_t i, int op) {
  if (i < 0 || i >= count) return false;
  const uint8_t bit = static_cast<uint8_t>(1u << (i & 7));
  switch (op) {
    case 0: bits[i >> 3] &= static_cast<uint8_t>(~bit); break;
    case 1: bits[i >> 3] |= bit; break;
    case 2: bits[i >> 3] ^= bit; break;
    // An unknown op still returns true, since the result reports only whether the index was valid.
    default: break;
  }
  return true;
}

bool CFlagStore::SetRange(int32_t a, int32_t b, int op) {
  // The 64-bit counter lets the loop end even when b is the largest int32_t. An empty range (a >
  // b) succeeds, and flags changed before a failing index stay changed.
  for (int64_t i = a; i <= b; ++i)
    if (!SetFlag(static_cast<int32_t>(i), op)) return false;
  return true;
}

bool CFlagStore::IsSet(int32_t i) const { return i >= 0 && i < count && ((bits[i >> 3] >> (i & 7)) & 1); }

void CFlagStore::MoveFlags(int32_t src, int32_t dst, int32_t n) {
  auto inside = [this](int64_t i) { return i >= 0 && i < count; };
  if (!inside(src) || !inside(dst) || !inside(int64_t{src} + n - 1) || !inside(int64_t{dst} + n - 1)) return;
  // The direction keeps unread source flags intact: moving 3 flags from 0 to 1 copies 2, 1, 0,
  // whereas going upwards would spread flag 0 over all of them.
  if (src < dst) {
    for (int32_t k = n - 1; k >= 0; --k) SetFlag(dst + k, IsSet(src + k) ? 1 : 0);
  } else {
    for (int32_t k = 0; k < n; ++k) SetFlag(dst + k, IsSet(src + k) ? 1 : 0);
  }
}

void CFlagStore::SetCondition(int i, const uint8_t* data, size_t length) {
  if (i < 0 || i >= kConditionCount) return;
  // Null data stores an empty mask, which still counts as a filled slot: TestCondition then gives
  // true for modes 0 and 1.
  conditions[i] = std::vector<uint8_t>(data, data + (data ? length : 0));
}

bool CFlagStore::TestCondition(int i, int mode) const {
  if (i < 0 || i >= kConditionCount || !conditions[i]) return false;
  if (mode < 0 || mode > 3) return false;
  const std::vector<uint8_t>& mask = *conditions[i];
  // A mask that ends inside a record ends there: nothing is read beyond the stored bytes.
  size_t pos = 0;
  // Only the low byte of the start word is compared with 255, so a start such as 511 also ends the
  // mask.
  while (pos + 4 <= mask.size() && mask[pos] != 255) {
    const int64_t start = mask[pos] | mask[pos + 1] << 8;
    const size_t n = mask[pos + 2] | mask[pos + 3] << 8;
    pos += 4;
    for (size_t k = 0; k < n && pos < mask.size(); ++k, ++pos) {
      const uint8_t m = mask[pos];
      // Mask bytes 2, 0, 1, 0, 5 test flags 16 and 18. Flags beyond the store read as clear.
      const uint8_t f = ByteAt(start + static_cast<int64_t>(k)) & m;
      switch (mode) {
        case 0: if (f != m) return false; break;
        case 1: if (f != 0) return false; break;
        case 2: if (f != 0) return true; break;
        case 3: if (f != m) return true; break;
      }
    }
  }
  // No byte decided the result early: the "all" modes held throughout, and the "any" modes found
  // no match.
  return mode <= 1;
}

// The size is not written, so the store must already have the same byte count when Read is called.
bool CFlagStore::Write(IStoreFile& file) const { return file.Write(bits.data(), bits.size()); }

bool CFlagStore::Read(IStoreFile& file) { return file.Read(bits.data(), bits.size()) == bits.size(); }

int64_t CFlagStore::AreaSpan(int32_t n, int32_t& a, int32_t& b) const {
  a = std::min(a, count - 1);
  b = std::min(b, count - 1);
  // With count 100, a = 90, b = 200 and n = 20, b becomes 99 and the span is 10. A negative n or a
  // reversed range gives 0.
  return std::min<int64_t>(std::max(n, 0), std::max<int64_t>(int64_t{b} - a + 1, 0));
}

bool CFlagStore::WriteArea(IStoreFile& file, int32_t a, int32_t b) const {
  a = std::min(a, count - 1);
  b = std::min(b, count - 1);
  const int64_t n = std::max<int64_t>(int64_t{b} - a + 1, 0);
  if (!WriteStoreWord(file, static_cast<uint32_t>(n))) return false;
  std::vector<uint8_t> packed(static_cast<size_t>((n + 7) / 8), 0);
  for (int64_t k = 0; k < n; ++k)
    if (IsSet(static_cast<int32_t>(a + k))) packed[k >> 3] |= static_cast<uint8_t>(1u << (k & 7));
  return file.Write(packed.data(), packed.size());
}

bool CFlagStore::ReadArea(IStoreFile& file, int32_t a, int32_t b) {
  int32_t n = 0;
  if (!ReadStoreWord(file, n)) return false;
  const int64_t m = AreaSpan(n, a, b);
  std::vector<uint8_t> packed(static_cast<size_t>((m + 7) / 8), 0);
  const bool ok = file.Read(packed.data(), packed.size()) == packed.size();
  for (int64_t k = 0; k < m; ++k) SetFlag(static_cast<int32_t>(a + k), (packed[k >> 3] >> (k & 7)) & 1);
  // Flags the area has no entry for are cleared: 5 entries read into 10 .. 20 fill 10 .. 14 and
  // clear 15 .. 20.
  for (int64_t i = int64_t{a} + m; i <= b; ++i) SetFlag(static_cast<int32_t>(i), 0);
  return ok;
}

bool CFlagStore::SeekAreaBits(IStoreFile& file, int32_t& a, int32_t& b, int32_t position, int64_t& span,
                              std::vector<uint8_t>& area) const {
  span = 0;
  int32_t n = 0;
  if (!ReadStoreWord(file, n)) return false;
  const int64_t m = AreaSpan(n, a, b);
  if (m <= 0 || position < 0) return true;
  const int64_t first = position / 8;
  // Position 13 with 6 flags covers bits 13 .. 18, so first is 1 and the buffer needs 2 bytes.
  const int64_t bytes = (int64_t{position} + m + 7) / 8 - first;
  area.assign(static_cast<size_t>(bytes), 0);
  if (!file.Seek(first)) return false;
  span = m;
  return true;
}

bool CFlagStore::SaveToArea(IStoreFile& file, int32_t a, int32_t b, int32_t position) const {
  int64_t m = 0;
  std::vector<uint8_t> area;
  if (!SeekAreaBits(file, a, b, position, m, area)) return false;
  if (m <= 0) return true;
  // The old bytes are read first because the edge bytes may also hold neighbouring bits, which
  // must survive the write.
  const size_t got = file.Read(area.data(), area.size());
  for (int64_t k = 0; k < m; ++k) {
    const int64_t bit = position % 8 + k;
    const uint8_t mask = static_cast<uint8_t>(1u << (bit & 7));
    if (IsSet(static_cast<int32_t>(a + k))) area[bit >> 3] |= mask;
    else area[bit >> 3] &= static_cast<uint8_t>(~mask);
  }
  // Steps back by what was actually read, because a short read advanced the file by less than the
  // buffer size.
  if (!file.Seek(-static_cast<int64_t>(got))) return false;
  return file.Write(area.data(), area.size());
}

bool CFlagStore::LoadFromArea(IStoreFile& file, int32_t a, int32_t b, int32_t position) {
  int64_t m = 0;
  std::vector<uint8_t> area;
  if (!SeekAreaBits(file, a, b, position, m, area)) return false;
  if (m <= 0) return true;
  const bool ok = file.Read(area.data(), area.size()) == area.size();
  for (int64_t k = 0; k < m; ++k) {
    // The buffer starts at byte position / 8, so only the remainder is left as an offset: position
    // 13 starts at bit 5.
    const int64_t bit = position % 8 + k;
    SetFlag(static_cast<int32_t>(a + k), (area[bit >> 3] >> (bit & 7)) & 1);
  }
  return ok;
}
