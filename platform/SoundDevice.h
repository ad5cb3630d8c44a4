// Sound output in the manner of a buffer-based sound API: a device with a primary output format,
// secondary buffers in their own formats, duplicates that share one sample block, position
// notifications that signal events, and the events, waits and worker threads the music streamer
// runs on. Volumes are hundredths of a decibel (gain 10^(mB/2000)), -10000 being silence.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

namespace plat {

// The wave format record: tag 1 is PCM; `extraSize` counts the bytes that follow it.
struct WaveFormat {
  uint16_t formatTag = 1;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t extraSize = 0;
};

// A PCM format with block align and bytes per second worked out.
inline WaveFormat PcmFormat(uint32_t rate, uint16_t channels, uint16_t bits) {
  WaveFormat f;
  f.formatTag = 1;
  f.channels = channels;
  f.samplesPerSec = rate;
  f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
  f.avgBytesPerSec = rate * f.blockAlign;
  f.bitsPerSample = bits;
  return f;
}

namespace snd {
// Results (0 success; the failures keep the classic codes so that their low 16 bits can be shown).
constexpr int32_t kOk = 0;
constexpr int32_t kErrGeneric = static_cast<int32_t>(0x80004005);
constexpr int32_t kErrOutOfMemory = static_cast<int32_t>(0x8007000E);
constexpr int32_t kErrInvalidParam = static_cast<int32_t>(0x80070057);
constexpr int32_t kErrAllocated = static_cast<int32_t>(0x8878000A);
constexpr int32_t kErrBadFormat = static_cast<int32_t>(0x88780064);
constexpr int32_t kErrNoDriver = static_cast<int32_t>(0x88780078);
constexpr int32_t kErrUninitialized = static_cast<int32_t>(0x887800AA);

// Buffer description flags.
constexpr uint32_t kPrimaryBuffer = 0x1;
constexpr uint32_t kLocSoftware = 0x8;
constexpr uint32_t kCtrlFrequency = 0x20;
constexpr uint32_t kCtrlPan = 0x40;
constexpr uint32_t kCtrlVolume = 0x80;
constexpr uint32_t kCtrlPositionNotify = 0x100;
constexpr uint32_t kStickyFocus = 0x4000;
constexpr uint32_t kGetCurrentPosition2 = 0x10000;

// Status bits.
constexpr uint32_t kStatusPlaying = 0x1;
constexpr uint32_t kStatusLooping = 0x4;

// Cooperative levels.
constexpr int kCoopNormal = 1;
constexpr int kCoopPriority = 2;

constexpr int32_t kVolumeMin = -10000;
constexpr int32_t kVolumeMax = 0;
}  // namespace snd

// A manual-reset event: stays signalled until reset.
class ISoundEvent {
 public:
  virtual ~ISoundEvent() = default;
  virtual void Set() = 0;
  virtual void Reset() = 0;
};

// A byte offset in a buffer whose passing by the play cursor signals `event`.
struct SoundNotification {
  uint32_t offset = 0;
  ISoundEvent* event = nullptr;
};

class ISoundBuffer {
 public:
  virtual ~ISoundBuffer() = default;  // releases the buffer (a duplicate keeps the shared block)
  // Primary buffer only: the output format.
  virtual int32_t SetFormat(const WaveFormat& format) = 0;
  virtual int32_t GetFormat(WaveFormat* format) = 0;
  // Starts playing from the cursor; on a playing buffer only the looping changes, so a
  // play-once on a looping buffer runs on to the buffer's end and stops there.
  virtual int32_t Play(bool looping) = 0;
  // Stops; the cursor stays where it is.
  virtual int32_t Stop() = 0;
  virtual int32_t SetCurrentPosition(uint32_t offset) = 0;
  virtual int32_t GetCurrentPosition(uint32_t* play, uint32_t* write) = 0;
  // kStatusPlaying / kStatusLooping; a change by Play or Stop is visible at once.
  virtual int32_t GetStatus(uint32_t* status) = 0;
  virtual int32_t SetVolume(int32_t millibel) = 0;
  virtual int32_t GetVolume(int32_t* millibel) = 0;
  // Two regions of the sample block starting at `offset` (the second one where the range wraps).
  // They are the samples themselves: write only where the play cursor is not (a stopped buffer,
  // or far enough ahead of the cursor).
  virtual int32_t Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
                       uint32_t* bytes2) = 0;
  virtual int32_t Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2) = 0;
  // Replaces the buffer's notification offsets (only while it is stopped).
  virtual int32_t SetNotificationPositions(const SoundNotification* positions, int count) = 0;
  virtual uint32_t Size() const = 0;
};

struct SoundBufferDesc {
  uint32_t flags = 0;
  uint32_t bytes = 0;     // 0 for the primary buffer
  WaveFormat format;      // ignored for the primary buffer
};

// A worker thread started by the device.
class ISoundThread {
 public:
  virtual ~ISoundThread() = default;  // joins the thread
  virtual bool HasExited() = 0;
};

constexpr uint32_t kWaitInfinite = 0xFFFFFFFF;
constexpr int kWaitTimeout = -1;
constexpr int kWaitFailed = -2;

class ISoundDevice {
 public:
  virtual ~ISoundDevice() = default;
  // Takes the device for the program; Close gives it back (buffers must be released first).
  virtual int32_t Open() = 0;
  virtual void Close() = 0;
  virtual int32_t SetCooperativeLevel(int level) = 0;
  virtual int32_t CreateBuffer(const SoundBufferDesc& desc, std::unique_ptr<ISoundBuffer>* out) = 0;
  // A buffer sharing the original's sample block, with its own cursor, state and volume.
  virtual int32_t DuplicateBuffer(ISoundBuffer* original, std::unique_ptr<ISoundBuffer>* out) = 0;

  virtual std::unique_ptr<ISoundEvent> CreateEvent() = 0;
  // Waits until one of the events is signalled (its index, the lowest first) or the time-out
  // in milliseconds of the platform clock has passed (kWaitTimeout).
  virtual int WaitAny(ISoundEvent* const* events, int count, uint32_t timeoutMs) = 0;
  virtual std::unique_ptr<ISoundThread> StartThread(std::function<void()> body) = 0;
};

}  // namespace plat
