// The keep-alive buffer of the channel manager.
#include "audio/SilentBuffer.h"

#include <cstring>

// Loops a block of zeros on the device from Create until Release, which Create also calls first,
// so that one object holds at most one buffer.
CSilentBuffer::~CSilentBuffer() { Release(); }

bool CSilentBuffer::Create(plat::ISoundDevice* dev, uint32_t sampleRate, uint16_t channelCount, uint16_t bitsPerSample,
                           uint32_t ms) {
  Release();
  device = dev;
  rate = sampleRate;
  channels = channelCount;
  bits = bitsPerSample;
  lengthMs = ms;
  if (!device) return false;
  plat::SoundBufferDesc desc;
  desc.format = plat::PcmFormat(rate, channels, bits);
  desc.flags = plat::snd::kLocSoftware;
  // The product is taken in 64 bits because 88200 bytes per second overflows 32 bits from about 49
  // seconds on; 1000 ms gives 88200 bytes.
  desc.bytes = static_cast<uint32_t>(static_cast<uint64_t>(desc.format.avgBytesPerSec) * ms / 1000);
  // The silence is written before Play, so the loop never sounds unfilled memory.
  if (device->CreateBuffer(desc, &buffer) != plat::snd::kOk || !buffer || !FillSilence() ||
      buffer->SetCurrentPosition(0) != plat::snd::kOk || buffer->Play(true) != plat::snd::kOk) {
    Release();
    return false;
  }
  return true;
}

void CSilentBuffer::Release() {
  if (!buffer) return;
  buffer->Stop();
  buffer.reset();
}

bool CSilentBuffer::FillSilence() {
  if (!buffer) return false;
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  if (buffer->Lock(0, buffer->Size(), &p1, &n1, &p2, &n2) != plat::snd::kOk) return false;
  // The lock may hand out two regions, either of them null.
  if (p1) std::memset(p1, 0, n1);
  if (p2) std::memset(p2, 0, n2);
  return buffer->Unlock(p1, n1, p2, n2) == plat::snd::kOk;
}
