// The save caption kept in every slot.
#pragma once

// A title and a comment, each a text of at most 159 characters in 160 bytes.
struct SaveInfoBlock {
  static constexpr int kHalfBytes = 160;
  char title[kHalfBytes] = {};
  char comment[kHalfBytes] = {};
};
