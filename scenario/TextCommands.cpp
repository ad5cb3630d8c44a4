// The text commands: the stage's text size and style, and token text drawn into a page.
#include "core/GameSettings.h"
#include "scenario/ScenarioEngine.h"
#include "stage/Stage.h"

int CScenarioEngine::CmdSetTextSize() {
  const int32_t size = ReadValue();
  EndCommand();
  if (!operandFault && Stage()) Stage()->SetTextSize(size);
  return 1;
}

int CScenarioEngine::CmdSetTextStyle() {
  const uint8_t bits = ReadByte();
  EndCommand();
  if (!operandFault && Stage()) Stage()->SetTextStyle(bits & 1, (bits >> 1) & 1);
  return 1;
}

int CScenarioEngine::CmdDrawText() {
  const int32_t page = ReadValue();
  const int32_t x = ReadValue();
  const int32_t y = ReadValue();
  EndCommand();
  if (operandFault || !Stage()) return 1;
  // The token text is the rest of the command, whichever form its length took.
  const uint32_t n = commandEnd > ip ? commandEnd - ip : 0;
  Stage()->DrawTokenText(page, x, y, image.buffer.data() + ip, static_cast<int>(n));
  return 1;
}
