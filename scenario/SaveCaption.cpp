// The engine's save caption (a title and a comment, kept in every saved slot), the saved time
// and caption of a slot, and a load that resumes the story from the slot.
#include <algorithm>
#include <cstring>

#include "core/GameSettings.h"
#include "platform/Platform.h"
#include "savefile/SaveFileLayout.h"
#include "savefile/SlotDirectory.h"
#include "savefile/SaveInfoBlock.h"
#include "savefile/SystemSaveFile.h"
#include "scenario/ScenarioEngine.h"
#include "stage/Stage.h"

namespace {
// At most 159 characters of `text` into a zeroed half of the caption.
void CopyCaptionHalf(char (&half)[SaveInfoBlock::kHalfBytes], const char* text) {
  std::memset(half, 0, sizeof half);
  std::strncpy(half, text, sizeof half - 1);
}
}  // namespace

void CScenarioEngine::SetSaveInfo(const SaveInfoBlock& block) {
  saveInfo = block;
  // Each half stays a text, whatever the block held.
  saveInfo.title[SaveInfoBlock::kHalfBytes - 1] = 0;
  saveInfo.comment[SaveInfoBlock::kHalfBytes - 1] = 0;
}

void CScenarioEngine::GetSaveInfo(SaveInfoBlock* out) const {
  if (out) *out = saveInfo;
}

void CScenarioEngine::SetSaveTitle(const char* text) {
  if (text) CopyCaptionHalf(saveInfo.title, text);
}

bool CScenarioEngine::SetSaveText(const char* text) {
  if (!text) return false;
  CopyCaptionHalf(saveInfo.comment, text);
  return true;
}

bool CScenarioEngine::ReadSlotInfo(int32_t slot, SaveInfoBlock* out) const {
  if (!out) return false;
  if (slot == -1) {
    *out = saveInfo;
    return true;
  }
  return ReadSlotCaption(SaveFile(), slot, save_file::kRecordInfo, out);
}

bool CScenarioEngine::ReadSlotTime(int32_t slot, plat::SystemTime* out) const {
  if (!out) return false;
  *out = plat::SystemTime{};
  if (slot == -1) {
    if (plat::Sys().clock) *out = plat::Sys().clock->LocalTime();
    return true;
  }
  const CSystemSaveFile* file = SaveFile();
  if (!file || !IsSlotUsed(file, slot)) return false;
  uint8_t bytes[save_file::kTimeBytes] = {};
  if (file->ReadPiece(slot, save_file::kRecordTime, bytes, sizeof bytes) != static_cast<int64_t>(sizeof bytes))
    return false;
  *out = SystemTimeFromBytes(bytes);
  return true;
}

bool CScenarioEngine::LoadSlotAndResume(int32_t slot) {
  const bool loaded = LoadSlot(slot);
  if (loaded) {
    CStage* stage = Stage();
    if (stage) {
      stage->CloseAllTexts();
      stage->CloseAllChoices();
    }
    EndWait();
  }
  return loaded;
}
