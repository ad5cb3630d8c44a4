// The software mixer behind both sound back ends: it keeps the buffers of the sound device,
// and Mix sums the playing ones (resampled to the output rate, at their volumes) into
// interleaved stereo 16-bit frames. SDL's audio callback pulls it in the real program; tests
// pull it themselves, so the output is exact and repeatable. It is also the system mixer: five
// source lines, each a gain stage (the wave line scales the buffers, the compact-disc line the
// virtual CD drive's output, the synthesizer line MIDI output; nothing plays through the
// auxiliary and digital lines).
#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/MixerDevice.h"
#include "platform/SoundDevice.h"

namespace plat {

// The gain of a volume in hundredths of a decibel: 10^(mB / 2000), 0 at -10000 and below,
// 1 at 0 and above.
float GainOf(int32_t millibel);

// Something that adds its own frames to the mix through a mixer line (the virtual CD drive's
// output). It is pulled on the mixing thread with the mixer's lock held, so it must never call
// back into the mixer.
class IMixerSource {
 public:
  virtual ~IMixerSource() = default;
  // Adds `frames` stereo frames at `rate` Hz to `accum` (left, right, on the 16-bit scale),
  // scaled by `gain`.
  virtual void MixInto(float* accum, uint32_t frames, uint32_t rate, float gain) = 0;
};

class CSoundMixer : public ISoundDevice, public IMixerDevice {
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

  // --- the system mixer ------------------------------------------------------------------
  // Lines 0-4 in the game's order: wave output, synthesizer, compact disc, auxiliary, digital.
  static constexpr int kLineCount = 5;
  static constexpr uint32_t kLineTypes[kLineCount] = {mixer_line::kWaveOut, mixer_line::kSynthesizer,
                                                      mixer_line::kCompactDisc, mixer_line::kAuxiliary,
                                                      mixer_line::kDigital};
  // Every volume control runs from 0 to this value; the lines start at it (full volume).
  static constexpr uint32_t kControlMaximum = 65535;
  // Plays `source` through the line of `componentType` (null detaches). The source must stay
  // alive until it is detached; once this returns, Mix no longer uses a detached one.
  void AttachSource(uint32_t componentType, IMixerSource* source);
  // The value of a line's volume control (its component type), whether or not it is open.
  uint32_t LineValue(uint32_t componentType) const;
  // Plays `source` on a voice of its own beside the buffers (a movie's sound): it adds its
  // frames at the output rate with gain 1, and the wave line scales it with the buffers. It
  // must stay alive until removed; once RemoveVoice returns, Mix no longer uses it.
  void AddVoice(IMixerSource* source);
  void RemoveVoice(IMixerSource* source);

  bool OpenMixer() override;
  void CloseMixer() override;
  bool WaveOutputHasVolume() override { return true; }
  // The synthesizer line has a volume only while a MIDI output plays through it; the MIDI
  // output marks itself here (without a sound font there is none).
  bool MidiOutputHasVolume() override { return midiOutput_; }
  void SetMidiOutputPresent(bool present) { midiOutput_ = present; }
  bool FindControl(uint32_t componentType, uint32_t controlType, MixerControlInfo* out) override;
  bool GetControlValue(uint32_t controlId, uint32_t* value) override;
  bool SetControlValue(uint32_t controlId, uint32_t value) override;

  class Buffer;
  class Event;

 protected:
  // Called with the primary buffer's new format; the test device follows it with its output rate.
  virtual void OnPrimaryFormat(const WaveFormat& format) { (void)format; }
  void SetOutputRate(uint32_t rate);
  // Index of the first signalled event, or -1 (eventMutex_ held).
  static int FirstSignalled(ISoundEvent* const* events, int count);
  // Test back ends take a line away, or only its volume control (a component type).
  void SetLinePresence(uint32_t componentType, bool exists, bool hasControl);

  // Guards every event's state; eventCv_ is notified on every Set.
  std::mutex eventMutex_;
  std::condition_variable eventCv_;

 private:
  friend class Buffer;
  friend class Event;
  void MixBuffer(Buffer& b, float* accum, uint32_t frames);
  struct MixerLine {
    bool exists = true;
    bool hasControl = true;
    uint32_t value = kControlMaximum;
    IMixerSource* source = nullptr;
  };
  // The line of a component type or of a control id (line index + 1); null for none.
  MixerLine* LineOf(uint32_t componentType);
  MixerLine* LineOfControl(uint32_t controlId);

  mutable std::mutex mutex_;  // guards the buffers' state and the list
  std::vector<Buffer*> buffers_;
  std::vector<IMixerSource*> voices_;
  std::vector<float> accum_;
  uint32_t outputRate_;
  WaveFormat primaryFormat_{0, 0, 0, 0, 0, 0, 0};
  bool open_ = false;
  MixerLine lines_[kLineCount];
  int mixerOpenings_ = 0;
  bool midiOutput_ = false;
};

}  // namespace plat
