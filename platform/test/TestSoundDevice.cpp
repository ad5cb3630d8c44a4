// Mixing on demand and waits on the virtual clock for the test sound device.
#include "platform/test/TestSoundDevice.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/test/TestPlatform.h"

namespace plat::test {

namespace {
// Drives the sound mixer from the test: frames are mixed as RunMs moves the virtual clock or
// MixToClock catches up with it. Workers are real threads, but their timeouts in WaitAny are
// measured on the virtual clock. Settle holds the caller until each live worker sits in a wait
// that cannot end yet, so mixing starts from a settled state. eventMutex_ guards the waiter list
// and the live count; eventCv_ wakes waiters and settleCv_ wakes Settle.
class TestThread : public ISoundThread {
 public:
  void Start(std::function<void()> body) { thread_ = std::thread(std::move(body)); }
  ~TestThread() override {
    if (thread_.joinable()) thread_.join();
  }
  bool HasExited() override { return exited.load(); }
  std::atomic<bool> exited{false};

 private:
  std::thread thread_;
};
}  // namespace

TestSoundDevice::TestSoundDevice(VirtualClock* clock) : CSoundMixer(22050), clock_(clock) {}

TestSoundDevice::~TestSoundDevice() = default;

void TestSoundDevice::OnPrimaryFormat(const WaveFormat& format) { SetOutputRate(format.samplesPerSec); }

int32_t TestSoundDevice::Open() {
  // A nonzero result set by the test is returned without opening the mixer.
  if (openResult != 0) return openResult;
  return CSoundMixer::Open();
}

int32_t TestSoundDevice::SetCooperativeLevel(int level) {
  if (level == snd::kCoopPriority && priorityLevelResult != 0) return priorityLevelResult;
  if (level == snd::kCoopNormal && normalLevelResult != 0) return normalLevelResult;
  return CSoundMixer::SetCooperativeLevel(level);
}

int32_t TestSoundDevice::CreateBuffer(const SoundBufferDesc& desc, std::unique_ptr<ISoundBuffer>* out) {
  // The request is logged first, so buffers that are then refused appear in the list too.
  created.push_back(desc);
  if (desc.flags & snd::kPrimaryBuffer) {
    if (primaryResult != 0) {
      out->reset();
      return primaryResult;
    }
  } else if (failBuffersFrom > 0 && ++secondaryCount_ >= failBuffersFrom) {
    // With failBuffersFrom at 3, two secondary buffers succeed and the third and later ones fail.
    // Primary buffers are not counted.
    out->reset();
    return bufferResult;
  }
  return CSoundMixer::CreateBuffer(desc, out);
}

int32_t TestSoundDevice::DuplicateBuffer(ISoundBuffer* original, std::unique_ptr<ISoundBuffer>* out) {
  if (failDuplicates) {
    out->reset();
    return snd::kErrOutOfMemory;
  }
  return CSoundMixer::DuplicateBuffer(original, out);
}

void TestSoundDevice::MixFrames(uint32_t frames) {
  const size_t at = output.size();
  // Each frame takes two samples, so 441 frames add 882 values to the end of output.
  output.resize(at + static_cast<size_t>(frames) * 2);
  Mix(output.data() + at, frames);
  framesMixed += frames;
}

void TestSoundDevice::RunMs(uint32_t ms, uint32_t stepMs) {
  // A zero step would never get the loop to its end.
  if (stepMs == 0) stepMs = 1;
  uint32_t done = 0;
  while (done < ms) {
    const uint32_t step = std::min(stepMs, ms - done);
    // What the test started runs at the present time before the clock moves on.
    Settle();
    clock_->Advance(step);
    // Waits whose timeout has just passed run now, so what they change is heard in this step's
    // frames.
    Settle();
    // Output frames that belong to the time elapsed so far, without drift.
    const uint64_t rate = OutputRate();
    msElapsed_ += step;
    // Counting from the total avoids rounding loss: at 22050 Hz with 1 ms steps, 19 ms are due 418
    // frames and 20 ms are due 441, so that step mixes 23 instead of the usual 22.
    const uint64_t due = msElapsed_ * rate / 1000;
    if (due > msFrames_) {
      MixFrames(static_cast<uint32_t>(due - msFrames_));
      msFrames_ = due;
    }
    Settle();
    done += step;
  }
}

void TestSoundDevice::MixToClock(uint32_t stepMs) {
  if (stepMs == 0) stepMs = 1;
  const uint32_t now = clock_->Now();
  // The first call only marks where mixing starts and produces no frames.
  if (!clockMarked_) {
    clockMarked_ = true;
    mixedTo_ = now;
    return;
  }
  while (Elapsed(now, mixedTo_) > 0) {
    const uint32_t step = std::min(stepMs, Elapsed(now, mixedTo_));
    Settle();
    // Frames at the rate in force, carrying the remainder so that nothing drifts.
    clockFrames_ += static_cast<uint64_t>(step) * OutputRate();
    const uint64_t frames = clockFrames_ / 1000;
    // One millisecond at 22050 Hz gives 22 frames and carries 50; after twenty such steps the
    // carry reaches 1000 and adds one frame.
    clockFrames_ %= 1000;
    if (frames) MixFrames(static_cast<uint32_t>(frames));
    mixedTo_ += step;
    Settle();
  }
}

bool TestSoundDevice::SetControlValue(uint32_t controlId, uint32_t value) {
  if (failMixerWrites) return false;
  const bool ok = CSoundMixer::SetControlValue(controlId, value);
  // Only writes the mixer accepted are recorded.
  if (ok) mixerWrites.push_back({controlId, value});
  return ok;
}

bool TestSoundDevice::Runnable(const Waiter& w) const {
  if (FirstSignalled(w.events, w.count) >= 0) return true;
  return w.timed && Elapsed(clock_->Now(), w.start) >= w.timeout;
}

void TestSoundDevice::Settle() {
  std::unique_lock<std::mutex> lock(eventMutex_);
  for (;;) {
    // A live thread that is not in the waiter list is still working. A worker must not call Settle
    // itself, as it would wait for its own thread to pause.
    bool busy = static_cast<int>(waiters_.size()) < live_;
    for (const Waiter* w : waiters_)
      if (Runnable(*w)) busy = true;
    if (!busy) return;
    // Moving the virtual clock notifies nobody, so waiters whose timeout has passed are woken from
    // here.
    eventCv_.notify_all();
    // Workers notify on every change of state; the bound only guards against a missed one.
    settleCv_.wait_for(lock, std::chrono::milliseconds(1));
  }
}

int TestSoundDevice::LiveThreads() {
  std::lock_guard<std::mutex> lock(eventMutex_);
  return live_;
}

int TestSoundDevice::WaitAny(ISoundEvent* const* events, int count, uint32_t timeoutMs) {
  if (count <= 0 || !events) return kWaitFailed;
  std::unique_lock<std::mutex> lock(eventMutex_);
  Waiter w{events, count, timeoutMs != kWaitInfinite, clock_->Now(), timeoutMs};
  // The list points at this stack object, so the entry is removed, under the lock, before the
  // function returns.
  waiters_.push_back(&w);
  settleCv_.notify_all();
  int result = kWaitTimeout;
  for (;;) {
    const int i = FirstSignalled(events, count);
    if (i >= 0) {
      result = i;
      break;
    }
    // Events are checked before the time, so one signalled right at the deadline still wins. A
    // zero timeout with nothing signalled returns at once.
    if (w.timed && Elapsed(clock_->Now(), w.start) >= w.timeout) break;
    eventCv_.wait(lock);
  }
  waiters_.erase(std::find(waiters_.begin(), waiters_.end(), &w));
  settleCv_.notify_all();
  return result;
}

std::unique_ptr<ISoundThread> TestSoundDevice::StartThread(std::function<void()> body) {
  {
    std::lock_guard<std::mutex> lock(eventMutex_);
    // The thread is counted before it starts, so a Settle in between cannot take it for finished.
    ++live_;
  }
  auto t = std::make_unique<TestThread>();
  TestThread* raw = t.get();
  raw->Start([this, raw, body = std::move(body)] {
    body();
    std::lock_guard<std::mutex> lock(eventMutex_);
    // The count drops and the exit flag is set under one lock after the body returns, and the
    // notification lets a waiting Settle look again.
    --live_;
    raw->exited.store(true);
    settleCv_.notify_all();
  });
  return t;
}

}  // namespace plat::test
