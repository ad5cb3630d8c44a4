// The system block's option bytes, read from the save file's in-memory block.
#include "savefile/OptionBytes.h"

#include "savefile/SystemSaveFile.h"

namespace {
// The file's block, or a new file's without one.
const SaveSystemBlock& Block(const CSystemSaveFile* file) {
  static const SaveSystemBlock kNewFile = SaveSystemBlock::Defaults();
  return file ? file->systemBlock : kNewFile;
}
}  // namespace

uint8_t SkipReadOnlyOption(const CSystemSaveFile* file) { return Block(file).skipReadOnly; }
uint8_t AutoForwardWaitOption(const CSystemSaveFile* file) { return Block(file).autoForwardWait; }
uint8_t EffectSpeedOption(const CSystemSaveFile* file) { return Block(file).effectSpeed; }
uint8_t SpeakerVoiceOption(const CSystemSaveFile* file, int speaker) {
  const auto& voices = Block(file).speakerVoice;
  return speaker >= 0 && speaker < static_cast<int>(voices.size()) ? voices[static_cast<size_t>(speaker)] : 0;
}
