// The message fixture's steps that reach the started main window.
#include "screen/MessageFixture.h"

#include "support/ProgramParts.h"

namespace screentest {

void MessageFixture::StartWithWindow() {
  Picture("FRAME", Solid(600, 120, 20, 20, 60));
  Start();
  set = MessageWindows();
  ASSERT_NE(set, nullptr);
  ASSERT_TRUE(set->Create(0, "FRAME", nullptr, nullptr, nullptr, nullptr, nullptr));
  set->Move(0, 20, 340);
  window = set->Window(0);
}

CScenarioEngine& MessageFixture::Engine() { return *TheEngine(); }

}  // namespace screentest
