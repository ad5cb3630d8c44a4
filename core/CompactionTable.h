// The characters behind the one-byte compaction codes of compiled text, shared by the message
// windows and the stage's token text. Codes 0x20-0x7E stand for their own ASCII characters, so
// that a raw 0x20 is both the word-wrap point of English text and a space; every other code
// (0x01-0x1F and 0x7F) stands for a space, and so does 0x80, which lies one past the table.
#pragma once
#include <cstdint>

struct CompactedChar {
  char bytes[3];   // one or two bytes and a terminator
  uint8_t length;  // 1 or 2
};

// The character of code 0x01-0x80 (0x00 ends a run and has no character: it gives a space too).
const CompactedChar& CompactionChar(uint8_t code);
