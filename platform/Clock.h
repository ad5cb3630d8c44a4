// The millisecond clock: a u32 that wraps after about 49.7 days, like the multimedia clock.
#pragma once
#include <cstdint>

namespace plat {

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
};

// Elapsed milliseconds from `start` to `now`, correct across a clock wrap.
inline uint32_t Elapsed(uint32_t now, uint32_t start) { return now - start; }

}  // namespace plat
