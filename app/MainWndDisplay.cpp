// The main window's display: window mode and full screen with the display-mode change, and
// what activation, deactivation, minimising, restoring and moving the window do to it.
#include "app/MainWnd.h"

#include "app/GameApp.h"
#include "app/MainWndInternal.h"
#include "audio/CdAudio.h"
#include "audio/MixerControl.h"
#include "audio/MoviePlayer.h"
#include "platform/Platform.h"
#include "popup/PopupSelectWnd.h"
#include "scenario/ScenarioEngine.h"

namespace {
using main_wnd::kScreenRect;
using main_wnd::Window;
}  // namespace

int CMainWnd::ChangeDisplayMode(bool fullScreen, bool force) {
  const int8_t wanted = fullScreen ? 1 : 0;
  if (wanted == displayModeState && !force) return 0;
  if (!created || !hasWindow_) return 0;
  // Other programs' window placements belong to their own desktop: nothing to save here.
  const bool ok = Window()->SetFullScreen(fullScreen);
  plat::Sys().clock->Sleep(30);
  if (!ok) return 1;  // a refused change leaves the recorded mode as it was
  SetTaskbarTopmost(!fullScreen, false);
  displayModeState = wanted;
  return 0;
}

void CMainWnd::SetFullScreen(bool on, bool force) {
  CGameApp* app = App();
  inputEnabled = 0;
  plat::IWindow* w = Window();
  if (!on) {
    app->fullScreen = 0;
    ChangeDisplayMode(false, force);
    SetTaskbarTopmost(true, true);
    w->SetPosition(app->windowX, app->windowY);
  } else {
    app->fullScreen = 1;
    if (ChangeDisplayMode(true, force) != 0) app->fullScreen = w->IsFullScreen() ? 1 : 0;
    SetTaskbarTopmost(false, true);
  }
  if (cursorClip) w->ClipCursor(cursorClip);
  InvalidateAndUpdate(kScreenRect, true);
  inputEnabled = 1;
}

void CMainWnd::SetTaskbarTopmost(bool show, bool withBaseBars) {
  // The desktop's taskbar belongs to other programs: only the base-bar bookkeeping is ours.
  if (withBaseBars) MoveBaseBars(show);
}

void CMainWnd::MoveBaseBars(bool show) { (void)show; }

void CMainWnd::SwitchDisplayOnActivate(bool active) {
  CGameApp* app = App();
  if (!active) {
    if (app->fullScreen && displaySwitchArmed && !modalActive) {
      ChangeDisplayMode(false, false);
      if (IsWindowShown()) Window()->Minimize();
    }
    displaySwitchArmed = 1;
  } else if (app->fullScreen) {
    SetTaskbarTopmost(false, true);
    ChangeDisplayMode(true, false);
  }
}

void CMainWnd::PauseOrResume(bool resume) {
  if (resume) {
    resumeDelayPending = 1;
    if (!resumed) {
      resumed = 1;
      ResumePlay();
    }
  } else {
    resumed = 0;
    if (cdPlayer) cdPlayer->Pause(true);
    if (moviePlayer) moviePlayer->Pause();
    if (engine) engine->PausePlayTimer(true);
    popupChoice->ResetItemStates();
    // While the game is inactive the mixer lines carry the user's own levels.
    if (mixer) {
      mixer->ApplyStored(0, false);
      mixer->ApplyStored(1, false);
      mixer->ApplyStored(2, true);
    }
    Window()->ClipCursor(nullptr);
  }
}

void CMainWnd::ResumePlay() {
  ResumeSound();
  if (moviePlayer) moviePlayer->Resume();
  if (cursorClip) Window()->ClipCursor(cursorClip);
  if (engine) engine->PausePlayTimer(false);
}

void CMainWnd::ResumeSound() {
  if (mixer && appActive) {
    // The user may have changed them meanwhile: they are read again before the game's level.
    mixer->ReadCurrent(1);
    mixer->ReadCurrent(2);
    mixer->SetLevel(0, 255);
    for (int line : {1, 2})
      if (mixer->HasControl(line)) mixer->SetLevel(line, App()->musicLevel);
  }
  if (cdPlayer) cdPlayer->Pause(false);
}

void CMainWnd::OnActivateApp(bool active) {
  if (!active) {
    appActive = 0;
    screenMouseReset = 0;
    restorePending = 0;
    SwitchDisplayOnActivate(false);
    PauseOrResume(false);
    leftLatch = rightLatch = middleLatch = leftPressed = 0;
  } else {
    appActive = 1;
    restorePending = 1;
  }
}

void CMainWnd::OnActivate(bool active) {
  if (!active) {
    windowActive = 0;
    return;
  }
  windowActive = 1;
  if (restorePending && !Window()->IsMinimized()) {
    SwitchDisplayOnActivate(true);
    PauseOrResume(true);
    restorePending = 0;
    windowActive = 0;
  }
}

void CMainWnd::OnSize(bool minimizing) {
  const uint8_t wasSized = sizedOnce;
  const uint8_t wasMinimized = minimized;
  minimized = minimizing ? 1 : 0;
  sizedOnce = 1;
  if (restorePending && windowActive) SwitchDisplayOnActivate(true);
  if (minimizing) return;
  CGameApp* app = App();
  if (!appActive || (displayModeState != 1 && wasSized && wasMinimized)) {
    if (app->fullScreen) ChangeDisplayMode(true, false);
    resumed = 1;
    appActive = 1;
    ResumePlay();
  }
  if (!app->fullScreen) Window()->SetPosition(app->windowX, app->windowY);
}

void CMainWnd::OnMove(plat::Point pos) {
  CGameApp* app = App();
  if (!app->fullScreen && appActive && !Window()->IsMinimized()) {
    app->windowX = pos.x;
    app->windowY = pos.y;
  }
}
