// Decoding one character of a text run of a compiled text stream: a 0x7F pair, a 0x5C escape,
// a two-byte character or a one-byte compaction code. Shared by the text engine and the line
// streams, so that both read runs by the same rules.
#pragma once
#include <cstddef>
#include <cstdint>

struct RunChar {
  char bytes[3];
  int length;   // 0: none (the run ends there)
  bool single;  // given as a 0x7F pair
};

// Decodes the character at bytes[pos] of a run that may be read up to `end` (exclusive)
// without consuming anything; returns the bytes it takes, 0 at the run's closing NUL or at
// `end`. A 0x5C or a 0x7F right before the closing NUL is taken and yields no character.
size_t DecodeRunChar(const uint8_t* bytes, size_t pos, size_t end, RunChar* out);
