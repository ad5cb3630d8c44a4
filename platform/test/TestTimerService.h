// The test timer service: events on the virtual clock, run by the test itself (RunDue, Run)
// on its own thread, with every start and kill recorded.
#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "platform/TimerEvents.h"

namespace plat::test {

class VirtualClock;

class TestTimerService : public ITimerService {
 public:
  explicit TestTimerService(VirtualClock* clock) : clock_(clock) {}

  TimerCaps Caps() const override { return TimerCaps{}; }
  uint32_t StartEvent(uint32_t periodMs, bool periodic, std::function<void(uint32_t id)> callback) override;
  bool KillEvent(uint32_t id) override;

  // Runs every call that is due by the virtual clock, the earliest first; a periodic event as
  // often as its period went by.
  void RunDue();
  // Advances the virtual clock `ms` milliseconds one at a time, running what falls due at each.
  void Run(uint32_t ms);
  size_t LiveEvents() const;

  // "start 2 periodic -> 1", "start 500 once -> 2", "start 0 periodic failed", "kill 1",
  // "kill 1 failed" (no such event).
  std::vector<std::string> Calls() const;

 private:
  VirtualClock* clock_;
  mutable std::mutex mutex_;  // guards the lists; never held while a callback runs
  CTimerEvents events_;
  std::vector<std::string> calls_;
};

}  // namespace plat::test
