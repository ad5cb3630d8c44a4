// The animation, scroll-view and shake commands: they decode their operands and call the
// stage's animation set, view and shake. The view and the shake keep their command in
// progress until the stage's per-frame step (or the player's click on the view) ends it.
#include "core/GameSettings.h"
#include "scenario/ScenarioEngine.h"
#include "stage/Stage.h"

// Decodes one script command per handler: the operands are read in the order they are stored,
// operandFault is looked at once after the last read, and only then is the stage called, so a
// faulty operand or a missing stage drops the whole action and the handler still returns 1. Most
// handlers call EndCommand before they act. CmdStartView and CmdShake call it only when nothing
// was started, because a started view or shake keeps its command in progress.
int CScenarioEngine::CmdStartAnimLayers() {
  const uint8_t mode = ReadByte();
  const int32_t first = ReadValue();
  const int32_t last = ReadValue();
  EndCommand();
  if (operandFault || !Stage()) return 1;
  // Only 0 starts the layers; every other mode byte, 1 and 255 alike, resumes them.
  if (mode == 0) Stage()->animations.StartLayers(first, last);
  else Stage()->animations.ResumeLayers(first, last);
  return 1;
}

int CScenarioEngine::CmdStopAnimLayers() {
  const uint8_t keepFrame = ReadByte();
  const int32_t first = ReadValue();
  const int32_t last = ReadValue();
  EndCommand();
  if (!operandFault && Stage()) Stage()->animations.StopLayers(keepFrame, first, last);
  return 1;
}

int CScenarioEngine::CmdStartView() {
  const uint8_t mode = ReadByte();
  const int32_t page = ReadValue();
  int32_t v[13];
  // Thirteen values in stored order: two rectangles (0-3 and 4-7), two points (8-9 and 10-11) and
  // a last number cut to its low 16 bits, so 65537 is passed as 1.
  for (int32_t& value : v) value = ReadValue();
  if (operandFault || !Stage() ||
      !Stage()->StartView(mode, page, CStage::CommandRect(v[0], v[1], v[2], v[3]),
                          CStage::CommandRect(v[4], v[5], v[6], v[7]), plat::Point{v[8], v[9]},
                          plat::Point{v[10], v[11]}, v[12] & 0xFFFF))
    EndCommand();
  return 1;
}

int CScenarioEngine::CmdShake() {
  const int32_t count = ReadValue();
  const int32_t dx = ReadValue();
  const int32_t dy = ReadValue();
  const int32_t duration = ReadValue();
  // The tests run left to right, so StartShake is reached only with good operands and a stage.
  // When it returns false no shake is there to end the command later, so it is ended here.
  if (operandFault || !Stage() || !Stage()->StartShake(count, dx, dy, duration)) EndCommand();
  return 1;
}

int CScenarioEngine::CmdSetAnimLoop() {
  const int32_t layer = ReadValue();
  const uint8_t loop = ReadByte();
  EndCommand();
  if (!operandFault && Stage()) Stage()->animations.SetLoop(layer, loop);
  return 1;
}

int CScenarioEngine::CmdLoadAnimation() {
  const int32_t page = ReadValue();
  char name[14];
  ReadName(name);
  EndCommand();
  if (!operandFault && Stage()) Stage()->LoadAnimatedPage(page, name);
  return 1;
}

int CScenarioEngine::CmdStartAnimTemplate() {
  const int32_t layer = ReadValue();
  const int32_t templateNumber = ReadValue();
  const int32_t startFrame = ReadValue();
  const int32_t variable = ReadValue();
  EndCommand();
  if (!operandFault && Stage()) Stage()->animations.StartLayerFromTemplate(layer, templateNumber, startFrame, variable);
  return 1;
}

int CScenarioEngine::CmdMoveAnimLayer() {
  const int32_t layer = ReadValue();
  // Plain words: the coordinates cannot name variables.
  const uint16_t x = ReadWord();
  // Unsigned 16 bits: a stored 0xFFFF arrives as 65535, not as -1.
  const uint16_t y = ReadWord();
  EndCommand();
  if (!operandFault && Stage()) Stage()->animations.MoveLayer(layer, x, y);
  return 1;
}

int CScenarioEngine::CmdCloseAnimation() {
  EndCommand();
  if (Stage()) Stage()->animations.Close();
  return 1;
}

int CScenarioEngine::CmdFreeAnimation() {
  const int32_t page = ReadValue();
  EndCommand();
  if (!operandFault && Stage()) Stage()->FreeAnimatedPage(page);
  return 1;
}
