// The demo-screens fixture's reads of the started main window.
#include "sysscreen/DemoScreensFixture.h"

#include "support/ProgramParts.h"

namespace screenstest {

bool DemoScreensFixture::Waiting() {
  CMessageWindow* w = story->Window();
  return StoryWaitState() == -10 || (w && w->outputState == output_state::kClickWait && !w->IsSliding());
}

CScreenManager& DemoScreensFixture::Manager() { return *TheScreenManager(); }

}  // namespace screenstest
