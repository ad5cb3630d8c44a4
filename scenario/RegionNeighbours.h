// The keyboard neighbours of a choice region: the region each arrow key leads to, and the
// alternate link followed when that one is not enabled. Numbers are kept as the script gave
// them, reduced modulo 64 with their sign, so a negative one (255 as a byte) names no region.
#pragma once
#include <cstdint>

#include "platform/Keys.h"

struct RegionNeighbours {
  // Index 0 up, 1 down, 2 left, 3 right.
  uint8_t links[4] = {};
  uint8_t alternates[4] = {};
  uint8_t valid = 0;  // set by the script

  // The slot of an arrow key, or -1.
  static int KeySlot(int vk) {
    switch (vk) {
      case plat::vk::Up: return 0;
      case plat::vk::Down: return 1;
      case plat::vk::Left: return 2;
      case plat::vk::Right: return 3;
      default: return -1;
    }
  }
};
