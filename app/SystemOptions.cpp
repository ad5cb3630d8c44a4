// The main window's option bytes (of the save file it holds) and its history switch.
#include "app/SystemOptions.h"

#include "app/MainWnd.h"
#include "savefile/OptionBytes.h"
#include "savefile/SystemSaveFile.h"

uint8_t SkipReadOnlyOption() { return SkipReadOnlyOption(TheSaveFile()); }
uint8_t AutoForwardWaitOption() { return AutoForwardWaitOption(TheSaveFile()); }
uint8_t EffectSpeedOption() { return EffectSpeedOption(TheSaveFile()); }
uint8_t SpeakerVoiceOption(int speaker) { return SpeakerVoiceOption(TheSaveFile(), speaker); }

bool IsBacklogAllowed() { return g_mainWnd && g_mainWnd->backlogAllowed != 0; }
void SetBacklogAllowed(uint8_t allowed) {
  if (g_mainWnd) g_mainWnd->backlogAllowed = allowed;
}
