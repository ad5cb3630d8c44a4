// The saved time and comment of a slot, through the engine.
#include "screen/SaveSlotInfo.h"

#include <cstring>

#include "app/MainWnd.h"
#include "core/GameSettings.h"
#include "savefile/SaveInfoBlock.h"
#include "savefile/SlotDirectory.h"
#include "savefile/SystemSaveFile.h"
#include "scenario/ScenarioEngine.h"

namespace {
CScenarioEngine* Engine() { return g_mainWnd ? g_mainWnd->engine.get() : nullptr; }
bool Shown(int32_t slot) { return slot == -1 || IsSlotUsed(TheSaveFile(), slot); }
}  // namespace

bool GetSaveSlotDate(int32_t slot, plat::SystemTime* out) {
  if (!out || !Shown(slot) || !Engine()) return false;
  return Engine()->ReadSlotTime(slot, out);
}

bool GetSaveSlotComment(int32_t slot, char* out, size_t size) {
  if (!out || size == 0 || !Shown(slot) || !Engine()) return false;
  SaveInfoBlock info;
  if (!Engine()->ReadSlotInfo(slot, &info)) return false;
  const size_t n = strnlen(info.comment, sizeof info.comment);
  const size_t take = n < size - 1 ? n : size - 1;
  std::memcpy(out, info.comment, take);
  out[take] = 0;
  return true;
}
