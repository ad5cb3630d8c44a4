// The millisecond clock: a u32 that wraps after about 49.7 days, like the multimedia clock.
#pragma once
#include <cstdint>

namespace plat {

// The local date and time, field for field as the 16-byte time record of the save slots stores
// it: month 1-12, day of the week 0 (Sunday) to 6.
struct SystemTime {
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t dayOfWeek = 0;
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t milliseconds = 0;
};

class IClock {
 public:
  virtual ~IClock() = default;
  // The date and time now in the user's time zone (the virtual clock answers a set one).
  virtual SystemTime LocalTime();
  // Milliseconds modulo 2^32: the real clock counts from the machine's start (time asleep
  // included), so it differs from run to run and wraps after 49.7 days of uptime; the virtual
  // clock of the tests starts where a test sets it.
  virtual uint32_t Now() = 0;
  // Called by busy-poll loops between two looks at the clock; the virtual clock advances 1 ms.
  virtual void Relax() = 0;
  // A real pause (the 30 ms and 100 ms pauses of the window code); the virtual clock just advances.
  virtual void Sleep(uint32_t ms) = 0;
};

// Elapsed milliseconds from `start` to `now`, correct across a clock wrap.
inline uint32_t Elapsed(uint32_t now, uint32_t start) { return now - start; }

}  // namespace plat
