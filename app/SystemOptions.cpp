// The system block's option bytes; the save file supplies them once it is open.
#include "app/SystemOptions.h"

uint8_t SkipReadOnlyOption() { return 1; }
uint8_t AutoForwardWaitOption() { return 13; }
uint8_t EffectSpeedOption() { return 0; }
