// Makes cursor files for tests and demo games: still cursors with pictures in 1, 4, 8, 24 or
// 32 bits (with the AND mask from the image's alpha) or PNG, and animated cursors (RIFF "ACON")
// of still cursors with rates and a sequence. Written apart from the engine's reader.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/lib/PictureEncoders.h"

namespace tool {

struct CursorPicture {
  Image image;   // alpha below 128 is transparent (except in 32 bits, where alpha is kept)
  int bits = 32;  // 1, 4, 8, 24, 32, or 0 for PNG
  int hotX = 0;
  int hotY = 0;
};

// A still cursor file with the pictures in order (type 2; type 1 makes an icon file).
std::vector<uint8_t> WriteCursor(const std::vector<CursorPicture>& pictures, int type = 2);

struct AnimatedCursor {
  std::vector<std::vector<uint8_t>> frames;  // each a whole still cursor file
  uint32_t displayRate = 6;                  // 1/60 s a step unless `rates` says
  std::vector<uint32_t> rates;               // one a step, or none
  std::vector<uint32_t> sequence;            // frame numbers of the steps, or none
};

std::vector<uint8_t> WriteAnimatedCursor(const AnimatedCursor& cursor);

}  // namespace tool
