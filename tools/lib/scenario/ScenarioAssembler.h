// The scenario assembler: readable text, one command per line, into a scenario file of any
// scrambling kind; and the disassembler that prints a loaded scenario's code in that text.
//
// Text: "; comment"; "name:" defines a label; a command is its name (or opcode number)
// followed by operands separated by spaces or commas:
//   numbers 12 -5 0x1F; values $7 (variable 7), ?6 (random below 6), ?$7 (random below
//   variable 7), !0x80000005 (the raw operand); labels by name or @index; colours #RRGGBB;
//   "quoted" names, strings and lines (escapes \" \\ \n \r \t \xNN); raw bytes [01 ff].
// Commands with a free tail take raw items: "text" (no terminator), [bytes], a number (one
// byte), w:N, d:N, v:VALUE. Expressions: CalcVariable 3, 2 + 3 * 4 (spaces around operators).
// Comparison chains: CompareChain $1 == 5 && $2 < 3 goto label | set 5, 1 | end.
// Condition masks: SetCondition 3, 0:[ff 01] 4:[80]. Directives: ".labels a b c" fixes the
// label order; ".raw 72 items" is a command with a raw body; ".bytes items" emits bytes.
//
// Compiled text streams (PrintText and PrintAltText: window, stream; PrintLines: window,
// line, stream) are written as items in stream order, separated by spaces:
//   "text"           a text run (0xFF, the characters, 0x00): each character the pair 0x7F c,
//                    the form English word wrap reads; a space the raw byte 0x20 (compaction
//                    code of a space, where lines may wrap); \\ the escaped backslash
//                    0x5C 0x5C; \" and \{ a quote and a brace; \xNN the character NN;
//                    {82 a0} bytes put into the run as they stand
//   cr wait page close lf startlines                     codes 0x00 0x02 0x03 0x05 0x06 0x12
//   colour N #RRGGBB   prefix N   nop N   string N        0x01 0x04 0x07 0x09 (N a byte)
//   read VALUE   number VARIABLE WIDTH ZEROFILL         0x08 (value operand), 0x0A
//   animstart A B   animstop A B   animresume A B       0x0B 0x0C 0x10 (layers A..B)
//   frame N   voice "NAME"                               0x11 (32-bit), 0x13 (28 bytes at most)
//   [0d 14]          bytes as they stand (codes without a word, a stream cut short)
//   tail N           last item of PrintText and PrintAltText: the byte after the stream (0
//                    when not given)
// Example: PrintText 0, frame 2 voice "MARA001" "\"Rain again,\" she said." wait cr page
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tool::scn {

struct AsmOptions {
  uint16_t kind = 0x97D1;          // scrambling kind (any value; unknown kinds stay plain)
  uint8_t key = 0;                 // key byte of the XOR kind
  bool forceLongLengths = false;   // every length in the two-byte form
  bool allowBadLabels = false;     // @index label operands beyond the label table pass
  long truncateTo = -1;            // cut the file to this many bytes (>= 0)
};

struct AsmResult {
  bool ok = false;
  std::vector<uint8_t> file;
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};

AsmResult Assemble(const std::string& source, const AsmOptions& options = {});

// "complement", "rotate", "xor", "debug" or a number; false when it is neither.
bool ParseKind(const std::string& text, uint16_t& kind);
std::string KindName(uint16_t kind);

// Text for the plain code of a loaded scenario (labels are offsets from the code start).
// Commands whose bytes do not fit their form come out as ".raw"; trouble is noted in
// `problems` when given.
std::string Disassemble(const uint8_t* code, uint32_t codeSize, const std::vector<uint32_t>& labels,
                        std::vector<std::string>* problems = nullptr);

}  // namespace tool::scn
