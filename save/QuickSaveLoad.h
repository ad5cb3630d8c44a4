// Quick save and quick load over the ring of save slots 50-59: a quick save goes into the first
// empty slot of the ring, once all ten are used over the oldest; a quick load takes the newest.
#pragma once
#include <cstdint>

#include "platform/Clock.h"

// The order of saved times: date key (year, month, day), then time key (hour, minute, second),
// then milliseconds; the day of the week plays no part.
struct SlotTimeKey {
  uint32_t date = 0;
  uint32_t time = 0;
  uint32_t milliseconds = 0;
};
SlotTimeKey TimeKeyOf(const plat::SystemTime& time);

// The confirmation screen's answers (1 yes, 0 no) for the quick save and the quick load; the
// value is the main window. Both give 1.
int32_t QuickSaveConfirmCallback(int32_t result, uintptr_t mainWnd);
int32_t QuickLoadConfirmCallback(int32_t result, uintptr_t mainWnd);
