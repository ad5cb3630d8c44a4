// The PCM part of a WAVE file's "fmt " chunk, shared by the sound loaders and the streamer.
#pragma once
#include <cstdint>

#include "platform/SoundDevice.h"
#include "resource/LittleEndian.h"

// The first 16 bytes of a "fmt " chunk's payload; extraSize is left 0 (callers that take
// compressed formats read it themselves).
inline plat::WaveFormat LoadWaveFormat(const uint8_t* p) {
  plat::WaveFormat f;
  f.formatTag = LoadU16(p);
  f.channels = LoadU16(p + 2);
  f.samplesPerSec = LoadU32(p + 4);
  f.avgBytesPerSec = LoadU32(p + 8);
  f.blockAlign = LoadU16(p + 12);
  f.bitsPerSample = LoadU16(p + 14);
  f.extraSize = 0;
  return f;
}
