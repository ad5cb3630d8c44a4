// The commands that let the player in: input (the right button's system menu among it) and
// quick save and load.
#include "core/GameSettings.h"
#include "scenario/ScenarioEngine.h"
#include "scenario/ScenarioInput.h"

int CScenarioEngine::CmdSetInputEnable() {
  const uint8_t on = ReadByte();
  EndCommand();
  if (!operandFault && input_) input_->SetInputEnabled(on != 0 ? 1 : 0);
  return 1;
}

int CScenarioEngine::CmdSetQuickSaveAllowed() {
  const uint8_t on = ReadByte();
  EndCommand();
  if (operandFault || !input_) return 1;
  input_->SetQuickSaveAllowed(on != 0 ? 1 : 0);
  if (on == 1) input_->SetQuickLoadAllowed(1);
  return 1;
}
