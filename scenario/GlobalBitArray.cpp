// The message marks' bit array.
#include "scenario/GlobalBitArray.h"

#include <algorithm>
#include <cstddef>
#include <new>

// Bits sit eight to a byte, lowest first; SetBit enlarges the block through Grow, while GetBit
// reads 0 past the end.
CGlobalBitArray::CGlobalBitArray() { Grow(kInitialBytes); }

bool CGlobalBitArray::Grow(uint32_t n) {
  // Subtracting from the limit keeps a huge n from wrapping the sum.
  if (n > kMaxBits / 8 - ByteCount()) return false;
  std::vector<uint8_t> grown;
  try {
    grown.assign(block.size() + n, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::copy(block.begin(), block.end(), grown.begin());
  block.swap(grown);
  return true;
}

int CGlobalBitArray::GetBit(uint32_t i) const {
  if (i >= BitCount()) return 0;
  return (block[i >> 3] >> (i & 7)) & 1;
}

void CGlobalBitArray::SetBit(uint32_t i, bool on) {
  if (i >= kMaxBits) return;
  if (i >= BitCount()) {
    // Enough whole 32-bit words to hold bit i.
    const uint32_t wantBits = (i + 32) & ~31u;
    // Bit 2048 on 256 bytes: wantBits is 2080, so 4 bytes are added.
    Grow(wantBits / 8 - ByteCount());
    // When the growth failed, the bit is dropped silently.
    if (i >= BitCount()) return;
  }
  if (on) block[i >> 3] |= static_cast<uint8_t>(1u << (i & 7));
  else block[i >> 3] &= static_cast<uint8_t>(~(1u << (i & 7)));
}

void CGlobalBitArray::Free() {
  block.clear();
  block.shrink_to_fit();
}
