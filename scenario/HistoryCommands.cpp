// Commands 160-167: the look of the message history, and what the story knows of messages
// read before: the marks of message ids (163, 164; never saved) and the read-message flags
// held in the save file (165, 167).
#include "core/GameSettings.h"
#include "scenario/ScenarioEngine.h"
#include "scenario/ScenarioText.h"
#include "stage/Stage.h"

namespace {
constexpr const char* kHoldReadFlagsFailed = "Holding message flag has failed.";

// A colour operand: three bytes, red, green, blue.
uint32_t ReadColour(CScenarioEngine& e) {
  const uint8_t red = e.ReadByte();
  const uint8_t green = e.ReadByte();
  const uint8_t blue = e.ReadByte();
  return PackColour(red, green, blue);
}
}  // namespace

int CScenarioEngine::CmdClearHistory() {
  EndCommand();
  if (CStage* s = Stage()) s->ClearHistory();
  return 1;
}

int CScenarioEngine::CmdSetHistoryColors() {
  const uint32_t colour[2] = {ReadColour(*this), ReadColour(*this)};
  EndCommand();
  if (CStage* s = Stage(); s && !operandFault) s->SetHistoryColors(colour[0], colour[1]);
  return 1;
}

int CScenarioEngine::CmdSetHistoryPageCounter() {
  const uint32_t colour[2] = {ReadColour(*this), ReadColour(*this)};
  const uint16_t a = ReadWord();
  const uint8_t flag = ReadByte();
  const uint16_t b = ReadWord();
  const uint16_t c = ReadWord();
  EndCommand();
  // The six values go to the set in the order they are read.
  if (CStage* s = Stage(); s && !operandFault)
    s->SetHistoryPageCounter(colour[0], static_cast<int>(colour[1]), a, flag != 0, b, c);
  return 1;
}

// 163: whether message `id` was marked before decides the read-skip mode; the id waits for
// the 164 that marks it, and another 163 before that does nothing.
int CScenarioEngine::CmdCheckMessageRead() {
  const uint32_t id = ReadDword();
  EndCommand();
  if (operandFault || !messageMarks || markPending) return 1;
  const int marked = messageMarks->GetBit(id);
  markPending = 1;
  pendingMark = id;
  SetReadSkipMode(marked ? 1 : 0);
  if (marked) SetMessageSkip(0);
  return 1;
}

int CScenarioEngine::CmdMarkMessageRead() {
  EndCommand();
  if (!messageMarks || !markPending) return 1;
  markPending = 0;
  messageMarks->SetBit(pendingMark, true);
  return 1;
}

// 165: n + 1 read flags, read back from the save file; from then on they belong to it.
int CScenarioEngine::CmdHoldReadFlags() {
  const uint32_t n = ReadDword();
  EndCommand();
  if (operandFault) return 1;
  if (!HoldReadFlags(n)) Fail(kHoldReadFlagsFailed, 0);
  return 1;
}

int CScenarioEngine::CmdSetHistoryLayout() {
  const uint8_t gap = ReadByte();
  const uint16_t a = ReadWord();
  const uint16_t b = ReadWord();
  EndCommand();
  if (CStage* s = Stage(); s && !operandFault) {
    s->SetHistoryLineGap(gap);
    s->SetHistoryMargins(a, b);
  }
  return 1;
}

// 167: bit 0 of the skip flags := the message's read flag, bit 1 kept; the variable gets them.
int CScenarioEngine::CmdFlagToSkipFlags() {
  const uint16_t variable = ReadWord();
  const int32_t id = ReadValue();
  EndCommand();
  if (operandFault) return 1;
  const uint8_t read = readFlags && readFlags->IsSet(id) ? 1 : 0;
  const uint8_t v = static_cast<uint8_t>(read | (GetSkipFlags() & 2));
  SetSkipFlags(v);
  SetVariable(variable, v);
  return 1;
}
