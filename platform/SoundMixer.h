// The software mixer behind both sound back ends: it keeps the buffers of the sound device,
// and Mix sums the playing ones (resampled to the output rate, at their volumes) into
// interleaved stereo 16-bit frames. SDL's audio callback pulls it in the real program; tests
// pull it themselves, so the output is exact and repeatable.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/SoundDevice.h"

namespace plat {

class CSoundMixer : public ISoundDevice {
 public:
  explicit CSoundMixer(uint32_t outputRate);
  ~CSoundMixer() override;

  // Writes `frames` stereo frames (left, right) into `out`, advancing every playing buffer and
  // signalling the notifications its cursor passed. Any thread.
  void Mix(int16_t* out, uint32_t frames);
  uint32_t OutputRate() const;
  // The format last set on the primary buffer (zero before).
  WaveFormat PrimaryFormat() const;
  // Number of secondary buffers alive (duplicates included).
  size_t BufferCount() const;

  int32_t Open() override;
  void Close() override;
  int32_t SetCooperativeLevel(int level) override;
  int32_t CreateBuffer(const SoundBufferDesc& desc, std::unique_ptr<ISoundBuffer>* out) override;
  int32_t DuplicateBuffer(ISoundBuffer* original, std::unique_ptr<ISoundBuffer>* out) override;
  std::unique_ptr<ISoundEvent> CreateEvent() override;
  // Real-time waits; the test device replaces them by waits on the virtual clock.
  int WaitAny(ISoundEvent* const* events, int count, uint32_t timeoutMs) override;
  std::unique_ptr<ISoundThread> StartThread(std::function<void()> body) override;

  class Buffer;
  class Event;

 protected:
  // Called with the primary buffer's new format; the test device follows it with its output rate.
  virtual void OnPrimaryFormat(const WaveFormat& format) { (void)format; }
  void SetOutputRate(uint32_t rate);
  // Index of the first signalled event, or -1 (eventMutex_ held).
  static int FirstSignalled(ISoundEvent* const* events, int count);

  // Guards every event's state; eventCv_ is notified on every Set.
  std::mutex eventMutex_;
  std::condition_variable eventCv_;

 private:
  friend class Buffer;
  friend class Event;
  void MixBuffer(Buffer& b, float* accum, uint32_t frames);

  mutable std::mutex mutex_;  // guards the buffers' state and the list
  std::vector<Buffer*> buffers_;
  std::vector<float> accum_;
  uint32_t outputRate_;
  WaveFormat primaryFormat_{0, 0, 0, 0, 0, 0, 0};
  bool open_ = false;
};

}  // namespace plat
