// The test sound device: the software mixer pulled by the test instead of a sound card, with
// waits and worker threads on the virtual clock. Settle blocks until every worker thread is
// waiting with nothing to wake it, so a test that advances time and mixes output sees the
// same result on every run. Failure switches reach the start-up's error paths.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <vector>

#include "platform/SoundMixer.h"

namespace plat::test {

class VirtualClock;

class TestSoundDevice : public CSoundMixer {
 public:
  explicit TestSoundDevice(VirtualClock* clock);
  ~TestSoundDevice() override;

  // Mixes `frames` output frames and appends them to `output` (stereo, interleaved).
  void MixFrames(uint32_t frames);
  // Advances the virtual clock `ms` milliseconds in steps of `stepMs`, mixing the output that
  // belongs to each step and letting the worker threads settle after each one.
  void RunMs(uint32_t ms, uint32_t stepMs = 1);
  // Mixes the output that belongs to the virtual clock's time since the last call (the first
  // call only marks the start), in steps of `stepMs` with the workers settled between them:
  // whole-program tests call it after each pass of the message loop.
  void MixToClock(uint32_t stepMs = 10);
  // Returns once every worker thread waits with no signalled event and no passed time-out.
  void Settle();
  // Live worker threads.
  int LiveThreads();

  int32_t Open() override;
  int32_t SetCooperativeLevel(int level) override;
  int32_t CreateBuffer(const SoundBufferDesc& desc, std::unique_ptr<ISoundBuffer>* out) override;
  int32_t DuplicateBuffer(ISoundBuffer* original, std::unique_ptr<ISoundBuffer>* out) override;
  int WaitAny(ISoundEvent* const* events, int count, uint32_t timeoutMs) override;
  std::unique_ptr<ISoundThread> StartThread(std::function<void()> body) override;

  // Everything mixed so far (stereo frames, interleaved) and the frames mixed in total.
  std::vector<int16_t> output;
  uint64_t framesMixed = 0;
  // Descriptions of the buffers created, in order (the primary buffer included).
  std::vector<SoundBufferDesc> created;

  // Failure switches: results to return instead of success.
  int32_t openResult = 0;
  int32_t priorityLevelResult = 0;
  int32_t normalLevelResult = 0;
  int32_t primaryResult = 0;
  // The n-th secondary buffer creation (counting from 1) and all after it fail; 0: none.
  int failBuffersFrom = 0;
  int32_t bufferResult = snd::kErrOutOfMemory;
  bool failDuplicates = false;

  // The system mixer: absent, outputs without volume support, a line or only its control taken
  // away, failing reads or writes; every write that reached a control, in order.
  bool mixerPresent = true;
  bool waveVolume = true;
  bool midiVolume = true;
  void RemoveMixerLine(uint32_t componentType, bool keepLine = false) {
    SetLinePresence(componentType, keepLine, false);
  }
  bool failMixerReads = false;
  bool failMixerWrites = false;
  struct MixerWrite {
    uint32_t control;
    uint32_t value;
  };
  std::vector<MixerWrite> mixerWrites;

  bool OpenMixer() override { return mixerPresent && CSoundMixer::OpenMixer(); }
  bool WaveOutputHasVolume() override { return waveVolume; }
  bool MidiOutputHasVolume() override { return midiVolume; }
  bool GetControlValue(uint32_t controlId, uint32_t* value) override {
    return !failMixerReads && CSoundMixer::GetControlValue(controlId, value);
  }
  bool SetControlValue(uint32_t controlId, uint32_t value) override;

 protected:
  void OnPrimaryFormat(const WaveFormat& format) override;

 private:
  struct Waiter {
    ISoundEvent* const* events;
    int count;
    bool timed;
    uint32_t start;
    uint32_t timeout;
  };
  bool Runnable(const Waiter& w) const;

  VirtualClock* clock_;
  std::condition_variable settleCv_;
  std::vector<Waiter*> waiters_;  // guarded by eventMutex_
  int live_ = 0;                  // guarded by eventMutex_
  int secondaryCount_ = 0;
  uint64_t msFrames_ = 0;         // output frames per elapsed millisecond, accumulated
  uint64_t msElapsed_ = 0;
  bool clockMarked_ = false;
  uint32_t mixedTo_ = 0;     // clock time up to which MixToClock has mixed
  uint64_t clockFrames_ = 0;  // its output frames per millisecond, accumulated
};

}  // namespace plat::test
