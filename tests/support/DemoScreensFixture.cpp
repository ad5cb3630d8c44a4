// The demo-screens fixture's reads of the started main window.
#include "sysscreen/DemoScreensFixture.h"

#include "app/MainWnd.h"
#include "scenario/ScenarioEngine.h"

namespace screenstest {

bool DemoScreensFixture::Waiting() {
  CMessageWindow* w = story->Window();
  return story->Engine().GetWaitState() == -10 || (w && w->outputState == output_state::kClickWait && !w->IsSliding());
}

CScreenManager& DemoScreensFixture::Manager() { return *g_mainWnd->screenManager; }

}  // namespace screenstest
