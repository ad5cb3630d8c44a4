// The option bytes of a save file's system block that the running game reads. Without a file
// (before the save file exists, and while it could not be opened) they are a new save file's
// values.
#pragma once
#include <cstdint>

class CSystemSaveFile;

// 1: the in-game skip button skips previously read messages; 0: it is the message skip.
uint8_t SkipReadOnlyOption(const CSystemSaveFile* file);
// The auto-forward wait factor.
uint8_t AutoForwardWaitOption(const CSystemSaveFile* file);
// The effect speed 0-100: timed effects last duration x (100 - value) / 100.
uint8_t EffectSpeedOption(const CSystemSaveFile* file);
// The player's voice switch of speaker 0-254 (bit 1: the speaker's voice plays); 0 outside.
uint8_t SpeakerVoiceOption(const CSystemSaveFile* file, int speaker);
