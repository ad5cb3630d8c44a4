// Command 141 and the click-wait polls: waits that end on a mouse click, Return or joystick
// button 1 (each counted on release), at the end of the voice, at an auto-forward deadline, or
// at once while skipping; command 189's wait cursors.
#include "core/GameSettings.h"
#include "core/WaitState.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "resource/CursorManager.h"
#include "savefile/OptionBytes.h"
#include "scenario/ScenarioEngine.h"
#include "scenario/ScenarioHost.h"
#include "scenario/ScenarioInput.h"
#include "screen/ScreenBase.h"
#include "stage/Stage.h"

namespace {
constexpr uint32_t kJoystickButton1 = 1u << 4;

bool VoiceOnly() {
  const GameSettings* app = Settings();
  return app && app->voiceOn == 1 && app->textOn == 0;
}

// The cursor manager's default shape.
void SetCursorShape(CCursorManager* cursors, int id) {
  if (cursors) cursors->SetDefaultCursor(id);
}
}  // namespace

int CScenarioEngine::CmdWaitClick() {
  const uint8_t mode = ReadByte();
  clickWaitValue = static_cast<uint32_t>(ReadValue());
  if (operandFault) {
    EndCommand();
    return 1;
  }
  advanceLatch = keyLatch = joystickLatch = 0;
  FlushAdvanceInput();
  GameSettings* app = Settings();
  if (waitComplete == 1) {
    if (app) app->historyOn = 1;
    FlushAdvanceInput();
    EndWait();
    return 1;
  }
  if (mode == 0) {
    SetCursorShape(Cursors(), waitCursors[0]);
    waitState = wait_state::kPlainClick;
    return 1;
  }
  if (app) app->historyOn = 1;
  if (IsSkipActive()) {
    SetCursorShape(Cursors(), waitCursors[2]);
    EndWait();
    return 1;
  }
  if (autoForward) {
    EnterAutoForwardWait();
    return 1;
  }
  SetCursorShape(Cursors(), waitCursors[0]);
  waitState = VoiceOnly() && voiceState != 0 ? wait_state::kClickOrVoice : wait_state::kClickWait;
  clickWaitActive = 1;
  return 1;
}

void CScenarioEngine::EnterAutoForwardWait() {
  if (voiceState == 0) {
    StartAutoForwardTimer();
    waitState = wait_state::kAutoForward;
  } else {
    waitState = wait_state::kClickOrVoice;
  }
  SetCursorShape(Cursors(), waitCursors[1]);
  clickWaitActive = 1;
}

int CScenarioEngine::CmdSetWaitCursors() {
  int32_t v[4];
  for (int32_t& c : v) c = ReadValue();
  EndCommand();
  if (!operandFault)
    for (int i = 0; i < 4; ++i) waitCursors[i] = v[i];
  return 1;
}

void CScenarioEngine::EndWait() {
  waitComplete = 0;
  if (input_) {
    input_->SetInputEnabled(0);
    input_->SetQuickSaveAllowed(0);
  }
  EndCommand();
}

void CScenarioEngine::FinishClickWait() {
  if ((waitState <= wait_state::kClickWait && waitState >= wait_state::kPlainClick) || waitState == wait_state::kWaitClick) {
    EndCommand();
  } else {
    waitComplete = 1;
  }
}

void CScenarioEngine::FlushAdvanceInput() {
  // Asking the live state of a key drops its "pressed since the last query" bit.
  if (plat::IEvents* events = plat::Sys().events)
    for (int key : {plat::vk::LButton, plat::vk::RButton, plat::vk::Return}) events->GetAsyncKeyState(key);
  advanceLatch = keyLatch = joystickLatch = 0;
  if (input_) input_->ClearClickLatches();
}

bool CScenarioEngine::DetectAdvanceInput() {
  if (!input_) return false;
  bool advance = false;
  const uint16_t button = (input_->ReadJoystick() & kJoystickButton1) ? 1 : 0;
  if (joystickLatch && !button) advance = true;
  joystickLatch = button;
  // A press seen since the last poll counts even when its release came before this poll: the
  // press and the release of a tap may both fall between two passes.
  const bool returnHeld = input_->ReturnHeld();
  const bool returnPressed = input_->ReturnPressed();
  const bool leftPressed = input_->LeftPressed();
  input_->ClearLeftPressed();
  input_->ClearReturnPressed();
  if (keyLatch == 0 && (returnHeld || returnPressed)) {
    plat::IEvents* events = plat::Sys().events;
    // Return pressed with Alt held switches the window mode; it never advances.
    keyLatch = events && events->IsPhysicallyDown(plat::vk::Menu) ? 2 : 1;
  }
  if (keyLatch == 1 && !returnHeld) {
    advance = true;
    keyLatch = 0;
  }
  if (keyLatch != 1 && !returnHeld) keyLatch = 0;
  if (advanceLatch == 0 && (input_->LeftLatch() || leftPressed)) advanceLatch = 1;
  if (advanceLatch == 1 && !input_->LeftLatch()) advance = true;
  if (advance) advanceLatch = keyLatch = joystickLatch = 0;
  return advance;
}

void CScenarioEngine::StartAutoForwardTimer() {
  const uint32_t factor = AutoForwardWaitOption(SaveFile());
  const CStage* stage = Stage();
  const int columns = stage ? stage->GetMessageColumns() : 0;
  autoForwardWait = factor == 0 ? 0 : static_cast<uint32_t>((static_cast<int64_t>(columns / 2) * factor + 1) * 20);
  autoForwardStart = now;
}

bool CScenarioEngine::WindowsHiddenByPlayer() {
  if (!host_ || host_->GetMessageWindowState() != 2) return false;
  // A click then restores the windows instead of advancing.
  FlushAdvanceInput();
  return true;
}

bool CScenarioEngine::LeftHeldAtGate() {
  if (!input_ || !input_->LeftLatch()) return false;
  // The press being waited out is no click of this wait.
  input_->ClearLeftPressed();
  return true;
}

bool CScenarioEngine::PassReleaseGate() {
  if (!clickWaitActive) return true;
  // A button held when the wait began never ends it: first it has to be let go.
  if (LeftHeldAtGate()) return false;
  advanceLatch = 0;
  clickWaitActive = 0;
  return true;
}

bool CScenarioEngine::EndSkippedWait() {
  if (!IsSkipActive()) return false;
  SetCursorShape(Cursors(), waitCursors[2]);
  EndWait();
  return true;
}

bool CScenarioEngine::PollClickWait() {
  if (WindowsHiddenByPlayer()) return false;
  if (EndSkippedWait()) return true;
  if (autoForward) {
    EnterAutoForwardWait();
    return false;
  }
  if (PassReleaseGate() && DetectAdvanceInput()) {
    EndWait();
    return true;
  }
  return false;
}

bool CScenarioEngine::PollVoiceClickWait() {
  if (WindowsHiddenByPlayer()) return false;
  if (!VoiceOnly() && !autoForward) {
    SetCursorShape(Cursors(), waitCursors[0]);
    waitState = wait_state::kClickWait;
    clickWaitActive = 1;
  }
  if (EndSkippedWait()) return true;
  if (PassReleaseGate() && DetectAdvanceInput()) {
    EndWait();
    return true;
  }
  if (HasVoiceEnded()) {
    EndWait();
    return true;
  }
  return false;
}

bool CScenarioEngine::PollAutoForwardWait(uint32_t nowMs) {
  if (WindowsHiddenByPlayer()) return false;
  if (!autoForward) {
    SetCursorShape(Cursors(), waitCursors[0]);
    waitState = wait_state::kClickWait;
    clickWaitActive = 1;
    return false;
  }
  if (EndSkippedWait()) return true;
  if (clickWaitActive) {
    // The time spent waiting for the button's release does not count.
    if (!LeftHeldAtGate()) {
      autoForwardStart = nowMs;
      advanceLatch = 0;
      clickWaitActive = 0;
    }
    return false;
  }
  // Elapsed time against the wait, so that a clock wrap neither ends it early nor stops it.
  if (DetectAdvanceInput() || nowMs - autoForwardStart >= autoForwardWait) {
    EndWait();
    return true;
  }
  return false;
}

bool CScenarioEngine::PollPlainClickWait() {
  if (WindowsHiddenByPlayer()) return false;
  if (DetectAdvanceInput()) {
    EndWait();
    return true;
  }
  return false;
}

bool CScenarioEngine::ClickWaitDue(uint32_t nowMs, uint32_t* when) const {
  *when = nowMs;
  // While the player hides the windows only a click (which restores them) changes anything.
  if (host_ && host_->GetMessageWindowState() == 2) return false;
  if (waitState == wait_state::kPlainClick) return false;
  // The poll ends a skipped wait, or moves to the kind of wait the modes now ask for.
  if (IsSkipActive()) return true;
  if (waitState == wait_state::kClickWait && autoForward) return true;
  if (waitState == wait_state::kAutoForward && !autoForward) return true;
  if (waitState == wait_state::kClickOrVoice && !VoiceOnly() && !autoForward) return true;
  // The release gate passes as soon as the poll sees the left button up; until then only the
  // button's release, an event, moves it on.
  const bool leftHeld = input_ && input_->LeftLatch();
  if (clickWaitActive) return !leftHeld;
  if (waitState == wait_state::kAutoForward) {
    *when = autoForwardStart + autoForwardWait;
    return true;
  }
  // The end of the voice of wait -11 is named by the voice channel's bookkeeping; a wait whose
  // voice is gone already ends in the next poll.
  return waitState == wait_state::kClickOrVoice && voiceState == 0;
}
