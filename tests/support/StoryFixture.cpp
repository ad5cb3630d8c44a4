// The story's reads of the started main window.
#include "screen/StoryFixture.h"

#include "support/ProgramParts.h"

namespace screentest {

CMessageWindow* Story::Window() const { return MessageWindows()->Window(0); }
CScenarioEngine& Story::Engine() const { return *TheEngine(); }
int Story::Var(int i) const { return StoryVariable(i); }

bool Story::RunUntilState(int32_t state, int limit) {
  for (int i = 0; i < limit && StoryWaitState() != state; ++i)
    if (!h.app->PumpOnce()) return false;
  return StoryWaitState() == state;
}

}  // namespace screentest
