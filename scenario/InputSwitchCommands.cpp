// The commands that let the player in: input (the right button's system menu among it) and
// quick save and load.
#include "app/MainWnd.h"
#include "core/GameSettings.h"
#include "scenario/ScenarioEngine.h"

int CScenarioEngine::CmdSetInputEnable() {
  const uint8_t on = ReadByte();
  EndCommand();
  if (!operandFault && g_mainWnd) g_mainWnd->inputEnabled = on != 0 ? 1 : 0;
  return 1;
}

int CScenarioEngine::CmdSetQuickSaveAllowed() {
  const uint8_t on = ReadByte();
  EndCommand();
  if (operandFault || !g_mainWnd) return 1;
  g_mainWnd->quickSaveAllowed = on != 0 ? 1 : 0;
  if (on == 1) g_mainWnd->quickLoadAllowed = 1;
  return 1;
}
