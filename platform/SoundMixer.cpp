// Buffers, duplicates, notifications and the mixing loop of the software sound device.
#include "platform/SoundMixer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace plat {

namespace {
constexpr uint64_t kOne = 1ull << 32;  // one frame in the 32.32 cursor

// The sample block shared by a buffer and its duplicates.
struct SampleBlock {
  // Sized once in CreateBuffer and not resized afterwards, so the pointers Lock hands out stay
  // valid while a buffer holds the block.
  std::vector<uint8_t> bytes;
};

}  // namespace

float GainOf(int32_t millibel) {
  // The lowest volume is silence, not 10^-5, however many buffers are mixed.
  if (millibel <= snd::kVolumeMin) return 0.0f;
  if (millibel > 0) millibel = 0;
  // Every -2000 divides the amplitude by ten: 0 gives 1.0, -2000 gives 0.1 and -4000 gives 0.01.
  return static_cast<float>(std::pow(10.0, millibel / 2000.0));
}

// All events of a mixer share its one mutex and condition variable, which lets a single WaitAny
// watch several of them. An event must not outlive its mixer.
class CSoundMixer::Event : public ISoundEvent {
 public:
  explicit Event(CSoundMixer* owner) : owner_(owner) {}
  void Set() override {
    std::lock_guard<std::mutex> lock(owner_->eventMutex_);
    signalled = true;
    // Wakes every waiter, because the one condition variable cannot tell who waits for which
    // event; each waiter checks its own list again.
    owner_->eventCv_.notify_all();
  }
  void Reset() override {
    std::lock_guard<std::mutex> lock(owner_->eventMutex_);
    signalled = false;
  }
  bool signalled = false;  // guarded by the owner's eventMutex_

 private:
  CSoundMixer* owner_;
};

// A buffer is a cursor and play state over a sample block that duplicates may share. The control
// methods and Mix meet under the owner's mutex_, so a change takes effect between two mixing
// calls, never inside one.
class CSoundMixer::Buffer : public ISoundBuffer {
 public:
  Buffer(CSoundMixer* owner, bool primary) : owner_(owner), primary_(primary) {
    // A primary buffer only carries the output format, so it is not registered and Mix never sees
    // it.
    if (!primary_) {
      std::lock_guard<std::mutex> lock(owner_->mutex_);
      owner_->buffers_.push_back(this);
    }
  }
  ~Buffer() override {
    if (primary_) return;
    // Once the pointer is removed under the mutex, Mix can no longer reach this buffer.
    std::lock_guard<std::mutex> lock(owner_->mutex_);
    auto& list = owner_->buffers_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }

  int32_t SetFormat(const WaveFormat& format) override {
    if (!primary_) return snd::kErrInvalidParam;
    if (format.formatTag != 1 || format.channels == 0 || format.samplesPerSec == 0) return snd::kErrBadFormat;
    {
      std::lock_guard<std::mutex> lock(owner_->mutex_);
      format_ = format;
      owner_->primaryFormat_ = format;
    }
    // Called after the lock is released, so that the hook may use members that take mutex_
    // themselves, such as SetOutputRate.
    owner_->OnPrimaryFormat(format);
    return snd::kOk;
  }
  int32_t GetFormat(WaveFormat* format) override {
    if (!format) return snd::kErrInvalidParam;
    std::lock_guard<std::mutex> lock(owner_->mutex_);
    *format = primary_ ? owner_->primaryFormat_ : format_;
    return snd::kOk;
  }
  // The cursor is left alone, so playing resumes where Stop left it.
  int32_t Play(bool looping) override {
    std::lock_guard<std::mutex> lock(owner_->mutex_);
    playing = true;
    this->looping = looping;
    return snd::kOk;
  }
  int32_t Stop() override {
    std::lock_guard<std::mutex> lock(owner_->mutex_);
    playing = false;
    return snd::kOk;
  }
  int32_t SetCurrentPosition(uint32_t offset) override {
    if (primary_) return snd::kErrInvalidParam;
    std::lock_guard<std::mutex> lock(owner_->mutex_);
    if (offset >= Bytes()) return snd::kErrInvalidParam;
    // The offset is rounded down to a whole frame: with 4-byte frames, offset 10 becomes frame 2
    // and reads back as 8. The fraction of the cursor is cleared.
    cursor = static_cast<uint64_t>(offset / format_.blockAlign) << 32;
    return snd::kOk;
  }
  int32_t GetCurrentPosition(uint32_t* play, uint32_t* write) override {
    std::lock_guard<std::mutex> lock(owner_->mutex_);
    // The shift drops the fraction, so the position is a multiple of the frame size. Play and
    // write positions are reported as the same value.
    const uint32_t pos = primary_ ? 0 : static_cast<uint32_t>((cursor >> 32) * format_.blockAlign);
    if (play) *play = pos;
    if (write) *write = pos;
    return snd::kOk;
  }
  int32_t GetStatus(uint32_t* status) override {
    if (!status) return snd::kErrInvalidParam;
    std::lock_guard<std::mutex> lock(owner_->mutex_);
    *status = playing ? (snd::kStatusPlaying | (looping ? snd::kStatusLooping : 0)) : 0;
    return snd::kOk;
  }
  int32_t SetVolume(int32_t millibel) override {
    if (millibel < snd::kVolumeMin || millibel > snd::kVolumeMax) return snd::kErrInvalidParam;
    std::lock_guard<std::mutex> lock(owner_->mutex_);
    volume = millibel;
    // The gain is worked out here once, so the mixing loop needs no pow call.
    gain = GainOf(millibel);
    return snd::kOk;
  }
  int32_t GetVolume(int32_t* millibel) override {
    if (!millibel) return snd::kErrInvalidParam;
    std::lock_guard<std::mutex> lock(owner_->mutex_);
    *millibel = volume;
    return snd::kOk;
  }
  int32_t Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
               uint32_t* bytes2) override {
    if (primary_ || !part1 || !bytes1) return snd::kErrInvalidParam;
    std::lock_guard<std::mutex> lock(owner_->mutex_);
    const uint32_t size = Bytes();
    // One lock at a time per buffer object. The flag is not part of the sample block, so a
    // duplicate has its own.
    if (locked_ || offset >= size || bytes == 0 || bytes > size) return snd::kErrInvalidParam;
    // The range wraps at the end of the block: with 1000 bytes, offset 900 and 300 bytes wanted,
    // the first part is 100 bytes at 900 and the second 200 bytes at 0. A caller that passes no
    // part2 gets an error instead of a shortened range.
    const uint32_t first = std::min(bytes, size - offset);
    if (!part2 && first < bytes) return snd::kErrInvalidParam;
    // The regions are the sample block itself, as the sound API hands them out: writers keep to
    // regions the mixer is not reading (a stopped buffer, or quarters ahead of the cursor), so
    // the block's bytes are never read and written at once.
    uint8_t* base = block->bytes.data();
    *part1 = base + offset;
    *bytes1 = first;
    if (part2) *part2 = first < bytes ? base : nullptr;
    if (bytes2) *bytes2 = bytes - first;
    locked_ = true;
    return snd::kOk;
  }
  // The caller wrote straight into the block, so there is nothing to copy back and the arguments
  // are not used.
  int32_t Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2) override {
    (void)part1;
    (void)bytes1;
    (void)part2;
    (void)bytes2;
    std::lock_guard<std::mutex> lock(owner_->mutex_);
    if (!locked_) return snd::kErrInvalidParam;
    locked_ = false;
    return snd::kOk;
  }
  int32_t SetNotificationPositions(const SoundNotification* positions, int count) override {
    if (primary_ || !(flags_ & snd::kCtrlPositionNotify) || count < 0 || (count > 0 && !positions))
      return snd::kErrInvalidParam;
    std::lock_guard<std::mutex> lock(owner_->mutex_);
    if (playing) return snd::kErrInvalidParam;
    // All entries are checked before the list is replaced, so a bad one leaves the former
    // notifications in place. A count of 0 clears them.
    for (int i = 0; i < count; ++i)
      if (positions[i].offset >= Bytes() || !positions[i].event) return snd::kErrInvalidParam;
    notifications.assign(positions, positions + count);
    return snd::kOk;
  }
  uint32_t Size() const override {
    std::lock_guard<std::mutex> lock(owner_->mutex_);
    return Bytes();
  }

  // Takes no lock, so callers hold mutex_ already; Size is the locking form. A primary buffer has
  // no block and gives 0.
  uint32_t Bytes() const { return block ? static_cast<uint32_t>(block->bytes.size()) : 0; }
  // An incomplete frame at the end is not counted: 1001 bytes of 4-byte frames make 250 frames.
  uint32_t Frames() const { return format_.blockAlign ? Bytes() / format_.blockAlign : 0; }

  // Signals the notifications whose frame lies in [from, to) (mutex_ held).
  void Notify(uint64_t fromFrame, uint64_t toFrame) {
    for (const SoundNotification& n : notifications) {
      // An offset inside a frame counts as that frame. As the range is half open, a notification
      // on the boundary between two runs fires once, in the later one.
      const uint64_t f = n.offset / format_.blockAlign;
      // Set takes eventMutex_ while mutex_ is held. Code holding eventMutex_ must therefore never
      // take mutex_, or the two could deadlock.
      if (f >= fromFrame && f < toFrame) n.event->Set();
    }
  }

  // Takes no lock itself. It runs before the buffer is handed to the caller, while `playing` is
  // still false and Mix passes the buffer over.
  void Init(const WaveFormat& format, uint32_t flags, std::shared_ptr<SampleBlock> b) {
    format_ = format;
    flags_ = flags;
    block = std::move(b);
  }
  const WaveFormat& Format() const { return format_; }
  uint32_t Flags() const { return flags_; }

  // Mixing state, guarded by the owner's mutex_.
  std::shared_ptr<SampleBlock> block;
  // The upper 32 bits are the frame and the lower 32 the fraction: 0x0000000580000000 is frame
  // 5.5.
  uint64_t cursor = 0;  // frames, 32.32 fixed point
  bool playing = false;
  bool looping = false;
  int32_t volume = 0;
  float gain = 1.0f;
  // The event pointers are not owned: each event must live until the buffer is gone or its
  // notifications are replaced.
  std::vector<SoundNotification> notifications;

 private:
  CSoundMixer* owner_;
  bool primary_;
  // All zero until Init, so the frame size is 0, which Frames checks before dividing.
  WaveFormat format_{0, 0, 0, 0, 0, 0, 0};
  uint32_t flags_ = 0;
  bool locked_ = false;
};

namespace {
// Runs the body on its own thread and raises a flag when it returns, so HasExited can be asked
// without blocking.
class StdThread : public ISoundThread {
 public:
  explicit StdThread(std::function<void()> body)
      : thread_([this, body = std::move(body)] {
          body();
          exited_.store(true);
        }) {}
  ~StdThread() override {
    // Waits for the body to return, so whoever destroys the thread must first make the body end.
    if (thread_.joinable()) thread_.join();
  }
  bool HasExited() override { return exited_.load(); }

 private:
  // Declared before thread_ because members are built in this order: the new thread may set the
  // flag before the constructor has finished.
  std::atomic<bool> exited_{false};
  std::thread thread_;
};
}  // namespace

// The rate is a divisor in MixBuffer, so 0 is replaced here and ignored in SetOutputRate.
CSoundMixer::CSoundMixer(uint32_t outputRate) : outputRate_(outputRate ? outputRate : 44100) {}

CSoundMixer::~CSoundMixer() = default;

uint32_t CSoundMixer::OutputRate() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return outputRate_;
}

void CSoundMixer::SetOutputRate(uint32_t rate) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (rate) outputRate_ = rate;
}

WaveFormat CSoundMixer::PrimaryFormat() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return primaryFormat_;
}

size_t CSoundMixer::BufferCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return buffers_.size();
}

int32_t CSoundMixer::Open() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (open_) return snd::kErrAllocated;
  open_ = true;
  return snd::kOk;
}

// Buffers are neither stopped nor unregistered here, and Mix does not look at open_, so a buffer
// that still plays goes on being mixed.
void CSoundMixer::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  open_ = false;
  primaryFormat_ = WaveFormat{0, 0, 0, 0, 0, 0, 0};
}

int32_t CSoundMixer::SetCooperativeLevel(int level) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!open_) return snd::kErrUninitialized;
  // The level is only checked, not stored: both accepted levels behave alike.
  return level == snd::kCoopNormal || level == snd::kCoopPriority ? snd::kOk : snd::kErrInvalidParam;
}

int32_t CSoundMixer::CreateBuffer(const SoundBufferDesc& desc, std::unique_ptr<ISoundBuffer>* out) {
  if (!out) return snd::kErrInvalidParam;
  // Done before any lock is taken, because destroying an old buffer locks mutex_ in its
  // destructor.
  out->reset();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_) return snd::kErrUninitialized;
  }
  if (desc.flags & snd::kPrimaryBuffer) {
    if (desc.bytes != 0) return snd::kErrInvalidParam;
    *out = std::make_unique<Buffer>(this, true);
    return snd::kOk;
  }
  const WaveFormat& f = desc.format;
  // The frame size must fit the channels and bits, because Fetch steps by those while the cursor
  // arithmetic divides by blockAlign. avgBytesPerSec is not checked.
  const bool pcm = f.formatTag == 1 && (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
                   (f.channels == 1 || f.channels == 2) && f.samplesPerSec >= 100 &&
                   f.samplesPerSec <= 200000 && f.blockAlign == f.channels * f.bitsPerSample / 8;
  if (!pcm) return snd::kErrBadFormat;
  // At least one whole frame is required, so a playing buffer always has something to advance
  // over.
  if (desc.bytes < f.blockAlign || desc.bytes > 0x0FFFFFFF) return snd::kErrInvalidParam;
  auto block = std::make_shared<SampleBlock>();
  // Silence is 0x80 for 8-bit samples, 0 for 16-bit ones.
  block->bytes.assign(desc.bytes, f.bitsPerSample == 8 ? 0x80 : 0);
  // The constructor locks mutex_, so this must stay outside the locked scope above. The buffer is
  // registered before Init has run, which Mix tolerates because it skips buffers that are not
  // playing.
  auto b = std::make_unique<Buffer>(this, false);
  b->Init(f, desc.flags, std::move(block));
  *out = std::move(b);
  return snd::kOk;
}

int32_t CSoundMixer::DuplicateBuffer(ISoundBuffer* original, std::unique_ptr<ISoundBuffer>* out) {
  if (!out) return snd::kErrInvalidParam;
  out->reset();
  auto* src = dynamic_cast<Buffer*>(original);
  // The cast gives null for a null original, and a primary buffer has no block; both end here.
  if (!src || !src->block) return snd::kErrInvalidParam;
  // Built before the lock is taken, since the constructor locks the same mutex and would deadlock
  // under it.
  auto b = std::make_unique<Buffer>(this, false);
  std::lock_guard<std::mutex> lock(mutex_);
  b->Init(src->Format(), src->Flags(), src->block);
  // Volume and gain are copied together, as the mixer reads only the gain. The cursor, play state
  // and notifications are not copied: the duplicate starts stopped at frame 0.
  b->volume = src->volume;
  b->gain = src->gain;
  *out = std::move(b);
  return snd::kOk;
}

std::unique_ptr<ISoundEvent> CSoundMixer::CreateEvent() { return std::make_unique<Event>(this); }

// The caller holds eventMutex_. The cast is unchecked, so the events must come from CreateEvent of
// a mixer of this class.
int CSoundMixer::FirstSignalled(ISoundEvent* const* events, int count) {
  for (int i = 0; i < count; ++i)
    if (static_cast<Event*>(events[i])->signalled) return i;
  return -1;
}

int CSoundMixer::WaitAny(ISoundEvent* const* events, int count, uint32_t timeoutMs) {
  if (count <= 0 || !events) return kWaitFailed;
  std::unique_lock<std::mutex> lock(eventMutex_);
  // Fixed once before the loop, so wake-ups meant for other waiters do not lengthen the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Checked before the first wait, so an event that is already set returns at once, even with a
    // time-out of 0. The event stays set; the caller resets it.
    const int i = FirstSignalled(events, count);
    if (i >= 0) return i;
    if (timeoutMs == kWaitInfinite) {
      eventCv_.wait(lock);
    } else if (eventCv_.wait_until(lock, deadline) == std::cv_status::timeout) {
      // An event may be set between the time-out and getting the mutex back, so a last look keeps
      // that signal from being reported as a time-out.
      const int j = FirstSignalled(events, count);
      return j >= 0 ? j : kWaitTimeout;
    }
  }
}

std::unique_ptr<ISoundThread> CSoundMixer::StartThread(std::function<void()> body) {
  return std::make_unique<StdThread>(std::move(body));
}

// Adds everything up in floats on the 16-bit scale, then rounds and clamps into interleaved
// stereo, so `out` must hold 2 * frames samples. mutex_ is held throughout: a source must not call
// back into members that lock it.
void CSoundMixer::Mix(int16_t* out, uint32_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  accum_.assign(static_cast<size_t>(frames) * 2, 0.0f);
  for (Buffer* b : buffers_)
    if (b->playing) MixBuffer(*b, accum_.data(), frames);
  // Voices get gain 1.0 because the wave line's volume is applied to the whole sum just below.
  // Passing that volume here as well would apply it twice.
  for (IMixerSource* voice : voices_) voice->MixInto(accum_.data(), frames, outputRate_, 1.0f);
  // The buffers are what the wave line plays; the other lines carry their own sources.
  const float waveGain = static_cast<float>(lines_[0].value) / kControlMaximum;
  if (waveGain != 1.0f)
    for (float& v : accum_) v *= waveGain;
  // Must follow the wave scaling, so that these sources are affected by their own line's value
  // only.
  for (const MixerLine& line : lines_)
    if (line.source)
      line.source->MixInto(accum_.data(), frames, outputRate_, static_cast<float>(line.value) / kControlMaximum);
  for (size_t i = 0; i < accum_.size(); ++i) {
    const float v = std::nearbyint(accum_[i]);
    // Clamping the finished sum makes loud passages saturate instead of wrapping: two samples of
    // 20000 add up to 40000 and come out as 32767.
    out[i] = static_cast<int16_t>(v > 32767.0f ? 32767.0f : v < -32768.0f ? -32768.0f : v);
  }
}

namespace {
// One frame of a buffer as left and right samples on the 16-bit scale.
template <int Bits, int Channels>
inline void Fetch(const uint8_t* data, uint64_t frame, float& l, float& r) {
  if constexpr (Bits == 16) {
    const uint8_t* p = data + frame * (2 * Channels);
    // The bytes are joined low byte first whatever the machine's order, and the cast restores the
    // sign: FF FF is -1.
    l = static_cast<float>(static_cast<int16_t>(p[0] | (p[1] << 8)));
    r = Channels == 2 ? static_cast<float>(static_cast<int16_t>(p[2] | (p[3] << 8))) : l;
  } else {
    const uint8_t* p = data + frame * Channels;
    // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
    // 32512. Mono is copied to both sides.
    l = static_cast<float>((static_cast<int>(p[0]) - 128) * 256);
    r = Channels == 2 ? static_cast<float>((static_cast<int>(p[1]) - 128) * 256) : l;
  }
}

// Mixes up to `count` output frames starting at cursor `pos`, never beyond `total` frames;
// returns the frames written. `pos` advances by `step` per frame.
template <int Bits, int Channels>
uint32_t MixRun(const uint8_t* data, uint64_t total, uint64_t& pos, uint64_t step, float gain, bool looping,
                float* acc, uint32_t count) {
  const uint64_t end = total << 32;
  uint32_t n = 0;
  if (step == kOne) {
    // Same rate: every output frame is one source frame.
    uint64_t f = pos >> 32;
    // Needs a cursor inside the buffer: beyond `total` the unsigned difference would wrap.
    const uint64_t avail = total - f;
    n = static_cast<uint32_t>(std::min<uint64_t>(avail, count));
    for (uint32_t i = 0; i < n; ++i) {
      float l, r;
      Fetch<Bits, Channels>(data, f + i, l, r);
      acc[2 * i] += l * gain;
      acc[2 * i + 1] += r * gain;
    }
    // Only the frame part moves; a fraction left in the cursor stays and does not affect the
    // samples.
    pos += static_cast<uint64_t>(n) << 32;
    return n;
  }
  // Resampling: linear interpolation between a frame and the next; the pair (already scaled
  // by the gain) is fetched again only when the cursor reaches another source frame.
  uint64_t cached = ~0ull;
  float l0 = 0, r0 = 0, dl = 0, dr = 0;
  // Output frames until the cursor reaches the end: ceil((end - pos) / step).
  const uint64_t left = pos < end ? (end - pos + step - 1) / step : 0;
  // With 2 frames left and a step of half a frame, 4 output frames remain. Rounding up counts the
  // last partial step, so the cursor ends at or past the end when `left` is the limit.
  const uint32_t run = static_cast<uint32_t>(std::min<uint64_t>(left, count));
  auto fetchPair = [&](uint64_t f) {
    float a, b, c, d;
    Fetch<Bits, Channels>(data, f, a, b);
    // The last frame has no successor: a looping buffer blends towards frame 0, which smooths the
    // seam, and a play-once buffer holds its last value.
    const uint64_t g = f + 1 < total ? f + 1 : (looping ? 0 : f);
    Fetch<Bits, Channels>(data, g, c, d);
    l0 = a * gain;
    r0 = b * gain;
    dl = (c - a) * gain;
    dr = (d - b) * gain;
  };
  // Besides a step that divides one frame evenly, the cursor's fraction must be a multiple of the
  // step. Otherwise the output points would not fall on the k positions used below.
  if (step < kOne && kOne % step == 0 && static_cast<uint32_t>(pos) % step == 0) {
    // A whole number k of output frames per source frame (22050 Hz played at 44100 Hz): the
    // same points as below, without looking for the next source frame at every output frame.
    const uint32_t k = static_cast<uint32_t>(kOne / step);
    const float inv = 1.0f / static_cast<float>(k);
    // The position within the current source frame: with 11025 Hz played at 44100 Hz, k is 4 and a
    // cursor at frame 5.5 starts with j = 2.
    uint32_t j = static_cast<uint32_t>(pos) / static_cast<uint32_t>(step);
    uint64_t f = pos >> 32;
    if (k == 2 && j == 0) {
      // Doubling, the usual case: a source frame, then the point halfway to the next.
      for (; n + 2 <= run; n += 2, ++f) {
        fetchPair(f);
        acc[2 * n] += l0;
        acc[2 * n + 1] += r0;
        acc[2 * n + 2] += l0 + dl * 0.5f;
        acc[2 * n + 3] += r0 + dr * 0.5f;
      }
    }
    // Handles the other values of k, a start in mid-frame, and the odd output frame the doubling
    // loop leaves when `run` is odd.
    while (n < run) {
      fetchPair(f);
      for (; j < k && n < run; ++j, ++n) {
        const float t = static_cast<float>(j) * inv;
        acc[2 * n] += l0 + dl * t;
        acc[2 * n + 1] += r0 + dr * t;
      }
      // Only the first source frame can start part-way; the following ones begin at their first
      // point.
      j = 0;
      ++f;
    }
    // `pos` was not moved in the loops above, so the whole run is added in one go.
    pos += static_cast<uint64_t>(run) * step;
    return n;
  }
  for (; n < run; ++n) {
    const uint64_t f = pos >> 32;
    // `cached` starts at a value no frame reaches, so the first pass always fetches.
    if (f != cached) {
      fetchPair(f);
      cached = f;
    }
    // The low 32 bits divided by 2^32 give the fraction: 0x80000000 is 0.5, halfway to the next
    // frame.
    const float t = static_cast<float>(static_cast<uint32_t>(pos)) * (1.0f / 4294967296.0f);
    acc[2 * n] += l0 + dl * t;
    acc[2 * n + 1] += r0 + dr * t;
    pos += step;
  }
  return n;
}
}  // namespace

// Mixes one playing buffer in runs that end at the end of the buffer or of the output. A looping
// buffer of 100 frames asked for 250 at the same rate makes runs of 100, 100 and 50 and leaves the
// cursor at frame 50.
void CSoundMixer::MixBuffer(Buffer& b, float* accum, uint32_t frames) {
  const WaveFormat& f = b.Format();
  const uint64_t total = b.Frames();
  // Without frames the loop below would never advance, and a looping buffer would keep it running
  // for ever.
  if (total == 0) return;
  // Source frames per output frame in 32.32: 22050 Hz at 44100 Hz gives 2^31, half a frame. It is
  // worked out on each call, so a new output rate applies from the next Mix.
  const uint64_t step = (static_cast<uint64_t>(f.samplesPerSec) << 32) / outputRate_;
  const uint8_t* data = b.block->bytes.data();
  uint32_t done = 0;
  while (done < frames && b.playing) {
    const uint64_t fromFrame = b.cursor >> 32;
    uint32_t n = 0;
    float* acc = accum + 2 * static_cast<size_t>(done);
    const uint32_t want = frames - done;
    // Sample size and channel count are template arguments, so the choice is made once per run and
    // not for every sample.
    if (f.bitsPerSample == 16) {
      n = f.channels == 2 ? MixRun<16, 2>(data, total, b.cursor, step, b.gain, b.looping, acc, want)
                          : MixRun<16, 1>(data, total, b.cursor, step, b.gain, b.looping, acc, want);
    } else {
      n = f.channels == 2 ? MixRun<8, 2>(data, total, b.cursor, step, b.gain, b.looping, acc, want)
                          : MixRun<8, 1>(data, total, b.cursor, step, b.gain, b.looping, acc, want);
    }
    done += n;
    const uint64_t toFrame = b.cursor >> 32;
    if (toFrame >= total) {
      // The cursor may have stepped past the end, so the range is cut at `total`.
      b.Notify(fromFrame, total);
      if (b.looping) {
        // Subtracting keeps the overshoot, which setting 0 would lose: 3 frames at a step of 2 go
        // 0, 2, 4, and the next pass starts at frame 1.
        b.cursor -= total << 32;
      } else {
        // A play-once buffer stops at its end and its cursor returns to the start.
        b.playing = false;
        b.cursor = 0;
      }
    } else {
      b.Notify(fromFrame, toFrame);
    }
  }
}

// --- the system mixer --------------------------------------------------------------------

CSoundMixer::MixerLine* CSoundMixer::LineOf(uint32_t componentType) {
  // kLineTypes and lines_ run in parallel, so the index of a type is the index of its line. The
  // caller holds mutex_; an unknown type gives null.
  for (int i = 0; i < kLineCount; ++i)
    if (kLineTypes[i] == componentType) return &lines_[i];
  return nullptr;
}

CSoundMixer::MixerLine* CSoundMixer::LineOfControl(uint32_t controlId) {
  // A control's id is its line's index plus one, so 0 is never valid and id 1 means lines_[0].
  if (controlId < 1 || controlId > static_cast<uint32_t>(kLineCount)) return nullptr;
  MixerLine& line = lines_[controlId - 1];
  return line.exists && line.hasControl ? &line : nullptr;
}

void CSoundMixer::AttachSource(uint32_t componentType, IMixerSource* source) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The source is not owned. Null detaches it, and once this returns Mix no longer uses the former
  // one; a source must be detached before it is destroyed. Unknown line types are ignored.
  if (MixerLine* line = LineOf(componentType)) line->source = source;
}

uint32_t CSoundMixer::LineValue(uint32_t componentType) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Reads the value without asking whether the mixer is open or the line present. An unknown type
  // gives 0, the same as a line turned fully down.
  for (int i = 0; i < kLineCount; ++i)
    if (kLineTypes[i] == componentType) return lines_[i].value;
  return 0;
}

void CSoundMixer::AddVoice(IMixerSource* source) {
  if (!source) return;
  std::lock_guard<std::mutex> lock(mutex_);
  // A voice already in the list is not added again, as it would be mixed twice and sound louder.
  if (std::find(voices_.begin(), voices_.end(), source) == voices_.end()) voices_.push_back(source);
}

void CSoundMixer::RemoveVoice(IMixerSource* source) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Waits for a running Mix to finish, so the voice may be destroyed once this returns. For the
  // same reason it must not be called from the voice's own MixInto.
  voices_.erase(std::remove(voices_.begin(), voices_.end(), source), voices_.end());
}

void CSoundMixer::SetLinePresence(uint32_t componentType, bool exists, bool hasControl) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (MixerLine* line = LineOf(componentType)) {
    line->exists = exists;
    // A line that does not exist cannot have a control. Presence only decides what the control
    // functions find: Mix still applies the line's value and source.
    line->hasControl = exists && hasControl;
  }
}

bool CSoundMixer::OpenMixer() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Openings are counted, so the controls stay reachable until each one has been closed.
  ++mixerOpenings_;
  return true;
}

void CSoundMixer::CloseMixer() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A surplus close is ignored; the count stays at 0.
  if (mixerOpenings_ > 0) --mixerOpenings_;
}

bool CSoundMixer::FindControl(uint32_t componentType, uint32_t controlType, MixerControlInfo* out) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (mixerOpenings_ == 0 || !out || controlType != mixer_line::kVolumeControl) return false;
  for (int i = 0; i < kLineCount; ++i) {
    if (kLineTypes[i] != componentType) continue;
    // A missing line and a line without a volume control give the same answer as an unknown type,
    // and `out` is left untouched.
    if (!lines_[i].exists || !lines_[i].hasControl) return false;
    *out = MixerControlInfo{static_cast<uint32_t>(i + 1), 0, 0, kControlMaximum};
    return true;
  }
  return false;
}

bool CSoundMixer::GetControlValue(uint32_t controlId, uint32_t* value) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Without an opening even a valid id finds nothing, and `value` is not written.
  MixerLine* line = mixerOpenings_ > 0 ? LineOfControl(controlId) : nullptr;
  if (!line || !value) return false;
  *value = line->value;
  return true;
}

bool CSoundMixer::SetControlValue(uint32_t controlId, uint32_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  MixerLine* line = mixerOpenings_ > 0 ? LineOfControl(controlId) : nullptr;
  if (!line) return false;
  // Values above the maximum are cut to it, so the gain Mix derives from this line never exceeds
  // 1.0.
  line->value = std::min(value, kControlMaximum);
  return true;
}

}  // namespace plat
