// Timer events in the manner of a multimedia timer: a callback every so many milliseconds of
// the platform clock (or once after that time), run on the timer's own thread, and a kill that
// ends an event for good.
#pragma once
#include <cstdint>
#include <functional>

namespace plat {

// The periods a timer event may have, in milliseconds.
struct TimerCaps {
  uint32_t minPeriod = 1;
  uint32_t maxPeriod = 1000000;
};

class ITimerService {
 public:
  virtual ~ITimerService() = default;
  virtual TimerCaps Caps() const = 0;
  // Calls `callback` with the event's id every `periodMs` ms (periodic) or once after it, on the
  // timer's thread; callbacks of one service never overlap. The event's id (never 0), or 0 for
  // a period outside Caps or no callback. A callback may start and kill events, its own too.
  virtual uint32_t StartEvent(uint32_t periodMs, bool periodic, std::function<void(uint32_t id)> callback) = 0;
  // Ends an event: once this returns its callback does not run again and is not running (on the
  // timer's own thread it only makes sure the callback is not called again). False for an id
  // that names no live event (a one-shot event that has fired included).
  virtual bool KillEvent(uint32_t id) = 0;
};

}  // namespace plat
