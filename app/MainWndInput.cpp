// The main window's input routing: every key, button, mouse and wheel message first updates the
// key state; then an open system screen takes it, or else the message windows and their
// buttons see the mouse and the main window acts: the click latches the click waits poll,
// hiding and restoring the message windows, the skip modes and the message history.
#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "app/MainWndPost.h"
#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "core/JoystickState.h"
#include "core/KeyState.h"
#include "core/WaitState.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "save/QuickSaveLoad.h"
#include "savefile/SystemSaveFile.h"
#include "scenario/ScenarioEngine.h"
#include "stage/ScrollViewMode.h"
#include "stage/Stage.h"
#include "sysscreen/ScreenManager.h"

namespace {
constexpr int kCmdClearWindow = 2002;
constexpr int kCmdMessageSkip = 32802;
constexpr int kCmdAutoForward = 32803;
constexpr int kCmdReadSkip = 32811;
constexpr int kCmdBacklog = 32812;
constexpr int kVoiceChannel = SoundChannel::kVoice;
constexpr uint8_t kReadSkipBit = 2;

constexpr plat::Rect kClient{0, 0, 640, 480};

bool PhysicallyDown(int key) {
  plat::IEvents* events = plat::Sys().events;
  return events && events->IsPhysicallyDown(key);
}

// Commands posted from a handler run after it has returned.
void PostCommand(int id) {
  PostToMainWindow([id](CMainWnd& w) { w.OnCommand(id); });
}

// The buttons and keys held now, as the mouse messages' flags: the scroll view drags with the
// left button alone.
uint32_t HeldMouseFlags() {
  if (!g_keyState) return 0;
  const struct {
    int key;
    uint32_t flag;
  } flags[] = {{plat::vk::LButton, mouse_flags::kLeft},   {plat::vk::RButton, mouse_flags::kRight},
               {plat::vk::MButton, mouse_flags::kMiddle}, {plat::vk::Shift, mouse_flags::kShift},
               {plat::vk::Control, mouse_flags::kControl}};
  uint32_t held = 0;
  for (const auto& f : flags)
    if (g_keyState->downSet.Test(f.key)) held |= f.flag;
  return held;
}

// A playing voice stops, its buffers kept.
void StopPlayingVoice(CMainWnd& w) {
  CSoundManager* m = w.soundSystem ? w.soundSystem->manager.get() : nullptr;
  if (m && m->IsChannelPlaying(kVoiceChannel)) m->StopChannel(kVoiceChannel, false);
}

}  // namespace

int CMainWnd::GetMessageWindowState() const { return stage ? stage->GetMessageWindowsVisibility() : 0; }

bool CMainWnd::OnInputCommand(int id) {
  const bool running = !quitting && engine && !engine->HasScenarioEnded();
  switch (id) {
    case kCmdClearWindow: OnClearWindow(); return true;
    case kCmdMessageSkip: SetSkipMode(0); return true;
    case kCmdReadSkip:
      if (running) {
        const bool turningOn = (engine->skipFlags & kReadSkipBit) == 0;
        engine->SetSkipFlags(static_cast<uint8_t>(engine->skipFlags ^ kReadSkipBit));
        if (turningOn) {
          engine->SetMessageSkip(0);
          StopPlayingVoice(*this);
        }
        if (GetMessageWindowState() != 1) OnClearWindow();
      }
      return true;
    case kCmdAutoForward:
      if (running) engine->SetAutoForward(engine->IsAutoForward() ? 0 : 1);
      return true;
    case kCmdBacklog:
      // The message history opens with the system screens.
      return true;
    default: return false;
  }
}

void CMainWnd::OnClearWindow() {
  if (!quitting && engine && !engine->HasScenarioEnded() && CanClearWindow() && stage)
    stage->HideAllMessageWindows(GetMessageWindowState() == 1 ? 1 : 0);
  ClearAdvanceKeyEdges();
}

void CMainWnd::SetSkipMode(int mode) {
  if (!engine || quitting || engine->HasScenarioEnded()) return;
  const bool turningOn = !engine->IsMessageSkip(1);
  if (GetMessageWindowState() != 1) {
    if (mode < 0) {
      engine->SetCtrlSkip(0);
      return;
    }
    if (turningOn) OnClearWindow();
  }
  if (mode == 0) {
    engine->SetMessageSkip(turningOn ? 1 : 0);
    if (turningOn) StopPlayingVoice(*this);
  } else if (mode > 0) {
    engine->SetCtrlSkip(1);
    StopPlayingVoice(*this);
  } else {
    engine->SetCtrlSkip(0);
  }
  // The skip buttons follow the modes on their own, frame by frame.
}

void CMainWnd::InterruptOnClick() {
  // The message windows run it for the release they take, and the main window for the same
  // release afterwards: one click is handled once.
  if (releasing_) {
    if (releaseInterrupted_) return;
    releaseInterrupted_ = true;
  }
  ++clicksInterrupted;
  CSoundManager* m = soundSystem ? soundSystem->manager.get() : nullptr;
  if (m) {
    // A click stops the voice while the voice loaded is the one the story remembered.
    const bool voiceStopped = engine && engine->IsSameVoice() && StopVoice();
    const int awaited = engine ? engine->GetAwaitedEffect() : -1;
    if (awaited >= SoundChannel::kFirstEffect && awaited <= SoundChannel::kLastEffect &&
        m->IsChannelPlaying(awaited)) {
      m->StopChannel(awaited, false);
      engine->SetAwaitedEffect(-1);
      engine->EndCommand();
      UpdateCursorShape();
    } else if (voiceStopped) {
      UpdateCursorShape();
    }
  }
  if (IsMoviePlaying()) EndMovie(false);
}

// --- buttons -------------------------------------------------------------------------------

void CMainWnd::OnButtonDown(int button, plat::Point pos) {
  switch (button) {
    case 1: OnLButtonDown(0, pos); break;
    case 2: OnRButtonDown(0, pos); break;
    case 3: OnMButtonDown(0, pos); break;
    default: break;
  }
}

void CMainWnd::OnButtonUp(int button, plat::Point pos) {
  switch (button) {
    case 1: OnLButtonUp(0, pos); break;
    case 2: OnRButtonUp(0, pos); break;
    case 3: OnMButtonUp(0, pos); break;
    default: break;
  }
}

void CMainWnd::OnLButtonDown(unsigned flags, plat::Point pos) {
  // A press that the button does not back, as of the event being handled, is dropped: a real
  // press is down while its own event is handled, even when its release has come with it.
  // Return's own press (keyboardClick) is known by what made it: no button press at all, it
  // reaches the message windows, so that Return passes their waits as a click does.
  if (!keyboardClick && !PhysicallyDown(plat::vk::LButton)) return;
  if (g_keyState) g_keyState->KeyDown(plat::vk::LButton);
  const bool toScreen = IsSystemScreenActive();
  if (toScreen) {
    screenManager->OnLButtonDown(flags, &pos);
  } else if (GetMessageWindowState() != 2) {
    // The message windows receive client coordinates: the window's place on the desktop plays
    // no part in any of their tests.
    if (stage) stage->OnMessageWindowsButtonDown(flags, pos.x, pos.y);
    if (stage && stage->viewActive) stage->OnViewButtonDown(pos);
    ClickHook(flags, pos.x, pos.y);
  }
  if (keyboardClick) return;
  leftLatch = 1;
  // A press a system screen took, or one that brings back the windows the player hid, is no
  // click for the story's waits.
  if (!toScreen && GetMessageWindowState() != 2) leftPressed = 1;
}

void CMainWnd::OnLButtonUp(unsigned flags, plat::Point pos) {
  releasing_ = true;
  releaseInterrupted_ = false;
  if (g_keyState) g_keyState->KeyUp(plat::vk::LButton);
  if (IsSystemScreenActive()) {
    screenManager->OnLButtonUp(flags, &pos);
  } else {
    if (GetMessageWindowState() == 2) {
      OnClearWindow();
    } else {
      if (stage) stage->OnMessageWindowsButtonUp(flags, pos.x, pos.y);
      // A waiting region choice is committed; any other click stops what it may stop (unless
      // the message window's choice waits).
      if (choiceCurrent != -1 || keyboardClick || kClient.Contains(pos)) {
        if (choiceActive) CommitChoice(pos.x, pos.y, 1);
        else if (!(engine && engine->GetWaitState() == wait_state::kSetChoiceMode)) InterruptOnClick();
      }
    }
    // The pointer takes over the region selection from the keys.
    if (!keyboardClick) {
      keyboardSelection = 0;
      choiceCurrent = static_cast<int8_t>(HitTestRegion(pos.x, pos.y));
    }
  }
  leftLatch = 0;
  releasing_ = false;
}

void CMainWnd::OnRButtonDown(unsigned flags, plat::Point pos) {
  (void)flags;
  if (g_keyState) g_keyState->KeyDown(plat::vk::RButton);
  if (IsSystemScreenActive()) {
    if (appActive) screenManager->OnRButtonDown(flags, &pos);
  } else {
    bool menuStep = true;
    if (kClient.Contains(pos) && App() && App()->rightClickClears) {
      PostCommand(kCmdClearWindow);
    } else if (GetMessageWindowState() == 2) {
      PostCommand(kCmdClearWindow);
      menuStep = false;
    }
    if (menuStep && inputEnabled == 1) {
      if (stage && stage->IsAnyMessageWindowSliding()) PostCommand(kCmdClearWindow);
      else OpenSystemMenu();
    }
    if (stage && stage->viewActive) stage->OnViewClick();
  }
  rightLatch = 1;
}

void CMainWnd::OnRButtonUp(unsigned flags, plat::Point pos) {
  if (g_keyState) g_keyState->KeyUp(plat::vk::RButton);
  if (IsSystemScreenActive() && appActive) screenManager->OnRButtonUp(flags, &pos);
  // A region choice that the right button may cancel ends here.
  if (!IsSystemScreenActive() && choiceActive == 2) CommitChoice(pos.x, pos.y, -1);
  rightLatch = 0;
}

void CMainWnd::OnMButtonDown(unsigned flags, plat::Point pos) {
  if (IsSystemScreenActive() && appActive) screenManager->OnMButtonDown(flags, &pos);
  middleLatch = 1;
}

void CMainWnd::OnMButtonUp(unsigned flags, plat::Point pos) {
  if (IsSystemScreenActive()) screenManager->OnMButtonUp(flags, &pos);
  else PostCommand(kCmdClearWindow);
  middleLatch = 0;
}

void CMainWnd::OnMouseMove(plat::Point) {
  if (quitting || !engine || engine->HasScenarioEnded()) return;
  plat::IWindow* w = plat::Sys().window;
  const plat::Point p = w ? w->CursorPos() : plat::Point{-1, -1};
  if (IsSystemScreenActive()) {
    if (appActive) screenManager->OnMouseMove(0, &p);
    return;
  }
  if (stage && appActive) stage->OnMessageWindowsMouseMove(HeldMouseFlags(), p.x, p.y);
  FollowChoicePointer(p);
  if (stage && stage->viewActive) stage->OnViewMouseMove(HeldMouseFlags(), p);
}

void CMainWnd::OnMouseWheel(unsigned flags, int delta, plat::Point pos) {
  if (IsSystemScreenActive()) {
    if (appActive) screenManager->OnMouseWheel(flags, delta, &pos);
    return;
  }
  HandleWheelForBacklog(delta);
}

void CMainWnd::HandleWheelForBacklog(int delta) {
  if (delta > 0) TryOpenBacklog(0);
}

void CMainWnd::HandleKeyForBacklog(int key) {
  if (key == plat::vk::Prior) TryOpenBacklog(0);
  else if (key == plat::vk::Home) TryOpenBacklog(1);
}

void CMainWnd::TryOpenBacklog(int argument) {
  if (!backlogAllowed || !stage || !stage->HasHistory() || quitting || !engine || engine->HasScenarioEnded()) return;
  OpenBacklog(argument);
}

// --- keys ----------------------------------------------------------------------------------

void CMainWnd::OnKeyDown(int key, int repeat, unsigned flags) {
  // A Return that the key does not back, as of the event being handled, is one the program
  // made. The joystick's button 1, which the screen manager posts as Return, is kept for the
  // system screens; in the game the click waits read the joystick themselves.
  if (key == plat::vk::Return && !PhysicallyDown(plat::vk::Return) &&
      !((flags & kJoystickKey) && IsSystemScreenActive()))
    return;
  messageKeys.Set(key);
  if (g_keyState) g_keyState->KeyDown(key);
  if (IsSystemScreenActive()) {
    if (appActive) screenManager->OnKeyDown(key, repeat, flags);
    return;
  }
  switch (key) {
    case plat::vk::Escape:
    case plat::vk::Space: OnClearWindow(); break;
    case plat::vk::Control:
      if (engine && !(stage && stage->IsAnyMessageWindowSliding()) && !engine->ctrlSkip) SetSkipMode(1);
      break;
    case plat::vk::Shift:
      if (engine) engine->SetShiftSkip(1);
      if (GetMessageWindowState() != 1) OnClearWindow();
      break;
    case plat::vk::Left:
    case plat::vk::Up:
    case plat::vk::Right:
    case plat::vk::Down:
      // The message window's choice, then the region choice.
      if (stage) stage->OnChoiceKey(key);
      MoveRegionSelection(key);
      break;
    case plat::vk::Return:
      returnHeld = 1;
      if (GetMessageWindowState() != 2) {
        returnPressed = 1;
        keyboardClick = 1;
        OnLButtonDown(flags, plat::Point{320, 240});
        keyboardClick = 0;
        if (stage) stage->OnChoiceKey(key);
      }
      break;
    default: break;
  }
}

void CMainWnd::OnKeyUp(int key, int repeat, unsigned flags) {
  messageKeys.Clear(key);
  if (g_keyState) g_keyState->KeyUp(key);
  if (IsSystemScreenActive()) {
    if (appActive) screenManager->OnKeyUp(key, repeat, flags);
    return;
  }
  if (key == plat::vk::Fn(3) || key == plat::vk::Fn(4)) {
    OnQuickKey(key == plat::vk::Fn(3));
    return;
  }
  if (GetMessageWindowState() != 2 && stage) stage->OnMessageKey(key);
  switch (key) {
    case plat::vk::Control: SetSkipMode(-1); break;
    case plat::vk::Shift:
      if (engine) engine->SetShiftSkip(0);
      break;
    case plat::vk::Return:
      returnHeld = 0;
      if (GetMessageWindowState() == 2) OnClearWindow();
      keyboardClick = 1;
      OnLButtonUp(0, plat::Point{-1, -1});
      keyboardClick = 0;
      if (engine && (engine->IsMessageSkip(1) || (engine->skipFlags & kReadSkipBit))) engine->CancelSkipIfOption();
      break;
    case plat::vk::Escape: escReleased = 1; break;
    default: break;
  }
  HandleKeyForBacklog(key);
}

void CMainWnd::OnSysKeyDown(int) {
  // Alt and its combinations keep their system meaning.
}

// --- quick save and quick load ------------------------------------------------------------------

void CMainWnd::OnQuickKey(bool save) {
  if (IsSystemScreenOpen(system_screen::kConfirm) || !NoMoviePlaying()) return;
  const bool confirm = !(saveFile && saveFile->systemBlock.quickNoConfirm);
  if (save) {
    if (!quickSaveAllowed) return;
    PlaySystemSound("TITLE01", true, -1);
    if (!confirm) {
      QuickSave();
      return;
    }
    SetScreenMode(system_screen::kConfirm, confirm_kind::kQuickSaveNotice);
    OpenConfirmScreen("----", QuickSaveConfirmCallback, reinterpret_cast<uintptr_t>(QuickSaves()));
    return;
  }
  if (!quickLoadAllowed || !HasQuickSave()) return;
  PlaySystemSound("TITLE01", true, -1);
  if (!confirm) {
    quickLoadAllowed = 0;
    quickSaveAllowed = 0;
    QuickLoad();
    return;
  }
  SetScreenMode(system_screen::kConfirm, confirm_kind::kQuickLoad);
  OpenConfirmScreen("----", QuickLoadConfirmCallback, reinterpret_cast<uintptr_t>(QuickSaves()));
}
