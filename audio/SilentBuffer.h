// A silent looping buffer that keeps the sound output running while nothing else plays.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/SoundDevice.h"

class CSilentBuffer {
 public:
  CSilentBuffer() = default;
  virtual ~CSilentBuffer();
  CSilentBuffer(const CSilentBuffer&) = delete;
  CSilentBuffer& operator=(const CSilentBuffer&) = delete;

  // Creates a PCM buffer of `ms` milliseconds filled with silence and plays it looping.
  // Any failure releases it again and returns false.
  bool Create(plat::ISoundDevice* device, uint32_t rate, uint16_t channels, uint16_t bits, uint32_t ms);
  void Release();
  bool FillSilence();

  plat::ISoundDevice* device = nullptr;
  std::unique_ptr<plat::ISoundBuffer> buffer;
  uint32_t rate = 0;
  uint16_t channels = 0;
  uint16_t bits = 0;
  uint32_t lengthMs = 0;
};
