// The confirmation screen's answers for the quick save and the quick load.
#include "save/QuickSaveLoad.h"

#include "app/MainWnd.h"
#include "scenario/ScenarioEngine.h"

int32_t QuickSaveConfirmCallback(int32_t result, uintptr_t mainWnd) {
  auto* w = reinterpret_cast<CMainWnd*>(mainWnd);
  if (w && result == 1) w->QuickSave();
  return 1;
}

int32_t QuickLoadConfirmCallback(int32_t result, uintptr_t mainWnd) {
  auto* w = reinterpret_cast<CMainWnd*>(mainWnd);
  if (!w) return 1;
  if (result == 1) w->QuickLoad();
  else if (w->engine) w->engine->SetClickWaitActive(1);
  return 1;
}
