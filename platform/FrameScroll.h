// Moving the picture of a 640x480 frame buffer inside itself, for the window scroll of the
// back ends.
#pragma once
#include <cstdint>

#include "platform/Region.h"

namespace plat {

// Moves the 640x480 picture (4 bytes a pixel, rows of 640 * 4 bytes) by (dx, dy); the part
// uncovered is erased black and returned.
Region ScrollFrame(uint8_t* frame, int dx, int dy);

}  // namespace plat
