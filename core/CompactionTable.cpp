// The 128-entry compaction table.
#include "core/CompactionTable.h"

#include <array>

namespace {
// Fills the table at compile time; lookups return references into it.
constexpr std::array<CompactedChar, 128> kTable = [] {
  std::array<CompactedChar, 128> t{};
  for (int code = 0; code < 128; ++code) {
    const bool printable = code >= 0x20 && code <= 0x7E;
    t[code] = CompactedChar{{static_cast<char>(printable ? code : ' '), 0, 0}, 1};
  }
  return t;
}();
}  // namespace

// Code 0x80 is 128, not below the size, so entry 0x20 answers.
const CompactedChar& CompactionChar(uint8_t code) { return kTable[code < kTable.size() ? code : 0x20]; }
