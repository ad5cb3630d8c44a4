// The movie's volume table: a level 0-255 to hundredths of a decibel, the same values as the
// sound channels' table.
#pragma once
#include <cstdint>

class CVolumeTable {
 public:
  CVolumeTable();
  // The entry of the level's low 8 bits.
  int32_t Lookup(int32_t level) const { return volumes[level & 0xFF]; }

  int32_t volumes[256];
};
