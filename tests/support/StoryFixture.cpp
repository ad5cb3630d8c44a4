// The story's reads of the started main window.
#include "screen/StoryFixture.h"

#include "app/MainWnd.h"
#include "scenario/ScenarioEngine.h"

namespace screentest {

CMessageWindow* Story::Window() const { return g_mainWnd->MessageWindowSet()->Window(0); }
CScenarioEngine& Story::Engine() const { return *g_mainWnd->engine; }
int Story::Var(int i) const { return g_mainWnd->engine->Variables().GetAt(i); }

bool Story::RunUntilState(int32_t state, int limit) {
  for (int i = 0; i < limit && Engine().GetWaitState() != state; ++i)
    if (!h.app->PumpOnce()) return false;
  return Engine().GetWaitState() == state;
}

}  // namespace screentest
