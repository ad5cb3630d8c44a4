// The main window's side of movies: the movie's notice and the end of a movie.
#include "app/MainWnd.h"

#include "app/GameApp.h"
#include "audio/MoviePlayer.h"
#include "core/WaitState.h"
#include "platform/Platform.h"
#include "resource/CursorManager.h"
#include "scenario/ScenarioEngine.h"

namespace {
// After a notice that reported a clock change, the events are drained once more after this.
constexpr uint32_t kSecondDrainMs = 200;
}  // namespace

bool CMainWnd::IsMoviePlaying() const { return moviePlayer && moviePlayer->IsPlaying(); }

void CMainWnd::OnMovieNotify() {
  if (!IsWindowShown() || !IsMoviePlaying()) return;
  int result = moviePlayer->HandleEvents();
  if (result == 1) {
    plat::Sys().clock->Sleep(kSecondDrainMs);
    result = moviePlayer->HandleEvents();
  }
  if (result == 2) EndMovie(true);
}

void CMainWnd::EndMovie(bool onlyMovieCommand) {
  displaySwitchArmed = 0;
  if (moviePlayer) moviePlayer->Stop();
  if (engine && (!onlyMovieCommand || engine->GetWaitState() == wait_state::kPlayMovie)) engine->EndCommand();
  if (cursorManager) cursorManager->EndOverride();
  // The window takes the focus again (in full screen it stays over everything anyway).
  if (plat::IWindow* w = plat::Sys().window) w->Raise();
}
