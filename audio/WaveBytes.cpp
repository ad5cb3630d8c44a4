// The chunk list of a RIFF WAVE image.
#include "audio/WaveBytes.h"

#include <algorithm>
#include <cstring>

// Walks the headers once, noting where the sound data lies without copying it. A result of 0 does
// not promise a format or data chunk, so callers need the have flags; after 6, `out` may keep
// chunks met earlier.
int ReadWaveChunks(const uint8_t* p, size_t size, uint64_t limit, WaveChunks* out) {
  *out = WaveChunks{};
  if (!p || size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) return 6;
  // A RIFF chunk that claims more than the member holds ends with the member.
  const uint64_t riffEnd = std::min<uint64_t>(8 + static_cast<uint64_t>(LoadU32(p + 4)), size);
  for (uint64_t pos = 12; pos + 8 <= riffEnd && pos - 12 < limit;) {
    const uint32_t chunk = LoadU32(p + pos + 4);
    const uint64_t payload = pos + 8;
    // In 64 bits a huge chunk size cannot wrap past this test, which keeps the reads below inside
    // the image.
    if (payload + chunk > riffEnd) return 6;
    if (!out->haveFormat && std::memcmp(p + pos, "fmt ", 4) == 0) {
      std::memcpy(out->format, p + payload, std::min<uint32_t>(chunk, sizeof out->format));
      out->formatSize = chunk;
      out->haveFormat = true;
    } else if (!out->haveData && std::memcmp(p + pos, "data", 4) == 0) {
      out->dataOffset = static_cast<uint32_t>(payload);
      out->dataSize = chunk;
      out->haveData = true;
    } else if (out->factSamples == -1 && chunk >= 4 && std::memcmp(p + pos, "fact", 4) == 0) {
      out->factSamples = LoadU32(p + payload);
    }
    // An odd payload has a pad byte: 5 bytes at 20 put the next header at 26.
    pos = payload + chunk + (chunk & 1);
  }
  return 0;
}
