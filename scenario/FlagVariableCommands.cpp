// Commands 48-71: sizing, setting and testing the script flags and variables, conditional
// jumps, expressions and comparison chains; and the no-operation and timer commands.
#include <cstdint>
#include <limits>

#include "platform/Platform.h"
#include "scenario/ScenarioEngine.h"

namespace {

// Executes the script commands on flags, variables and the wait timer. Handlers read operands in
// their stored order, call EndCommand, and change flags or variables only while operandFault is
// clear. The expression, comparison chain and mask commands still take data from the command after
// EndCommand. A handler returns 0 only when JumpToLabel succeeded; a failed jump returns 1, as an
// untaken branch does.
constexpr const char* kHoldFlagsText = "Holding flag has failed.";
constexpr const char* kHoldVariablesText = "Holding variable has failed.";

// Keeps the low 32 bits, so script arithmetic wraps: 2147483647 + 1 becomes -2147483648. Callers
// compute in 64 bits, where no sum or product of two int32_t values overflows.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
int32_t Add(int32_t a, int32_t b) { return Wrap(int64_t{a} + b); }
int32_t Sub(int32_t a, int32_t b) { return Wrap(int64_t{a} - b); }
int32_t Mul(int32_t a, int32_t b) { return Wrap(int64_t{a} * b); }
// Division and remainder by 0 give 0; the one quotient that does not fit wraps round.
int32_t Div(int32_t a, int32_t b) { return b == 0 ? 0 : Wrap(int64_t{a} / b); }
// In 64 bits -2147483648 % -1 is a plain 0; in 32 bits it is undefined. The sign follows a, so -7
// % 3 is -1.
int32_t Mod(int32_t a, int32_t b) { return b == 0 ? 0 : static_cast<int32_t>(int64_t{a} % b); }

// An unknown comparison code counts as false, which ends a CmdCompareChain without effect.
bool Compare(int32_t a, uint8_t c, int32_t b) {
  switch (c) {
    case 0: return a == b;
    case 1: return a < b;
    case 2: return a <= b;
    case 3: return a > b;
    case 4: return a >= b;
    case 5: return a != b;
    default: return false;
  }
}

}  // namespace

int CScenarioEngine::CmdHoldFlags() {
  const uint16_t n = ReadWord();
  EndCommand();
  if (operandFault) return 1;
  // The operand is the highest flag number, so the count is one more: 99 holds flags 0 .. 99. Even
  // 65535 stays far below kMaxCount.
  if (!flags->SetSize(int32_t{n} + 1)) Fail(kHoldFlagsText);
  return 1;
}

int CScenarioEngine::CmdSetFlag() {
  const uint16_t flag = ReadWord();
  const uint8_t op = ReadByte();
  EndCommand();
  if (!operandFault) flags->SetFlag(flag, op);
  return 1;
}

int CScenarioEngine::CmdSetFlagRange() {
  const uint16_t first = ReadWord();
  const uint16_t last = ReadWord();
  const uint8_t op = ReadByte();
  EndCommand();
  if (!operandFault) flags->SetRange(first, last, op);
  return 1;
}

int CScenarioEngine::CmdIfFlagGoto() {
  const uint16_t flag = ReadWord();
  const uint16_t label = ReadWord();
  EndCommand();
  if (operandFault || !flags->IsSet(flag)) return 1;
  return JumpToLabel(label) ? 0 : 1;
}

int CScenarioEngine::CmdMoveFlags() {
  const uint16_t src = ReadWord();
  const uint16_t dst = ReadWord();
  const uint16_t n = ReadWord();
  EndCommand();
  if (!operandFault) flags->MoveFlags(src, dst, n);
  return 1;
}

// The mask is taken from ip after EndCommand, so this relies on EndCommand leaving ip where the
// index byte ended.
int CScenarioEngine::CmdSetCondition() {
  const uint8_t index = ReadByte();
  EndCommand();
  if (operandFault) return 1;
  // The mask is the rest of the command.
  flags->SetCondition(index, image.buffer.data() + ip, commandEnd - ip);
  return 1;
}

int CScenarioEngine::CmdIfConditionGoto() {
  const uint8_t index = ReadByte();
  const uint16_t label = ReadWord();
  EndCommand();
  if (operandFault || !flags->TestCondition(index, 0)) return 1;
  return JumpToLabel(label) ? 0 : 1;
}

// A flag outside the store reads as clear, so this command jumps on it while CmdIfFlagGoto does
// not.
int CScenarioEngine::CmdIfNotFlagGoto() {
  const uint16_t flag = ReadWord();
  const uint16_t label = ReadWord();
  EndCommand();
  if (operandFault || flags->IsSet(flag)) return 1;
  return JumpToLabel(label) ? 0 : 1;
}

int CScenarioEngine::CmdIfConditionModeGoto() {
  const uint8_t index = ReadByte();
  const uint8_t mode = ReadByte();
  const uint16_t label = ReadWord();
  EndCommand();
  if (operandFault || !flags->TestCondition(index, mode)) return 1;
  return JumpToLabel(label) ? 0 : 1;
}

int CScenarioEngine::CmdHoldVariables() {
  const uint16_t n = ReadWord();
  EndCommand();
  if (operandFault) return 1;
  if (!variables->SetSize(int32_t{n} + 1)) Fail(kHoldVariablesText);
  return 1;
}

int CScenarioEngine::CmdSetVariable() {
  const uint16_t variable = ReadWord();
  const int32_t v = ReadValue();
  EndCommand();
  if (!operandFault) variables->SetAt(variable, v);
  return 1;
}

int CScenarioEngine::CmdIncVariable() {
  const uint16_t variable = ReadWord();
  EndCommand();
  if (!operandFault) variables->Increment(variable);
  return 1;
}

int CScenarioEngine::CmdDecVariable() {
  const uint16_t variable = ReadWord();
  EndCommand();
  if (!operandFault) variables->Decrement(variable);
  return 1;
}

// An expression is a run of operator byte and value pairs, ended by a byte above 4. The target is
// written once, at the end: an empty expression stores 0, and a faulty operand leaves the variable
// unchanged.
int CScenarioEngine::CmdCalcVariable() {
  const uint16_t variable = ReadWord();
  EndCommand();
  // A running sum and a pending product: *, / and % bind more tightly than + and -.
  int32_t sum = 0;
  int32_t term = 0;
  const uint8_t* code = image.buffer.data();
  // The end of the command ends the expression as an end byte does.
  auto peek = [&]() -> uint8_t { return ip < commandEnd ? code[ip] : 255; };
  while (!operandFault) {
    const uint8_t op = peek();
    if (op > 4) break;
    ++ip;
    const int32_t v = ReadValue();
    if (operandFault) break;
    const uint8_t next = peek();
    // The byte after the value decides whether it can join the sum yet. In 2 + 3 * 4, the 2 is
    // followed by + and makes sum 2; the 3 is followed by * and waits as term 3; the 4 is followed
    // by end byte 255, which also passes this test, and makes term 12. The result is 14.
    if ((next & 15) >= 2) {
      switch (op) {
        case 0: term = v; break;
        // The sign goes into the product: 10 - 7 / 2 becomes 10 + (-7 / 2) = 10 - 3 = 7.
        case 1: term = Sub(0, v); break;
        case 2: term = Mul(term, v); break;
        case 3: term = Div(term, v); break;
        case 4: term = Mod(term, v); break;
      }
    } else {
      switch (op) {
        case 0: sum = Add(sum, v); break;
        case 1: sum = Sub(sum, v); break;
        case 2: sum = Add(sum, Mul(term, v)); term = 0; break;
        case 3: sum = Add(sum, Div(term, v)); term = 0; break;
        case 4: sum = Add(sum, Mod(term, v)); term = 0; break;
      }
    }
  }
  if (!operandFault) variables->SetAt(variable, Add(sum, term));
  return 1;
}

int CScenarioEngine::CmdFillVariables() {
  const uint16_t first = ReadWord();
  const uint16_t last = ReadWord();
  // The operand stays unevaluated here, so that it can be evaluated once for each variable or once
  // for the whole range.
  const uint32_t raw = ReadDword();
  EndCommand();
  if (operandFault) return 1;
  if (raw & 0x40000000u) {
    // Every variable gets a draw of its own.
    for (int32_t i = first; i <= last; ++i) variables->SetAt(i, variables->EvalOperand(raw));
  } else if (last >= first) {
    variables->Fill(first, last - first + 1, variables->EvalOperand(raw));
  }
  return 1;
}

int CScenarioEngine::CmdMoveVariables() {
  const uint16_t src = ReadWord();
  const uint16_t dst = ReadWord();
  const uint16_t n = ReadWord();
  EndCommand();
  if (!operandFault) variables->MoveVariables(src, dst, n);
  return 1;
}

// Comparisons are joined by "and": the first false one ends the command. After a true one the
// connector selects a jump (0), an assignment (1) or the end (255); other values lead on to the
// next comparison.
int CScenarioEngine::CmdCompareChain() {
  EndCommand();
  while (!operandFault) {
    const int32_t a = ReadValue();
    const uint8_t c = ReadByte();
    const int32_t b = ReadValue();
    if (operandFault || !Compare(a, c, b)) return 1;
    const uint8_t connector = ReadByte();
    if (operandFault) return 1;
    if (connector == 0) {
      const uint16_t label = ReadWord();
      if (operandFault) return 1;
      return JumpToLabel(label) ? 0 : 1;
    }
    if (connector == 1) {
      const uint16_t variable = ReadWord();
      const int32_t v = ReadValue();
      if (!operandFault) variables->SetAt(variable, v);
      return 1;
    }
    if (connector == 255) return 1;
  }
  return 1;
}

int CScenarioEngine::CmdNop() {
  EndCommand();
  return 1;
}

int CScenarioEngine::CmdSetTimer() {
  const int32_t ms = ReadValue();
  EndCommand();
  if (operandFault) return 1;
  waitStart = plat::Sys().clock ? plat::Sys().clock->Now() : now;
  // A time of 0 or less puts the deadline at the start itself.
  waitDuration = ms > 0 ? static_cast<uint32_t>(ms) : 0;
  waitDeadline = waitStart + waitDuration;
  return 1;
}

// The timed wait and the halt keep their opcode as the wait state; the pointer moves on.
int CScenarioEngine::CmdWaitTimer() { return 1; }

// Calling EndCommand here, as CmdNop does, would turn the halt into a no-operation.
int CScenarioEngine::CmdHalt() { return 1; }
