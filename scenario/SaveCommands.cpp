// Save data, the save title and the play timer: command 239 and its sub-commands, 247 and
// 250-252, and the play-time stopwatch.
#include <climits>

#include "core/GameSettings.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "savefile/SaveInfoBlock.h"
#include "scenario/ScenarioEngine.h"
#include "scenario/ScenarioHost.h"
#include "stage/Stage.h"

namespace {

// The play timer's clock. The main window pauses the timer while the game is inactive, so the
// platform clock read at each step gives the played time exactly (the game clock is brought up
// to date only by the frame loop's passes, so it would miss the played time between the last
// pass and a deactivation).
uint32_t TimerNow() { return plat::Sys().clock ? plat::Sys().clock->Now() : 0; }

}  // namespace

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
      CStage* stage = Stage();
      if (stage && ReadSlotInfo(v[3], &info)) stage->DrawWrappedText(v[0], v[1], v[2], info.title);
      break;
    }
    case 6:
      if (values(5) && Stage()) Stage()->SetTextLayout(v[0], v[1], v[2], v[3], v[4] != 0);
      break;
    case 7:
      if (values(2) && host_) host_->SetScreenMode(v[0] - 1, v[1] + 5);
      break;
    case 8: {
      if (!values(1)) break;
      const uint16_t count = ReadWord();
      for (uint16_t i = 0; i < count && !operandFault; ++i) {
        // Each text runs to its NUL or CR, whatever its length.
        const std::string text = ReadLine(INT_MAX);
        if (host_) host_->SetScreenPictureName(v[0], i, text.c_str());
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
