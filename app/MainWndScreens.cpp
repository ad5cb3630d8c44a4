// The main window's way to the system screens: the openers and queries of the screen manager,
// the joystick, and the message windows' buttons after a screen.
#include "app/MainWnd.h"
#include "core/JoystickState.h"
#include "scenario/ScenarioEngine.h"
#include "stage/Stage.h"
#include "sysscreen/ScreenManager.h"

// Routes the window's system-screen calls to the screen manager. While there is no manager, the
// forwarding calls yield false, null or 0, or do nothing; CanClearWindow is the exception and
// yields true. The openers pass back the manager's result, so false can mean either that there is
// no manager or that the screen did not open.
bool CMainWnd::OpenOptionScreen() { return screenManager && screenManager->OpenOptionScreen(); }
bool CMainWnd::OpenSaveScreen() { return screenManager && screenManager->OpenSaveScreen(); }
bool CMainWnd::OpenLoadScreen() { return screenManager && screenManager->OpenLoadScreen(); }

bool CMainWnd::OpenConfirmScreen(const char* text, ConfirmCallback callback, uintptr_t value) {
  return screenManager && screenManager->OpenConfirmScreen(text, callback, value);
}

bool CMainWnd::OpenSystemMenu() { return screenManager && screenManager->OpenSystemMenu(); }
bool CMainWnd::OpenBacklogScreen() { return screenManager && screenManager->OpenBacklogScreen(); }
bool CMainWnd::OpenTitleScreen(int32_t variable) { return screenManager && screenManager->OpenTitleScreen(variable); }

void CMainWnd::OpenBacklog(int /*argument*/) {
  // Opens only if the stage reports a history, and drops the result of opening.
  if (stage && stage->HasHistory()) OpenBacklogScreen();
}

bool CMainWnd::IsSystemScreenActive() const { return screenManager && screenManager->IsAnyScreenOpen(); }
bool CMainWnd::IsSystemScreenOpen(int id) const { return screenManager && screenManager->IsScreenOpen(id); }

bool CMainWnd::CanClearWindow() const {
  // The unguarded use of screenManager relies on the first test: without a manager
  // IsSystemScreenActive is false, so the result is true before the right side is reached.
  return !IsSystemScreenActive() || screenManager->AreAllScreensIdle();
}

bool CMainWnd::IsLoadScreenDone() const { return screenManager && screenManager->WasGameLoaded(); }
bool CMainWnd::IsReturningToTitle() const { return screenManager && screenManager->IsReturningToTitle(); }

// The surface stays owned by the manager; callers only borrow it.
CSurface* CMainWnd::GetScreenBackBuffer() const { return screenManager ? screenManager->frame.get() : nullptr; }
CSurface* CMainWnd::GetThumbnailStrip() const { return screenManager ? screenManager->thumbnails.get() : nullptr; }

// The :: picks the global function; without it the member would call itself.
uint32_t CMainWnd::ReadJoystick() const { return screenManager ? ::ReadJoystick() : 0; }

bool CMainWnd::ApplyScreenSettings() {
  // After a start or a load: the script-defined options' values, then the screens' own.
  if (engine) engine->ApplyOptionValues();
  // Reports the second step only: false can follow option values that were already applied.
  return screenManager && screenManager->ApplySettingsToGame();
}

void CMainWnd::SetScreenMode(int id, int32_t value) {
  if (screenManager) screenManager->SetScreenMode(id, value);
}

void CMainWnd::SetScreenPictureName(int id, int index, const char* name) {
  if (screenManager) screenManager->SetScreenPictureName(id, index, name);
}

bool CMainWnd::PlaySystemSound(const char* name, bool honourSkip, int volume) {
  return screenManager && screenManager->PlaySystemSound(name, honourSkip, volume);
}

void CMainWnd::ResetMessageWindowButtons(const plat::Point* point) {
  if (stage) stage->ResetMessageWindowButtons(point);
}

// False also when there is no movie player, so false alone does not prove that a movie is running.
bool CMainWnd::NoMoviePlaying() const { return moviePlayer && !IsMoviePlaying(); }
