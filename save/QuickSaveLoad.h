// The answers of the quick save's and the quick load's confirmation screens.
#pragma once
#include <cstdint>

// The confirmation screen's answers (1 yes, 0 no) for the quick save and the quick load; the
// value is the IQuickSaves* (save/QuickSaveHost.h) they act on, or 0. Both give 1.
int32_t QuickSaveConfirmCallback(int32_t result, uintptr_t quickSaves);
int32_t QuickLoadConfirmCallback(int32_t result, uintptr_t quickSaves);
