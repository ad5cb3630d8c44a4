// Save data, the save title and the play timer: command 239 and its sub-commands, 247 and
// 250-252; the engine's save caption, the reads of a slot's caption and time, and the
// play-time stopwatch.
#include <algorithm>
#include <climits>
#include <cstring>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "platform/Platform.h"
#include "resource/LittleEndian.h"
#include "save/SaveFileLayout.h"
#include "save/SystemSaveFile.h"
#include "scenario/EngineSeam.h"
#include "scenario/ScenarioEngine.h"
#include "stage/Stage.h"

namespace {

// The play timer's clock. The main window pauses the timer while the game is inactive, so the
// platform clock read at each step gives the played time exactly (the game clock is brought up
// to date only by the frame loop's passes, so it would miss the played time between the last
// pass and a deactivation).
uint32_t TimerNow() { return plat::Sys().clock ? plat::Sys().clock->Now() : 0; }

bool CopyHalf(char (&half)[SaveInfoBlock::kTextBytes], const char* text) {
  if (!text) return false;
  std::memset(half, 0, sizeof half);
  std::strncpy(half, text, sizeof half - 1);
  return true;
}

bool IsSlotNumber(int32_t slot) { return slot >= 0 && slot < save_file::kSlotCount; }

}  // namespace

// --- the save caption --------------------------------------------------------------------------

bool CScenarioEngine::SetSaveTitle(const char* text) { return CopyHalf(saveInfo.title, text); }

bool CScenarioEngine::SetSaveText(const char* text) { return CopyHalf(saveInfo.comment, text); }

bool CScenarioEngine::ReadSlotInfo(int32_t slot, SaveInfoBlock* out) {
  if (!out) return false;
  if (slot == -1) {
    *out = saveInfo;
    return true;
  }
  CSystemSaveFile* file = TheSaveFile();
  if (!file || !IsSlotNumber(slot)) return false;
  uint8_t bytes[save_file::kInfoBytes] = {};
  if (file->ReadPiece(slot, save_file::kRecordInfo, bytes, sizeof bytes) <= 0) return false;
  std::memcpy(out->title, bytes, sizeof out->title);
  std::memcpy(out->comment, bytes + sizeof out->title, sizeof out->comment);
  // The texts end inside their halves whatever the file holds.
  out->title[sizeof out->title - 1] = 0;
  out->comment[sizeof out->comment - 1] = 0;
  return true;
}

bool CScenarioEngine::ReadSlotTime(int32_t slot, plat::SystemTime* out) {
  if (!out) return false;
  *out = plat::SystemTime{};
  if (slot == -1) {
    if (!plat::Sys().clock) return false;
    *out = plat::Sys().clock->LocalTime();
    return true;
  }
  CSystemSaveFile* file = TheSaveFile();
  if (!file || !IsSlotNumber(slot)) return false;
  uint8_t bytes[save_file::kTimeBytes] = {};
  if (file->ReadPiece(slot, save_file::kRecordTime, bytes, sizeof bytes) != static_cast<int64_t>(sizeof bytes))
    return false;
  uint16_t* fields[] = {&out->year, &out->month, &out->dayOfWeek, &out->day,
                        &out->hour, &out->minute, &out->second, &out->milliseconds};
  for (size_t i = 0; i < 8; ++i) *fields[i] = LoadU16(bytes + 2 * i);
  return true;
}

// --- slots: the save file's slot hook -------------------------------------------------------------

bool CScenarioEngine::LoadSlot(int32_t slot) {
  CSystemSaveFile* file = TheSaveFile();
  return file && file->LoadSlotRecord(*this, slot);
}

bool CScenarioEngine::SaveSlotOfPage(int32_t slot, int32_t page) {
  CSystemSaveFile* file = TheSaveFile();
  return file && file->SaveSlotRecord(*this, slot, page);
}

void CScenarioEngine::CopyFlagsFromSlot(int32_t firstTarget, int32_t slot, int32_t firstSource, int32_t count,
                                        int32_t mode) {
  if (CSystemSaveFile* file = TheSaveFile()) file->CopyFlagsFromSlot(*this, firstTarget, slot, firstSource, count, mode);
}

void CScenarioEngine::CopyVariablesFromSlot(int32_t firstTarget, int32_t slot, int32_t firstSource, int32_t count) {
  if (CSystemSaveFile* file = TheSaveFile()) file->CopyVariablesFromSlot(*this, firstTarget, slot, firstSource, count);
}

void CScenarioEngine::MarkUsedSlots(int32_t firstTarget, int32_t firstSlot, int32_t count, int32_t mode) {
  if (CSystemSaveFile* file = TheSaveFile()) file->MarkUsedSlots(*this, firstTarget, firstSlot, count, mode);
}

void CScenarioEngine::StoreNewestSlot(int32_t variable) {
  if (CSystemSaveFile* file = TheSaveFile()) file->StoreNewestSlot(*this, variable);
}

bool CScenarioEngine::LoadSlotAndResume(int32_t slot) {
  const bool loaded = LoadSlot(slot);
  if (loaded) {
    if (CStage* stage = g_mainWnd ? g_mainWnd->stage.get() : nullptr) {
      stage->CloseAllTexts();
      stage->CloseAllChoices();
    }
    EndWait();
  }
  return loaded;
}

// --- the play timer ------------------------------------------------------------------------------

void CScenarioEngine::StartPlayTimer(uint32_t ms) {
  playTimer.running = 1;
  playTimer.accumulated = ms;
  playTimer.last = TimerNow();
}

uint32_t CScenarioEngine::GetPlayTime() {
  if (!playTimer.running) return 0;
  if (playTimer.paused) return playTimer.accumulated;
  const uint32_t nowMs = TimerNow();
  playTimer.accumulated += nowMs - playTimer.last;
  playTimer.last = nowMs;
  return playTimer.accumulated;
}

void CScenarioEngine::PausePlayTimer(bool pause) {
  if (!playTimer.running || (playTimer.paused != 0) == pause) return;
  const uint32_t nowMs = TimerNow();
  if (pause) {
    playTimer.accumulated += nowMs - playTimer.last;
    playTimer.paused = 1;
  } else {
    playTimer.paused = 0;
    playTimer.last = nowMs;
  }
}

// --- commands ------------------------------------------------------------------------------------

int CScenarioEngine::CmdSaveData() {
  const uint8_t sub = ReadByte();
  int32_t v[7] = {};
  auto values = [&](int n) {
    for (int i = 0; i < n; ++i) v[i] = ReadValue();
    return !operandFault;
  };
  switch (sub) {
    case 1:
      if (values(2)) SaveSlotOfPage(v[0], v[1]);
      break;
    case 2:
      if (values(1)) LoadSlot(v[0]);
      break;
    case 3: {
      const uint8_t kind = ReadByte();
      if (kind == 0 && values(5)) CopyFlagsFromSlot(v[0], v[1], v[2], v[3], v[4]);
      else if (kind == 1 && values(4)) CopyVariablesFromSlot(v[0], v[1], v[2], v[3]);
      else if (kind == 2 && values(4)) MarkUsedSlots(v[0], v[1], v[2], v[3]);
      else if (kind == 3 && values(1)) StoreNewestSlot(v[0]);
      break;
    }
    case 4: {
      if (!values(7)) break;
      plat::SystemTime t;
      if (!ReadSlotTime(v[0], &t)) break;
      const uint16_t fields[6] = {t.year, t.month, t.day, t.hour, t.minute, t.second};
      for (int i = 0; i < 6; ++i) SetVariable(v[1 + i], fields[i]);
      break;
    }
    case 5: {
      if (!values(4)) break;
      SaveInfoBlock info;
      if (ReadSlotInfo(v[3], &info)) engine_seam::DrawWrappedText(v[0], v[1], v[2], info.title);
      break;
    }
    case 6:
      if (values(5)) engine_seam::SetTextLayout(v[0], v[1], v[2], v[3], v[4] != 0);
      break;
    case 7:
      if (values(2)) engine_seam::SetScreenMode(v[0] - 1, v[1] + 5);
      break;
    case 8: {
      if (!values(1)) break;
      const uint16_t count = ReadWord();
      for (uint16_t i = 0; i < count && !operandFault; ++i) {
        // Each text runs to its NUL or CR, whatever its length.
        const std::string text = ReadLine(INT_MAX);
        engine_seam::SetScreenPictureName(v[0], i, text);
      }
      break;
    }
    default:
      break;
  }
  EndCommand();
  return 1;
}

int CScenarioEngine::CmdSetSaveTitle() {
  const std::string title = ReadLine(255);
  EndCommand();
  if (!operandFault) SetSaveTitle(title.c_str());
  return 1;
}

int CScenarioEngine::CmdStartPlayTimer() {
  const int32_t ms = ReadValue();
  EndCommand();
  if (!operandFault) StartPlayTimer(static_cast<uint32_t>(ms));
  return 1;
}

int CScenarioEngine::CmdStopPlayTimer() {
  StopPlayTimer();
  EndCommand();
  return 1;
}

int CScenarioEngine::CmdStorePlayTime() {
  const uint16_t variable = ReadWord();
  EndCommand();
  if (!operandFault) SetVariable(variable, static_cast<int32_t>(GetPlayTime()));
  return 1;
}
