// The timing of animated cursors, shared by the back ends.
#include "platform/Cursors.h"

#include <algorithm>

namespace plat {

// The elapsed time is reduced to one cycle, then step lengths are taken off until the rest fits:
// with steps of 100 and 50 ms, 270 leaves 120, so step 1 with 30 ms to go.
size_t CursorStepAt(const std::vector<CursorStep>& steps, uint32_t elapsed, uint32_t* untilNext) {
  if (untilNext) *untilNext = 0;
  if (steps.empty()) return 0;
  uint64_t cycle = 0;
  // Counting 0 ms as 1 also keeps the cycle above zero for the modulo below.
  for (const CursorStep& s : steps) cycle += std::max<uint32_t>(s.ms, 1);
  uint64_t t = elapsed % cycle;
  for (size_t i = 0; i < steps.size(); ++i) {
    const uint32_t ms = std::max<uint32_t>(steps[i].ms, 1);
    if (t < ms) {
      if (untilNext) *untilNext = static_cast<uint32_t>(ms - t);
      return i;
    }
    t -= ms;
  }
  return 0;
}

}  // namespace plat
