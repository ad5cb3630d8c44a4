// The timer thread: the earliest due call runs with the list unlocked; a periodic event is
// rescheduled a period after its due time, so that late calls catch up.
#include "platform/TimerThread.h"

#include <chrono>

namespace plat {

namespace {
// A thread that fell this far behind (the machine slept) starts its periods again from now
// instead of calling an event for all the time it missed.
constexpr uint32_t kCatchUpLimitMs = 1000;
}  // namespace

CTimerThread::CTimerThread(IClock* clock) : clock_(clock), events_(kCatchUpLimitMs) {}

CTimerThread::~CTimerThread() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
    events_ = CTimerEvents(kCatchUpLimitMs);
  }
  wake_.notify_all();
  thread_.Join();
}

uint32_t CTimerThread::StartEvent(uint32_t periodMs, bool periodic, std::function<void(uint32_t id)> callback) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (quit_) return 0;
  const uint32_t id = events_.Add(clock_->Now(), periodMs, periodic, std::move(callback), Caps());
  if (id == 0) return 0;
  if (!thread_.Joinable() && !thread_.Start([this] { Run(); })) {
    events_.Remove(id);
    return 0;
  }
  wake_.notify_all();
  return id;
}

bool CTimerThread::KillEvent(uint32_t id) {
  std::unique_lock<std::mutex> lock(mutex_);
  const bool found = events_.Remove(id);
  // From another thread, a call that is running now ends before the kill does.
  if (CurrentThreadId() != threadId_) idle_.wait(lock, [&] { return running_ != id; });
  return found;
}

void CTimerThread::Poke() {
  std::lock_guard<std::mutex> lock(mutex_);
  wake_.notify_all();
}

void CTimerThread::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  threadId_ = CurrentThreadId();
  while (!quit_) {
    if (events_.Empty()) {
      wake_.wait(lock);
      continue;
    }
    const uint32_t now = clock_->Now();
    uint32_t id = 0;
    const CTimerEvents::Callback callback = events_.TakeDue(now, &id);
    if (!callback) {
      wake_.wait_for(lock, std::chrono::milliseconds(events_.UntilNext(now)));
      continue;
    }
    running_ = id;
    lock.unlock();
    (*callback)(id);
    lock.lock();
    running_ = 0;
    idle_.notify_all();
  }
}

}  // namespace plat
