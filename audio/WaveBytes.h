// The one reader of RIFF WAVE chunk lists, shared by the sound loaders, and the PCM part of a
// "fmt " chunk, which the streamer reads too.
#pragma once
#include <cstddef>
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

// What the chunk list of a WAVE image holds: the first "fmt " (its payload zero-filled to 18
// bytes), the first "data" and the sample count of the first "fact" of 4 bytes or more.
struct WaveChunks {
  uint8_t format[18] = {};
  uint32_t formatSize = 0;
  bool haveFormat = false;
  uint32_t dataOffset = 0;  // from the start of the image
  uint32_t dataSize = 0;
  bool haveData = false;
  int64_t factSamples = -1;
};

// Walks the sub-chunks of an image's RIFF "WAVE" chunk from byte 12. The RIFF chunk ends where
// its size says but never past the image; chunk headers starting `limit` or more bytes after
// byte 12 are not read. 0, or 6 when the image is not RIFF WAVE or a sub-chunk reaches past
// the RIFF chunk.
int ReadWaveChunks(const uint8_t* image, size_t size, uint64_t limit, WaveChunks* out);
