// The option story's steps that reach the started main window.
#include "sysscreen/OptionScreenFixture.h"

#include "app/MainWnd.h"
#include "support/ProgramParts.h"

namespace screentest {

// Starts the whole program, opens the option screen through the main window and reads its state
// from the screen manager.
COptionScreen* OptionStory::Screen() const {
  return static_cast<COptionScreen*>(TheScreenManager()->GetScreen(system_screen::kOptions));
}

bool OptionStory::Open() {
  if (!Start()) return false;
  RunFor(20);
  if (!g_mainWnd->OpenOptionScreen()) return false;
  // Opening takes several passes; the limit of 2000 keeps a stuck screen from hanging the test.
  for (int i = 0; i < 2000 && Screen()->state != screen_state::kRunning; ++i) h.app->PumpOnce();
  return Screen()->state == screen_state::kRunning;
}

bool OptionStory::Closed() const { return !SystemScreenOpen(system_screen::kOptions); }

}  // namespace screentest
