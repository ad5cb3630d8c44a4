// Decoding of one character of a text run.
#include "screen/RunChar.h"

#include <cstring>

#include "core/CompactionTable.h"

// Turns the bytes at pos into one character in out and returns how many bytes that took. Marker
// bytes only set flags and continue the loop; the first other byte yields the character and ends
// it.
size_t DecodeRunChar(const uint8_t* bytes, size_t pos, size_t end, RunChar* out) {
  out->length = 0;
  out->single = false;
  bool prefix = false, escape = false;
  size_t p = pos;
  while (p < end && bytes[p] != 0) {
    const uint8_t b = bytes[p];
    if (b == 0x7F) {
      prefix = true;
      escape = false;
      ++p;
      continue;
    }
    // The pair 5C 5C takes two bytes: the first sets escape, the second is looked up as compaction
    // code 0x5C.
    if (b == 0x5C && !escape) {
      ++p;
      // Dropped before the run's end; otherwise the next byte is escaped.
      if (p < end && bytes[p] != 0) {
        escape = true;
        prefix = false;
      }
      continue;
    }
    ++p;
    if (prefix) {
      out->bytes[0] = static_cast<char>(b);
      out->length = 1;
      out->single = true;
    } else if (b >= 0x81) {
      out->bytes[0] = static_cast<char>(b);
      out->length = 1;
      if (p < end && bytes[p] != 0) {
        out->bytes[1] = static_cast<char>(bytes[p++]);
        out->length = 2;
      }
    } else {
      const CompactedChar& c = CompactionChar(b);
      std::memcpy(out->bytes, c.bytes, c.length);
      out->length = c.length;
    }
    break;
  }
  out->bytes[out->length] = 0;
  return p - pos;
}
