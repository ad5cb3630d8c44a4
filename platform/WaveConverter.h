// Conversion of compressed RIFF WAVE data to PCM, standing in for the system's compression
// manager: its codec drivers can be listed (one driver, present when IMA ADPCM can be decoded)
// and a whole WAVE image in memory is converted to 16-bit PCM of the same rate and channels.
// A test switch turns the conversion off, or replaces the driver list.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/SoundDevice.h"

namespace plat {

struct CodecDriver {
  uint32_t id = 0;              // non-zero driver id
  uint32_t support = 0;         // bit 0: a codec; bit 31: disabled
  bool detailsReadable = true;  // false: reading the details fails
  std::string shortName;
  std::string longName;
  uint16_t manufacturerId = 0;
  uint16_t productId = 0;
};

namespace codec {
constexpr uint32_t kSupportCodec = 0x1;
constexpr uint32_t kSupportDisabled = 0x80000000u;
}  // namespace codec

// Lists the codec drivers into `out`; 0, or the error code of a failed enumeration.
int32_t EnumerateCodecDrivers(std::vector<CodecDriver>* out);

// The version of the conversion service (high word 0x0200 and up: 2.0 or later).
uint32_t CodecVersion();

// Converts the compressed WAVE image `data` (a whole RIFF file) into 16-bit PCM. False when the
// conversion is off, the data is not a WAVE of a kind that can be decoded, or is damaged.
bool ConvertWaveToPcm(const uint8_t* data, size_t size, WaveFormat* format, std::vector<uint8_t>* pcm);

// --- test switches ---------------------------------------------------------------------
// Off: no driver is listed and every conversion fails. On by default.
void SetWaveConversionEnabled(bool on);
// Makes EnumerateCodecDrivers report `drivers` and `enumError` instead of the real list;
// null drivers restores the real list. Conversions keep working while the conversion is on.
void SetCodecDriversForTest(const std::vector<CodecDriver>* drivers, int32_t enumError);

}  // namespace plat
