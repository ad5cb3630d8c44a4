// Timer events of the tests: due times on the virtual clock, run by the caller.
#include "platform/test/TestTimerService.h"

#include "platform/test/TestPlatform.h"

namespace plat::test {

uint32_t TestTimerService::StartEvent(uint32_t periodMs, bool periodic, std::function<void(uint32_t id)> callback) {
  std::lock_guard<std::mutex> lock(mutex_);
  const uint32_t id = events_.Add(clock_->Now(), periodMs, periodic, std::move(callback), Caps());
  // The call is recorded under the lock that covers the list change, so the order of the records
  // matches the order in which events were added and removed. An id of 0 counts as a failed start.
  calls_.push_back("start " + std::to_string(periodMs) + (periodic ? " periodic" : " once") +
                   (id ? " -> " + std::to_string(id) : std::string(" failed")));
  return id;
}

bool TestTimerService::KillEvent(uint32_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  const bool found = events_.Remove(id);
  calls_.push_back("kill " + std::to_string(id) + (found ? "" : " failed"));
  return found;
}

// Each turn takes one due call and gives up the lock before running it, because a callback that
// starts or kills an event locks the same non-recursive mutex.
void TestTimerService::RunDue() {
  for (;;) {
    uint32_t id = 0;
    CTimerEvents::Callback callback;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      callback = events_.TakeDue(clock_->Now(), &id);
    }
    if (!callback) return;
    (*callback)(id);
  }
}

// Single steps let a callback read the clock at the millisecond its event falls due. Run(0) runs
// nothing.
void TestTimerService::Run(uint32_t ms) {
  for (uint32_t i = 0; i < ms; ++i) {
    clock_->Advance(1);
    RunDue();
  }
}

size_t TestTimerService::LiveEvents() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_.Size();
}

std::vector<std::string> TestTimerService::Calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

}  // namespace plat::test
