// The page and picture commands: they decode their operands and call the stage.
#include <cstdio>

#include "core/GameSettings.h"
#include "savefile/SlotDirectory.h"
#include "savefile/SystemSaveFile.h"
#include "scenario/ScenarioEngine.h"
#include "stage/Stage.h"

// Each command reads its operands in script order, calls EndCommand, and only then acts on the
// stage. Operands go into locals one statement at a time, because C++ does not fix the order in
// which call arguments are evaluated. After an operand fault, or without a stage, the command does
// nothing, yet it still returns 1.
int CScenarioEngine::CmdCreatePage() {
  const int32_t page = ReadValue();
  const int32_t width = ReadValue();
  const int32_t height = ReadValue();
  EndCommand();
  if (operandFault || !Stage()) return 1;
  if (!Stage()->CreatePage(page, width, height)) Fail("Setting up VRAM has failed.");
  return 1;
}

int CScenarioEngine::CmdShowPage() {
  const int32_t page = ReadValue();
  const int32_t x = ReadValue();
  const int32_t y = ReadValue();
  EndCommand();
  if (!operandFault && Stage()) Stage()->ShowPage(page, x, y);
  return 1;
}

// With no operands to read, there is no operand fault to test for.
int CScenarioEngine::CmdHidePage() {
  EndCommand();
  if (Stage()) Stage()->HidePage();
  return 1;
}

int CScenarioEngine::CmdFillPage() {
  const int32_t page = ReadValue();
  const uint8_t red = ReadByte();
  const uint8_t green = ReadByte();
  const uint8_t blue = ReadByte();
  EndCommand();
  if (!operandFault && Stage()) Stage()->FillPage(page, red, green, blue);
  return 1;
}

int CScenarioEngine::CmdLoadPicture() {
  const int32_t page = ReadValue();
  char name[29];
  ReadString(name);
  EndCommand();
  if (operandFault || !Stage()) return 1;
  if (!Stage()->LoadPictureToPage(page, name)) {
    char text[80];
    // A name of 28 characters, the most the buffer holds with its terminator, makes a text of 48,
    // well within the 80 bytes.
    std::snprintf(text, sizeof text, "Loading %s has failed.", name);
    ShowMessage(text, 0);
  }
  return 1;
}

int CScenarioEngine::CmdFillRect() {
  const int32_t page = ReadValue();
  const uint8_t red = ReadByte();
  const uint8_t green = ReadByte();
  const uint8_t blue = ReadByte();
  // The script gives this byte between the colour and the rectangle, though FillRect takes it
  // last; any value but 0 counts as set.
  const uint8_t keyed = ReadByte();
  const int32_t x = ReadValue();
  const int32_t y = ReadValue();
  const int32_t w = ReadValue();
  const int32_t h = ReadValue();
  EndCommand();
  if (!operandFault && Stage()) Stage()->FillRect(page, red, green, blue, x, y, w, h, keyed != 0);
  return 1;
}

int CScenarioEngine::CmdStretchCopy() {
  const uint8_t mode = ReadByte();
  int32_t v[10];
  // Order of the ten values: one number and the four of its rectangle, then the same again for the
  // second rectangle.
  for (int32_t& value : v) value = ReadValue();
  EndCommand();
  // A mode above 1 is dropped without a message, but only after all operands are read and the
  // command is ended.
  if (operandFault || !Stage() || mode > 1) return 1;
  Stage()->StretchCopyRect(mode, v[0], CStage::CommandRect(v[1], v[2], v[3], v[4]), v[5],
                           CStage::CommandRect(v[6], v[7], v[8], v[9]));
  return 1;
}

// 111: a used slot's saved thumbnail into a page, for the story's own save screens.
int CScenarioEngine::CmdDrawSaveThumbnail() {
  const int32_t slot = ReadValue();
  const int32_t page = ReadValue();
  const int32_t x = ReadValue();
  const int32_t y = ReadValue();
  EndCommand();
  // The tests run left to right, so the slot number is not looked up after an operand fault.
  if (!operandFault && Stage() && IsSlotUsed(SaveFile(), slot)) Stage()->DrawSaveThumbnail(slot, page, x, y);
  return 1;
}
