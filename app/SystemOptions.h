// The option bytes of the save file's system block that the running game reads. Until the save
// file is open they hold the values a new save file starts with.
#pragma once
#include <cstdint>

// 1: the in-game skip button skips previously read messages; 0: it is the message skip.
uint8_t SkipReadOnlyOption();
// The auto-forward wait factor.
uint8_t AutoForwardWaitOption();
// The effect speed 0-100: timed effects last duration x (100 - value) / 100.
uint8_t EffectSpeedOption();
