// Start-up of the sound output and loading of sounds into channels.
#include "audio/SoundSystem.h"

#include <cstring>

#include "audio/OggMemoryDecoder.h"
#include "audio/WaveBytes.h"
#include "platform/WaveConverter.h"
#include "resource/ArchiveFile.h"
#include "resource/EntryBytes.h"
#include "resource/LittleEndian.h"

namespace {
// Format tags converted through the compression service.
constexpr uint16_t kCompressedTags[] = {0x2, 0x3, 0x10, 0x11, 0x12, 0x13, 0x14, 0x20, 0x40, 0x200};

// Linear search is enough for ten tags. A tag outside the table that is not 1 (PCM) makes
// LoadImage refuse the sound.
bool IsCompressedTag(uint16_t tag) {
  for (uint16_t t : kCompressedTags)
    if (t == tag) return true;
  return false;
}
}  // namespace

CSoundSystem::CSoundSystem(IAudioHost* host) : host_(host) {}

CSoundSystem::~CSoundSystem() {
  // The pointer is null when Init never ran or when the manager failed to start, so there may be
  // nothing to shut down.
  if (manager) {
    manager->Shutdown();
    manager.reset();
  }
}

// Packs two results into one byte. A manager that fails with code 1 gives (1 << 4) | 2 = 0x12; a
// working manager gives 0x00 with the codec and 0x01 without it.
SoundInitResult CSoundSystem::Init(int32_t* detail) {
  soundAvailable = 0;
  adpcmAvailable = 0;
  // Starts as "sound but no conversion", the state that remains when the codec search fails or
  // finds nothing.
  uint8_t low = 1;
  int32_t d = 0;
  manager = std::make_unique<CSoundManager>(host_);
  const int code = manager->Init(&d, 0);
  if (code != 0) {
    low = 2;
    manager.reset();
  } else {
    soundAvailable = 1;
    const int32_t error = FindImaDriver();
    if (error != 0) {
      // A failed codec enumeration is reported through `detail` but does not take the sound down:
      // PCM and Vorbis still load.
      d = error;
    } else if (imaDriverFound) {
      RegisterAcm();
      low = 0;
      adpcmAvailable = 1;
    }
  }
  if (detail) *detail = d;
  return static_cast<SoundInitResult>(((code & 0xF) << 4) | low);
}

uint8_t CSoundSystem::GetStatus() const {
  // Sound is tested first because adpcmAvailable is also 0 when the manager did not start.
  if (soundAvailable == 0) return 2;
  if (adpcmAvailable == 0) return 1;
  return 0;
}

int32_t CSoundSystem::FindImaDriver() {
  std::vector<plat::CodecDriver> drivers;
  const int32_t error = plat::EnumerateCodecDrivers(&drivers);
  if (error != 0) return error;
  for (const plat::CodecDriver& drv : drivers) {
    imaDriverFound = 0;
    if (!(drv.support & plat::codec::kSupportCodec) || (drv.support & plat::codec::kSupportDisabled)) continue;
    // Unreadable details end the whole search, with the found flag already cleared and no error
    // returned.
    if (!drv.detailsReadable) break;
    // Both names and the product id must match, so another vendor's IMA codec does not count.
    if (drv.shortName == "Microsoft IMA ADPCM" && drv.longName == "Microsoft IMA ADPCM CODEC" && drv.productId == 34) {
      imaDriverFound = 1;
      break;
    }
  }
  return 0;
}

bool CSoundSystem::RegisterAcm() {
  LoadAcmLibrary();
  // Driver-change notifications would arrive as a window message nobody handles: only the
  // registration's id is kept.
  if ((plat::CodecVersion() >> 16) >= 0x0200) acmNotifyId = 1;
  return true;
}

bool CSoundSystem::LoadAcmLibrary() {
  if (acmModule == 0) return false;
  acmModule = 1;
  return true;
}

// --- loading -----------------------------------------------------------------------------

bool CSoundSystem::LoadSound(CArchiveFile* file, uint32_t size, int channel) {
  // Cleared for each load, so a 1 afterwards means that this very load went through ConvertToPcm.
  conversionResult = 0;
  if (soundAvailable != 1 || !manager || !file) return false;
  // At most `size` bytes, and no more than the entry and its file hold; one zero byte after.
  if (!ReadWholeEntry(*file, image, size, 1)) return false;
  return LoadImage(imageSize(), channel);
}

bool CSoundSystem::LoadSoundData(const uint8_t* data, uint32_t size, int channel) {
  conversionResult = 0;
  if (soundAvailable != 1 || !manager || (!data && size)) return false;
  // The extra zero byte is part of the contract with imageSize(), which reports one less than the
  // vector: 100 bytes of data make 101 here and 100 there. The cast keeps the + 1 from wrapping at
  // the largest 32-bit size.
  image.assign(static_cast<size_t>(size) + 1, 0);
  if (size) std::memcpy(image.data(), data, size);
  return LoadImage(size, channel);
}

// Tries Vorbis first, then parses the image as WAVE and lets the format tag choose between a plain
// copy and the conversion. The result of either ends up in `output`.
bool CSoundSystem::LoadImage(uint32_t size, int channel) {
  // Every exit goes through this, so neither the image nor the PCM outlives the load. Clearing
  // alone would keep the vectors' capacity.
  auto finish = [this](bool result) {
    output.clear();
    output.shrink_to_fit();
    image.clear();
    image.shrink_to_fit();
    return result;
  };
  if (LoadSoundFromMemory(manager.get(), channel, image.data(), size)) return finish(true);
  if (!ReadWaveFormat()) return finish(false);
  const uint8_t* pcm = nullptr;
  uint32_t pcmSize = 0;
  if (waveFormat.formatTag == 1) {
    // The payload of the "data" chunk the parse found; it lies within the member.
    if (!haveData) return finish(false);
    const auto from = image.begin() + static_cast<ptrdiff_t>(dataOffset);
    output.assign(from, from + static_cast<ptrdiff_t>(dataSize));
    pcm = output.data();
    pcmSize = dataSize;
  } else if (IsCompressedTag(waveFormat.formatTag)) {
    if (!adpcmAvailable || !ConvertToPcm()) return finish(false);
    pcm = output.data();
    pcmSize = static_cast<uint32_t>(output.size());
  } else {
    return finish(false);
  }
  // Released only once the PCM is at hand, so a sound that cannot be parsed or converted leaves
  // the old one in the channel. Empty PCM still empties the channel and fails.
  manager->ReleaseChannel(channel);
  const bool ok = pcmSize > 0 && manager->CreateChannelBuffers(channel, waveFormat, pcm, pcmSize);
  FreeWaveHeader();
  return finish(ok);
}

bool CSoundSystem::LoadSoundFromMemory(CSoundManager* target, int channel, const uint8_t* data, uint32_t size) {
  if (!target) return false;
  COggMemoryDecoder decoder;
  if (!decoder.Open(data, size)) return false;
  const uint64_t bytes = decoder.GetPcmSize();
  // CreateChannelBuffers takes a 32-bit byte count, so a longer stream is refused rather than cut
  // by the cast below.
  if (bytes == 0 || bytes > 0xFFFFFFFFu) return false;
  std::vector<uint8_t> block;
  decoder.DecodeAll(&block, bytes);
  // A stream whose announced length its data cannot back is refused.
  if (block.size() != bytes) return false;
  target->ReleaseChannel(channel);
  return target->CreateChannelBuffers(channel, decoder.GetFormat(), block.data(), static_cast<uint32_t>(bytes));
}

bool CSoundSystem::ReadWaveFormat() {
  // Clears the flag first, so haveWaveFormat is true only after a parse that succeeded.
  FreeWaveHeader();
  if (ParseWaveHeader() != 0) return false;
  haveWaveFormat = true;
  return true;
}

int CSoundSystem::ParseWaveHeader() {
  dataSize = 0;
  dataOffset = 0;
  haveData = false;
  sampleCount = -1;
  WaveChunks chunks;
  if (const int error = ReadWaveChunks(image.data(), imageSize(), UINT64_MAX, &chunks)) return error;
  if (!chunks.haveFormat) return 1;
  dataSize = chunks.dataSize;
  dataOffset = chunks.dataOffset;
  haveData = chunks.haveData;
  sampleCount = chunks.factSamples;
  waveFormat = LoadWaveFormat(chunks.format);
  // Plain PCM has no extra bytes. For other tags their count is the 16-bit field after the 16
  // basic format bytes, so a 20-byte chunk has room for 2 of them and a count of 4 gives error 6.
  waveFormat.extraSize = waveFormat.formatTag == 1 ? 0 : LoadU16(chunks.format + 16);
  // The extra bytes of a compressed format lie within its chunk.
  if (waveFormat.formatTag != 1 && chunks.formatSize >= 18 && 18u + waveFormat.extraSize > chunks.formatSize)
    return 6;
  if (sampleCount != -1) return 0;
  if (waveFormat.formatTag == 1) {
    // Without a stored count, PCM derives it from whole blocks: 88200 bytes at blockAlign 4 are
    // 22050 samples. A zero blockAlign gives 0 instead of a division by zero.
    sampleCount = waveFormat.blockAlign ? dataSize / waveFormat.blockAlign : 0;
    return 0;
  }
  // A compressed format's sample count cannot be derived from its byte count here, so a missing
  // one is an error.
  return 6;
}

void CSoundSystem::FreeWaveHeader() { haveWaveFormat = false; }

bool CSoundSystem::ConvertToPcm() {
  plat::WaveFormat destination{};
  std::vector<uint8_t> pcm;
  // The converter gets the whole WAVE image, header included, not just the data chunk.
  if (!plat::ConvertWaveToPcm(image.data(), imageSize(), &destination, &pcm)) return false;
  // LoadImage creates the channel buffers from waveFormat, so it must now describe the converted
  // PCM. On failure both members keep their values.
  waveFormat = destination;
  output = std::move(pcm);
  conversionResult = 1;
  return true;
}
