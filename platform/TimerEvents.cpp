// The timer event list.
#include "platform/TimerEvents.h"

#include <algorithm>

namespace plat {

// Pending events sit in an unsorted vector: Add appends, and a linear scan finds the one due
// first. A caller's loop takes one call at a time from TakeDue and, when that gives null, can
// sleep for UntilNext. Between equal due times the event added first wins.
uint32_t CTimerEvents::Add(uint32_t now, uint32_t periodMs, bool periodic, std::function<void(uint32_t)> callback,
                           const TimerCaps& caps) {
  if (!callback || periodMs < caps.minPeriod || periodMs > caps.maxPeriod) return 0;
  const uint32_t id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;
  events_.push_back({id, periodMs, periodic, now + periodMs,
                     std::make_shared<std::function<void(uint32_t)>>(std::move(callback))});
  return id;
}

bool CTimerEvents::Remove(uint32_t id) {
  const auto it = std::find_if(events_.begin(), events_.end(), [id](const Entry& e) { return e.id == id; });
  if (it == events_.end()) return false;
  events_.erase(it);
  return true;
}

size_t CTimerEvents::Earliest(uint32_t now) const {
  // Comparing signed distances from now keeps the order across the 32-bit wrap: at now 0xFFFFFFF0,
  // a due time of 0x10 is 32 ms ahead.
  size_t best = 0;
  for (size_t i = 1; i < events_.size(); ++i)
    if (static_cast<int32_t>(events_[i].due - now) < static_cast<int32_t>(events_[best].due - now)) best = i;
  return best;
}

int32_t CTimerEvents::UntilNext(uint32_t now) const { return static_cast<int32_t>(events_[Earliest(now)].due - now); }

CTimerEvents::Callback CTimerEvents::TakeDue(uint32_t now, uint32_t* id) {
  if (events_.empty()) return nullptr;
  const auto next = events_.begin() + static_cast<ptrdiff_t>(Earliest(now));
  if (static_cast<int32_t>(next->due - now) > 0) return nullptr;
  *id = next->id;
  Callback callback = next->callback;
  if (next->periodic) {
    next->due += next->period;
    // With limit 1000 and period 10, an event due at 100 but taken at 2000 moves to 110, still
    // 1890 behind, so it restarts at 2010.
    if (catchUpLimit_ && static_cast<int32_t>(now - next->due) > static_cast<int32_t>(catchUpLimit_))
      next->due = now + next->period;
  } else {
    events_.erase(next);
  }
  return callback;
}

}  // namespace plat
