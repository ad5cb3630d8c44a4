// The root of the sound output: start-up with its probes for the device and the compressed
// WAVE conversion, the channel manager, and loading sounds (Ogg Vorbis, PCM WAVE, compressed
// WAVE) whole into a channel.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/SoundManager.h"
#include "platform/SoundDevice.h"

// Low nibble: 0 everything available, 1 no compressed WAVE conversion, 2 no sound at all;
// high nibble: the channel manager's start-up code.
using SoundInitResult = uint8_t;

class CArchiveFile;
class IAudioHost;

class CSoundSystem {
 public:
  // The host goes to the channel manager each Init makes.
  explicit CSoundSystem(IAudioHost* host = nullptr);
  virtual ~CSoundSystem();
  CSoundSystem(const CSoundSystem&) = delete;
  CSoundSystem& operator=(const CSoundSystem&) = delete;

  // Brings the channel manager up; `detail` gets the device result of a failed manager start,
  // the error of a failed codec enumeration, else 0.
  SoundInitResult Init(int32_t* detail);
  // 2 without sound, 1 without conversion, else 0.
  uint8_t GetStatus() const;

  // Loads the archive member `file` stands at (`size` bytes) into `channel`: Ogg Vorbis, PCM
  // WAVE, or compressed WAVE when the conversion is available. True when the channel holds it.
  bool LoadSound(CArchiveFile* file, uint32_t size, int channel);
  // The same for a member already in memory.
  bool LoadSoundData(const uint8_t* data, uint32_t size, int channel);
  bool LoadSoundFromMemory(CSoundManager* target, int channel, const uint8_t* data, uint32_t size);
  // Reads the format of the WAVE image being loaded; false on any error of the parse.
  bool ReadWaveFormat();
  // 0, or the error code of the parse (1 no format, 6 damaged, 7 no memory).
  int ParseWaveHeader();
  void FreeWaveHeader();

  int32_t acmModule = -1;  // -1 until the conversion service is looked for, 0 when it is missing
  uint32_t acmNotifyId = 0;
  // Loading state: the format block of the WAVE being loaded, the data size and the sample count.
  plat::WaveFormat waveFormat{0, 0, 0, 0, 0, 0, 0};
  bool haveWaveFormat = false;
  uint32_t dataSize = 0;
  uint32_t dataOffset = 0;
  bool haveData = false;  // the image has a "data" chunk
  int64_t sampleCount = -1;
  uint32_t conversionResult = 0;
  std::vector<uint8_t> image;   // the member being loaded, plus one zero byte
  std::vector<uint8_t> output;  // PCM produced from it
  uint32_t imaDriverFound = 0;
  std::unique_ptr<CSoundManager> manager;
  uint8_t soundAvailable = 0;
  uint8_t adpcmAvailable = 0;

 private:
  // Looks for the IMA ADPCM codec among the codec drivers; the driver-enumeration error or 0.
  int32_t FindImaDriver();
  bool RegisterAcm();
  bool LoadAcmLibrary();
  bool ConvertToPcm();
  // Steps 3 on of a load, on the member in `image`.
  bool LoadImage(uint32_t size, int channel);
  uint32_t imageSize() const { return image.empty() ? 0 : static_cast<uint32_t>(image.size() - 1); }

  IAudioHost* host_ = nullptr;
};
