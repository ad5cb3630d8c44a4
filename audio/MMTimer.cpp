// The periodic timer over the platform's timer events.
#include "audio/MMTimer.h"

#include "platform/Platform.h"

CMMTimer::CMMTimer() {
  if (plat::ITimerService* timers = plat::Sys().timers) caps = timers->Caps();
}

CMMTimer::~CMMTimer() { Stop(); }

bool CMMTimer::Start(uint32_t periodMs, Callback callback, uintptr_t user) {
  Stop();
  plat::ITimerService* timers = plat::Sys().timers;
  if (!timers) return false;
  if (!callback) {
    callback = &CMMTimer::TimerProc;
    user = reinterpret_cast<uintptr_t>(this);
  }
  // The id is set before the first call can look at it: that call's Stop waits for the lock.
  std::lock_guard<std::mutex> lock(mutex_);
  timerId_ = timers->StartEvent(periodMs, true, [callback, user](uint32_t id) { callback(id, user); });
  return timerId_ != 0;
}

void CMMTimer::Stop() {
  plat::ITimerService* timers = plat::Sys().timers;
  for (;;) {
    uint32_t id;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      id = timerId_;
      timerId_ = 0;
    }
    if (id == 0 || !timers) return;
    // The kill waits for a running call, which may have started the timer anew: that one is
    // stopped in the next round.
    timers->KillEvent(id);
  }
}

uint32_t CMMTimer::TimerId() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return timerId_;
}

void CMMTimer::TimerProc(uint32_t timerId, uintptr_t self) {
  (void)timerId;
  reinterpret_cast<CMMTimer*>(self)->OnTimer();
}
