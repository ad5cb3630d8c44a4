// The movie's volume table, filled from the sound channels' table.
#include "audio/VolumeTable.h"

#include <cstddef>

#include "audio/SoundTables.h"

CVolumeTable::CVolumeTable() {
  for (int i = 0; i < 256; ++i) volumes[i] = kLevelToMillibel[static_cast<size_t>(i)];
}
