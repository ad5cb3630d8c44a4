// The save caption: a title and a comment, kept by the engine and stored in every save slot.
#pragma once

struct SaveInfoBlock {
  static constexpr int kTextBytes = 160;
  char title[kTextBytes] = {};
  char comment[kTextBytes] = {};
};
static_assert(sizeof(SaveInfoBlock) == 320, "the caption is 320 bytes in a slot record");
