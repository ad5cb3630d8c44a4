// The option bytes of the main window's save file (savefile/OptionBytes.h on TheSaveFile()).
#pragma once
#include <cstdint>

// 1: the in-game skip button skips previously read messages; 0: it is the message skip.
uint8_t SkipReadOnlyOption();
// The auto-forward wait factor.
uint8_t AutoForwardWaitOption();
// The effect speed 0-100: timed effects last duration x (100 - value) / 100.
uint8_t EffectSpeedOption();
// The player's voice switch of speaker 0-254 (bit 1: the speaker's voice plays); 0 outside.
uint8_t SpeakerVoiceOption(int speaker);

// The main window's flag that lets the player open the message history (1 allowed).
bool IsBacklogAllowed();
void SetBacklogAllowed(uint8_t allowed);
