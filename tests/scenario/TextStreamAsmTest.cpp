// The assembler's text-stream items (the operands of PrintText, PrintAltText and PrintLines)
// against streams made by hand, and the disassembler printing streams back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CompactionTable.h"
#include "tools/lib/scenario/ScenarioAssembler.h"

namespace {

using Bytes = std::vector<uint8_t>;

tool::scn::AsmOptions Plain() {
  tool::scn::AsmOptions o;
  o.kind = 0x89CE;  // XOR with key 0: the code stays as written
  return o;
}

// The code bytes of a source without labels: the file less its 8-byte header.
Bytes Code(const std::string& source) {
  const tool::scn::AsmResult r = tool::scn::Assemble(source, Plain());
  EXPECT_TRUE(r.ok) << source << (r.errors.empty() ? "" : ": " + r.errors[0]);
  if (r.file.size() < 8) return {};
  return Bytes(r.file.begin() + 8, r.file.end());
}

std::string Disassembled(const Bytes& code) {
  std::vector<std::string> problems;
  const std::string text = tool::scn::Disassemble(code.data(), static_cast<uint32_t>(code.size()), {}, &problems);
  EXPECT_TRUE(problems.empty()) << text << problems[0];
  return text;
}

TEST(TextStreamAsm, MatchesHandMadeStreams) {
  const struct {
    const char* source;
    Bytes code;
  } cases[] = {
      // English text: each character a 0x7F pair, a space the raw byte 0x20; then the run's
      // 0x00 and the command's closing byte.
      {"PrintText 0, \"Hi there\"",
       {43, 21, 0, 0xFF, 0x7F, 'H', 0x7F, 'i', 0x20, 0x7F, 't', 0x7F, 'h', 0x7F, 'e', 0x7F, 'r', 0x7F, 'e', 0, 0}},
      {"PrintText 1, cr colour 2 #FF8000 wait page prefix 3 close lf nop 9 read $7 string 4 number 300 5 1",
       {43, 30, 1, 0x00, 0x01, 2, 0xFF, 0x80, 0x00, 0x02, 0x03, 0x04, 3, 0x05, 0x06, 0x07, 9, 0x08, 7, 0, 0, 0x80,
        0x09, 4, 0x0A, 0x2C, 0x01, 5, 1, 0}},
      {"PrintText 2, animstart 1 2 animstop 3 4 animresume 5 6 frame -1 startlines voice \"V001\" [0d 14]",
       {43, 27, 2, 0x0B, 1, 2, 0x0C, 3, 4, 0x10, 5, 6, 0x11, 0xFF, 0xFF, 0xFF, 0xFF, 0x12, 0x13, 'V', '0', '0', '1', 0,
        0x0D, 0x14, 0}},
      // The escaped backslash, a quote, a brace, a character by number, raw bytes (here a
      // two-byte character), two raw spaces; a closing byte other than 0.
      {"PrintText 0, \"a\\\\b\\\"c\\{d\\x93e{82 a0}f  g\" tail 7",
       {43, 32, 0, 0xFF, 0x7F, 'a', 0x5C, 0x5C, 0x7F, 'b', 0x7F, '"', 0x7F, 'c', 0x7F, '{', 0x7F, 'd', 0x7F, 0x93, 0x7F,
        'e', 0x82, 0xA0, 0x7F, 'f', 0x20, 0x20, 0x7F, 'g', 0, 7}},
      {"PrintAltText 3", {44, 4, 3, 0}},
      {"PrintText 0, \"\"", {43, 6, 0, 0xFF, 0, 0}},
      // Line streams run to the end of the command: no closing byte.
      {"PrintLines 0, 2, \"x\" lf", {214, 9, 0, 2, 0xFF, 0x7F, 'x', 0, 0x06}},
      {"PrintLines 1, 0, startlines wait", {214, 6, 1, 0, 0x12, 0x02}},
      // A 28-character voice name is read to its limit without a terminator.
      {"PrintText 0, voice \"ABCDEFGHIJKLMNOPQRSTUVWXYZ12\"",
       {43, 33, 0, 0x13, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T',
        'U', 'V', 'W', 'X', 'Y', 'Z', '1', '2', 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(Code(c.source), c.code) << c.source;
}

TEST(TextStreamAsm, LongStreamsTakeTheTwoByteLength) {
  std::string text(200, 'w');
  const Bytes code = Code("PrintText 0, \"" + text + "\"");
  ASSERT_EQ(code.size(), 3u + 1 + 1 + 400 + 1 + 1);
  EXPECT_EQ(code[1], 0x80 | (code.size() >> 8));
  EXPECT_EQ(code[2], code.size() & 0xFF);
  EXPECT_EQ(code[4], 0xFF);
  EXPECT_EQ(code.back(), 0);
}

TEST(TextStreamAsm, RefusesWhatTheStreamCannotSay) {
  const struct {
    const char* source;
    const char* error;
  } cases[] = {
      {"PrintText 0, \"caf\xC3\xA9\"", "\\xNN"},            // bytes above 0x7E are written by number
      {"PrintText 0, \"tab\there\"", "\\xNN"},
      {"PrintText 0, \"\\x00\"", "0x7F prefix"},              // would end the run
      {"PrintText 0, \"\\x5C\"", "0x7F prefix"},              // would start an escape
      {"PrintText 0, \"\\x7F\"", "0x7F prefix"},
      {"PrintText 0, \"{41 00}\"", "end the text run"},
      {"PrintText 0, \"{41\"", "without '}'"},
      {"PrintText 0, \"\\q\"", "unknown escape"},
      {"PrintText 0, bogus", "unknown text stream item"},
      {"PrintText 0, tail 1 wait", "last item"},
      {"PrintLines 0, 1, tail 3", "unknown text stream item"},  // line streams have no closing byte
      {"PrintText 0, colour 1", "missing operand"},
      {"PrintText 0, number 70000 1 1", "out of range"},
  };
  for (const auto& c : cases) {
    const tool::scn::AsmResult r = tool::scn::Assemble(c.source, Plain());
    ASSERT_FALSE(r.ok) << c.source;
    ASSERT_FALSE(r.errors.empty());
    EXPECT_NE(r.errors[0].find(c.error), std::string::npos) << c.source << ": " << r.errors[0];
  }
  const tool::scn::AsmResult longVoice = tool::scn::Assemble("PrintText 0, voice \"ABCDEFGHIJKLMN\"", Plain());
  ASSERT_TRUE(longVoice.ok);
  ASSERT_EQ(longVoice.warnings.size(), 1u);
  EXPECT_NE(longVoice.warnings[0].find("13"), std::string::npos) << longVoice.warnings[0];
}

TEST(TextStreamAsm, DisassemblyReadsBackAndAssemblesToTheSameBytes) {
  // Streams made by hand, printed as the assembler writes them.
  const struct {
    Bytes code;
    const char* text;
  } cases[] = {
      {{43, 12, 0, 0xFF, 0x7F, 'H', 0x20, 0x7F, 'i', 0, 0x02, 0}, "PrintText 0, \"H i\" wait"},
      // A doubled 0x7F, a 0x7F before a backslash, a lone backslash and a lead byte stay bytes.
      {{43, 18, 0, 0xFF, 0x7F, 0x7F, 'A', 0x7F, 0x5C, 0x5C, 0x5C, 'Z', 0x7F, 0x20, 0x5C, 0x81, 0, 0},
       "PrintText 0, \"{7f}A{7f}\\\\{5c 5a}\\x20{5c 81}\""},
      {{43, 10, 0, 0xFF, 0x7F, '"', 0x7F, '{', 0, 3}, "PrintText 0, \"\\\"\\{\" tail 3"},
      // Codes without words, a run that never closes, a code cut in its argument.
      {{43, 10, 5, 0x0E, 0x0F, 0xFF, 0x7F, 'a', 0x20, 0}, "PrintText 5, [0e 0f ff 7f 61 20]"},
      {{214, 8, 0, 0, 0x08, 1, 2, 3}, "PrintLines 0, 0, [08 01 02 03]"},
      {{214, 10, 0, 0, 0x13, 'v', 'o', 0, 0x11, 7}, "PrintLines 0, 0, voice \"vo\" [11 07]"},
      {{44, 4, 1, 0}, "PrintAltText 1"},
  };
  for (const auto& c : cases) {
    const std::string text = Disassembled(c.code);
    EXPECT_NE(text.find(c.text), std::string::npos) << text;
    EXPECT_EQ(Code(text), c.code) << text;
  }
  // Every form through a full round trip.
  const Bytes all = Code(
      "PrintText 1, \"Mara said, \\\"Look.\\\"\" wait cr frame 2 voice \"MARA001\" \"{82 a0}\\x93\\\\ \" read ?$3 "
      "number 12 0 0 string 255 prefix 0 colour 0 #000000 nop 0 close tail 255\n"
      "PrintLines 2, 31, \"a\" lf [00 ff] \"b\"\n"
      "PrintText 0, cr");
  EXPECT_EQ(Code(Disassembled(all)), all) << Disassembled(all);
}

TEST(TextStreamAsm, CompactionTableMakesARawSpaceASpace) {
  // The assembler's English runs rely on these entries of the table the engine reads: the raw
  // 0x20 between words, the escaped backslash, and a control code standing for a space.
  const struct {
    uint8_t code;
    char character;
  } cases[] = {{0x20, ' '}, {0x5C, '\\'}, {0x01, ' '}, {0x41, 'A'}};
  for (const auto& c : cases) {
    const CompactedChar& entry = CompactionChar(c.code);
    EXPECT_EQ(entry.length, 1) << int(c.code);
    EXPECT_EQ(entry.bytes[0], c.character) << int(c.code);
  }
}

}  // namespace
