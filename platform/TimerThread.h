// The real timer service: one thread that waits on the platform clock for the next event and
// runs its callback.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/Clock.h"
#include "platform/Thread.h"
#include "platform/TimerEvents.h"

namespace plat {

class CTimerThread : public ITimerService {
 public:
  // The thread starts with the first event.
  explicit CTimerThread(IClock* clock);
  ~CTimerThread() override;  // every event ends, then the thread
  CTimerThread(const CTimerThread&) = delete;
  CTimerThread& operator=(const CTimerThread&) = delete;

  TimerCaps Caps() const override { return TimerCaps{}; }
  uint32_t StartEvent(uint32_t periodMs, bool periodic, std::function<void(uint32_t id)> callback) override;
  bool KillEvent(uint32_t id) override;
  // Makes the thread look at the clock again at once (for a clock that moves by itself, as the
  // tests' virtual one does).
  void Poke();

 private:
  void Run();

  IClock* clock_;
  std::mutex mutex_;               // guards everything below
  std::condition_variable wake_;   // an event was added, the clock was poked, the end
  std::condition_variable idle_;   // a callback has returned
  CTimerEvents events_;
  uint32_t running_ = 0;           // the event whose callback runs, 0 none
  bool quit_ = false;
  ThreadId threadId_{};
  CThread thread_;
};

}  // namespace plat
