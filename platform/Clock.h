// The millisecond clock: a u32 that wraps after about 49.7 days, like the multimedia clock; and
// the local date and time of day.
#pragma once
#include <cstdint>

namespace plat {

// A local date and time, field by field (the layout save files keep: eight 16-bit values).
struct SystemTime {
  uint16_t year = 0;
  uint16_t month = 0;      // 1-12
  uint16_t dayOfWeek = 0;  // 0 Sunday - 6 Saturday
  uint16_t day = 0;        // 1-31
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t milliseconds = 0;
};

class IClock {
 public:
  virtual ~IClock() = default;
  // Milliseconds modulo 2^32: the real clock counts from the machine's start (time asleep
  // included), so it differs from run to run and wraps after 49.7 days of uptime; the virtual
  // clock of the tests starts where a test sets it.
  virtual uint32_t Now() = 0;
  // Called by busy-poll loops between two looks at the clock; the virtual clock advances 1 ms.
  virtual void Relax() = 0;
  // A real pause (the 30 ms and 100 ms pauses of the window code); the virtual clock just advances.
  virtual void Sleep(uint32_t ms) = 0;
  // The local date and time now (the real clock: the machine's time zone).
  virtual SystemTime LocalTime();
};

// The date `days` days after 1 January 1970 at `msOfDay` milliseconds into the day.
SystemTime TimeFromDays(int64_t days, uint32_t msOfDay);

// Elapsed milliseconds from `start` to `now`, correct across a clock wrap.
inline uint32_t Elapsed(uint32_t now, uint32_t start) { return now - start; }

}  // namespace plat
