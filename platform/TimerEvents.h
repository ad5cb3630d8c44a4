// The list of timer events both timer services keep: ids, due times on the millisecond clock
// (wrap-safe), and taking the earliest due call with a periodic event rescheduled. Not locked:
// each service guards its list with its own lock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Timer.h"

namespace plat {

class CTimerEvents {
 public:
  using Callback = std::shared_ptr<std::function<void(uint32_t)>>;

  // `catchUpLimitMs` > 0: a periodic event that fell further behind starts its period again
  // from now rather than being called for all the time it missed.
  explicit CTimerEvents(uint32_t catchUpLimitMs = 0) : catchUpLimit_(catchUpLimitMs) {}

  // The new event's id (never 0), due `periodMs` after `now`; 0 for a period outside `caps` or
  // no callback.
  uint32_t Add(uint32_t now, uint32_t periodMs, bool periodic, std::function<void(uint32_t)> callback,
               const TimerCaps& caps);
  bool Remove(uint32_t id);
  bool Empty() const { return events_.empty(); }
  size_t Size() const { return events_.size(); }
  // Milliseconds from `now` to the earliest due time (0 or less: due); Empty() must be false.
  int32_t UntilNext(uint32_t now) const;
  // The earliest call due by `now` (its id, and null when none is due); a one-shot event is
  // removed, a periodic one moved on by its period.
  Callback TakeDue(uint32_t now, uint32_t* id);

 private:
  struct Entry {
    uint32_t id;
    uint32_t period;
    bool periodic;
    uint32_t due;
    Callback callback;
  };
  // Index of the entry due first (the list is not empty).
  size_t Earliest(uint32_t now) const;
  uint32_t catchUpLimit_;
  std::vector<Entry> events_;
  uint32_t nextId_ = 1;
};

}  // namespace plat
