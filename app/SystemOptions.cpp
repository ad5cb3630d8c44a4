// The system block's option bytes, read from the save file's in-memory block.
#include "app/SystemOptions.h"

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "save/SystemSaveFile.h"

namespace {
// The save file's block, or a new file's before the save file exists.
const SaveSystemBlock& Block() {
  static const SaveSystemBlock kNewFile = SaveSystemBlock::Defaults();
  const CSystemSaveFile* file = TheSaveFile();
  return file ? file->systemBlock : kNewFile;
}
}  // namespace

uint8_t SkipReadOnlyOption() { return Block().skipReadOnly; }
uint8_t AutoForwardWaitOption() { return Block().autoForwardWait; }
uint8_t EffectSpeedOption() { return Block().effectSpeed; }
uint8_t SpeakerVoiceOption(int speaker) {
  const auto& voices = Block().speakerVoice;
  return speaker >= 0 && speaker < static_cast<int>(voices.size()) ? voices[static_cast<size_t>(speaker)] : 0;
}

bool IsBacklogAllowed() { return g_mainWnd && g_mainWnd->backlogAllowed != 0; }
void SetBacklogAllowed(uint8_t allowed) {
  if (g_mainWnd) g_mainWnd->backlogAllowed = allowed;
}
