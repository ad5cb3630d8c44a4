// The cursor commands (through the cursor manager and the window's pointer) and the commands
// of the main window's region choices, their keyboard neighbours and the hit map.
#include "core/GameSettings.h"
#include "core/KeyState.h"
#include "platform/Platform.h"
#include "resource/CursorManager.h"
#include "scenario/ChoiceRegion.h"
#include "scenario/RegionChoiceHost.h"
#include "scenario/RegionNeighbours.h"
#include "scenario/ScenarioEngine.h"

namespace {
// Runs the script commands that steer the mouse pointer and the window's region choices. A handler
// takes its operands from the script in stored order, gives the wait state back with EndCommand,
// and then passes the values to the cursor manager, the platform window or regions_. The handlers
// return 1 even when an operand read failed, because Step looks at operandFault after the call and
// stops the engine itself. A waiting region choice differs: it leaves the wait state set, so no
// further command is fetched until the choice ends.
constexpr int kRegions = IRegionChoices::kRegionCount;

// A region number of a script: the remainder modulo 64 with the value's sign (-1 stays -1).
int ReduceRegion(int32_t value) { return value % kRegions; }
}  // namespace

// --- cursors ---------------------------------------------------------------------------------

int CScenarioEngine::CmdLoadCursor() {
  const uint8_t id = ReadByte();
  char name[14];
  ReadName(name);
  EndCommand();
  if (!operandFault)
    if (CCursorManager* c = Cursors()) c->LoadCursorFile(id, name);
  return 1;
}

int CScenarioEngine::CmdSetCursor() {
  const uint8_t id = ReadByte();
  EndCommand();
  if (!operandFault)
    if (CCursorManager* c = Cursors()) c->SetDefaultCursor(id);
  return 1;
}

int CScenarioEngine::CmdClipCursor() {
  // The declarators of one declaration are evaluated left to right, so the reads follow the
  // script's order. Written as arguments of a single call, their order would be unspecified.
  const int32_t left = ReadValue(), top = ReadValue(), right = ReadValue(), bottom = ReadValue();
  EndCommand();
  if (operandFault || !regions_) return 1;
  // Four zeros are the script's way to free the pointer; another empty rectangle, such as 5, 5, 5,
  // 5, is passed on as it is.
  if (left == 0 && top == 0 && right == 0 && bottom == 0) {
    regions_->ClipCursor(nullptr);
    return 1;
  }
  const plat::Rect rect{left, top, right, bottom};
  regions_->ClipCursor(&rect);
  return 1;
}

int CScenarioEngine::CmdSetCursorPos() {
  const int32_t x = ReadValue(), y = ReadValue();
  EndCommand();
  if (!operandFault)
    if (plat::IWindow* window = plat::Sys().window) window->SetCursorPos(plat::Point{x, y});
  return 1;
}

int CScenarioEngine::CmdGetCursor() {
  const int32_t variable = ReadValue();
  EndCommand();
  if (operandFault) return 1;
  // Without a cursor manager the slot counts as -1, so the variable still gets a value: -1 - 14 =
  // -15.
  const CCursorManager* c = Cursors();
  // The id numbering of commands 128 and 129: slot - 14.
  SetVariable(variable, (c ? c->shownSlot : -1) - CCursorManager::kSystemShapes);
  return 1;
}

// --- regions ---------------------------------------------------------------------------------

int CScenarioEngine::CmdSetChoiceRegion() {
  const uint8_t region = ReadByte();
  const int32_t left = ReadValue(), top = ReadValue(), right = ReadValue(), bottom = ReadValue();
  const uint8_t kind = ReadByte();
  const uint16_t condition = ReadWord();
  const uint8_t red = ReadByte(), green = ReadByte(), blue = ReadByte();
  EndCommand();
  if (operandFault || !regions_) return 1;
  // The region is an unsigned byte, so the remainder lies in 0-63 (70 gives 6) and Region returns
  // no null to dereference.
  ChoiceRegion& r = *regions_->Region(region % kRegions);
  r.left = left;
  r.top = top;
  r.right = right;
  r.bottom = bottom;
  r.conditionKind = kind;
  r.conditionIndex = condition;
  r.red = red;
  r.green = green;
  r.blue = blue;
  return 1;
}

int CScenarioEngine::CmdWaitChoiceRegion() {
  const uint16_t result = ReadWord();
  const uint16_t how = ReadWord();
  const uint8_t count = ReadByte();
  const uint8_t flagBits = ReadByte();
  // Bit 1 asks for a waiting choice, bit 0 allows cancelling and bit 2 is the edge mode of a poll:
  // 3 waits and can be cancelled, 5 polls once with both options. Without regions_ this is false,
  // so that EndCommand runs; otherwise nothing would be left to end the wait.
  const bool waits = !operandFault && regions_ && (flagBits & 2);
  if (!waits) EndCommand();
  if (operandFault || !regions_) return 1;
  // The blocking choice stays in progress until it is committed; the poll is one look.
  if (waits) regions_->BeginChoice(result, how, count, flagBits & 1);
  else regions_->UpdateChoice(result, how, count, flagBits & 1, flagBits & 4);
  // Step moves ip past the command even while the choice waits; the wait state, not ip, holds the
  // story.
  return 1;
}

int CScenarioEngine::CmdClearRegionInput() {
  EndCommand();
  if (g_keyState) g_keyState->ClearAdvanceKeyEdges();
  return 1;
}

int CScenarioEngine::CmdNop135() {
  // Step has stored the opcode as the wait state, so even a command without effect must end
  // itself.
  EndCommand();
  return 1;
}

int CScenarioEngine::CmdSetRegionNeighbours() {
  const uint8_t region = ReadByte();
  // The first four values are the links and the last four the alternates, both in the order up,
  // down, left, right.
  int32_t links[8];
  for (int32_t& v : links) v = ReadValue();
  EndCommand();
  if (operandFault || !regions_) return 1;
  RegionNeighbours& n = *regions_->Neighbours(region % kRegions);
  for (int k = 0; k < 4; ++k) {
    // The cast keeps a negative remainder out of the region range: 70 becomes 6, while -1 becomes
    // 255.
    n.links[k] = static_cast<uint8_t>(ReduceRegion(links[k]));
    n.alternates[k] = static_cast<uint8_t>(ReduceRegion(links[4 + k]));
  }
  n.valid = 1;
  return 1;
}

int CScenarioEngine::CmdResetChoice() {
  const int32_t value = ReadValue();
  EndCommand();
  // The sign survives the reduction: 64 arrives as 0, but -1 stays -1.
  if (!operandFault && regions_) regions_->ResetChoice(ReduceRegion(value));
  return 1;
}

// --- the hit map -----------------------------------------------------------------------------

int CScenarioEngine::CmdLoadHitMap() {
  char name[29];
  ReadString(name);
  const int32_t x = ReadValue(), y = ReadValue();
  EndCommand();
  if (operandFault || !regions_) return 1;
  // A failed load is reported but does not stop the engine; the story goes on with the next
  // command.
  if (!regions_->LoadHitMap(name, x, y)) ShowMessage("Failed to load selection layout picture.", 0);
  return 1;
}

int CScenarioEngine::CmdFreeHitMap() {
  EndCommand();
  if (regions_) regions_->FreeHitMap();
  return 1;
}

int CScenarioEngine::CmdPaintHitMap() {
  // The values are stored in the parameter order of PaintHitMap: page, x, y, width, height, start
  // column, start row, value, opaque-only flag.
  int32_t v[9];
  for (int32_t& value : v) value = ReadValue();
  EndCommand();
  if (!operandFault && regions_) regions_->PaintHitMap(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
  return 1;
}
