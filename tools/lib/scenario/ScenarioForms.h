// The assembler's own table of every scenario command: its name and the kinds of its operands
// in file order. Written apart from the engine's operand readers so that the two cannot share
// a mistake.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tool::scn {

// Operand kinds, one character each:
//   b byte   w word   d dword   v value operand   l label (word index)   c colour (3 bytes r, g, b)
//   n name (NUL-ended, 13 characters at most)   s string (28 at most)
//   L line (NUL-ended, 255 at most)   M line (64 at most)
//   T the rest of the command as raw items      S up to five more strings
//   V the rest as values                        W a byte count and that many labels
//   X expression: (operator byte, value)..., end byte 255
//   C comparison chain   K condition-mask records, end byte 255
//   N word count and that many texts (13 at most)   P the same without a limit
//   D the sub-command byte of command 239 and its own operands
//   Y a compiled text stream and one closing byte   Z a compiled text stream to the end
struct CommandForm {
  uint8_t opcode;
  std::string_view name;
  std::string_view operands;
  std::string_view operandNames;  // one word per operand kind, separated by spaces
  std::string_view effect;        // what the command does, in one line
};

// Every command the assembler knows, by opcode.
std::span<const CommandForm> AllForms();
const CommandForm* FindForm(uint8_t opcode);
const CommandForm* FindForm(std::string_view name);  // ASCII letters compared without case
// The operands of command 239 by its sub-command (null for one it does not know).
const char* SaveDataForm(uint8_t sub);

// A code of a compiled text stream that has a word of its own, and its arguments in stream
// order, as operand kinds of commands (b, w, d, v, c, s). Text runs (code 0xFF) are written
// as quoted text; codes without a word as raw bytes.
struct StreamCodeForm {
  uint8_t code;
  std::string_view word;
  std::string_view arguments;
  std::string_view argumentNames;  // one word per argument
  std::string_view meaning;
};

const StreamCodeForm* FindStreamCode(uint8_t code);
const StreamCodeForm* FindStreamCode(std::string_view word);  // compared without case

// The word `asm --commands` shows for an operand kind ("value" for 'v').
std::string_view KindWord(char kind);
// The script reference of `asm --commands`: how operands are written, then one line for every
// command of the table: its name, its operands as name:kind in file order, and what it does.
std::string CommandReference();

}  // namespace tool::scn
