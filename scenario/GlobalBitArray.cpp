// The message marks' bit array.
#include "scenario/GlobalBitArray.h"

#include <algorithm>
#include <cstddef>
#include <new>

CGlobalBitArray::CGlobalBitArray() { Grow(kInitialBytes); }

bool CGlobalBitArray::Grow(uint32_t n) {
  if (n > kMaxBits / 8 - byteCount) return false;
  std::vector<uint8_t> grown;
  try {
    grown.assign(static_cast<size_t>(byteCount) + n, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::copy(block.begin(), block.end(), grown.begin());
  block.swap(grown);
  byteCount += n;
  bitCount = byteCount * 8;
  return true;
}

int CGlobalBitArray::GetBit(uint32_t i) const {
  if (i >= bitCount) return 0;
  return (block[i >> 3] >> (i & 7)) & 1;
}

void CGlobalBitArray::SetBit(uint32_t i, bool on) {
  if (i >= kMaxBits) return;
  if (i >= bitCount) {
    // Enough whole 32-bit words to hold bit i.
    const uint32_t wantBits = (i + 32) & ~31u;
    Grow(wantBits / 8 - byteCount);
    if (i >= bitCount) return;
  }
  if (on) block[i >> 3] |= static_cast<uint8_t>(1u << (i & 7));
  else block[i >> 3] &= static_cast<uint8_t>(~(1u << (i & 7)));
}

void CGlobalBitArray::Free() {
  block.clear();
  block.shrink_to_fit();
  byteCount = bitCount = 0;
}
