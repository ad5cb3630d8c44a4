// veltharn-tool's conventions as an author meets them: help on standard output with status 0
// for the tool and every command, bad use refused on standard error with status 2, and the
// script reference of `asm --commands` made from the assembler's own command table.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/ToolProcess.h"
#include "tools/lib/scenario/ScenarioForms.h"

namespace {

// The command names of `veltharn-tool help`: the first word of each line after "commands:".
std::vector<std::string> ListedCommands(const std::string& help) {
  std::vector<std::string> names;
  std::istringstream in(help);
  bool listing = false;
  for (std::string line; std::getline(in, line);) {
    if (line == "commands:") listing = true;
    else if (listing && line.rfind("  ", 0) == 0) names.push_back(line.substr(2, line.find(' ', 2) - 2));
  }
  return names;
}

TEST(ToolConventionsTest, HelpGoesToStandardOutputWithStatus0ForTheToolAndEveryCommand) {
  const ProcessResult help = RunTool("help");
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.err, "");
  const std::vector<std::string> commands = ListedCommands(help.out);
  ASSERT_GE(commands.size(), 10u) << help.out;
  for (const char* form : {"--help", "-h"}) {
    const ProcessResult same = RunTool(form);
    EXPECT_EQ(same.code, 0) << form;
    EXPECT_EQ(same.out, help.out) << form;
  }
  for (const std::string& c : commands) {
    for (const char* form : {" --help", " -h", " some-file --help"}) {
      SCOPED_TRACE(c + form);
      const ProcessResult r = RunTool(c + form);
      EXPECT_EQ(r.code, 0);
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.out.rfind("usage: veltharn-tool " + c + " ", 0), 0u) << r.out;
    }
  }
}

TEST(ToolConventionsTest, BadUseIsRefusedOnStandardErrorWithStatus2) {
  for (const char* arguments : {"", "no-such-command", "asm", "tone out.wav", "pack"}) {
    SCOPED_TRACE(arguments);
    const ProcessResult r = RunTool(arguments);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("usage"), std::string::npos) << r.err;
  }
}

// Every row of the assembler's table is a line of the reference: its opcode, its name and each
// operand as name:kind in file order.
TEST(ToolConventionsTest, TheScriptReferenceListsEveryCommandOfTheAssemblersTable) {
  const ProcessResult r = RunTool("asm --commands");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, tool::scn::CommandReference());
  const std::span<const tool::scn::CommandForm> forms = tool::scn::AllForms();
  EXPECT_GE(forms.size(), 170u);
  for (const tool::scn::CommandForm& f : forms) {
    SCOPED_TRACE(std::string(f.name));
    char head[64];
    std::snprintf(head, sizeof head, "\n%3u %s ", static_cast<unsigned>(f.opcode), std::string(f.name).c_str());
    const size_t at = r.out.find(head);
    ASSERT_NE(at, std::string::npos);
    const std::string line = r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1);
    std::istringstream names{std::string(f.operandNames)};
    size_t from = 0;
    for (char kind : f.operands) {
      std::string name;
      names >> name;
      const std::string operand = " " + name + ":" + std::string(tool::scn::KindWord(kind)) + " ";
      const size_t found = line.find(operand, from);
      ASSERT_NE(found, std::string::npos) << operand << " in order in: " << line;
      from = found + operand.size() - 1;
    }
    EXPECT_NE(line.find(" - " + std::string(f.effect)), std::string::npos) << line;
    EXPECT_EQ(tool::scn::FindForm(f.name), &f) << "the assembler reads the listed name";
  }
  // A bit whose absence leaves something undrawn says so where the command is listed.
  const size_t choice = r.out.find(" OpenChoice ");
  ASSERT_NE(choice, std::string::npos);
  const std::string line = r.out.substr(choice, r.out.find('\n', choice) - choice);
  EXPECT_NE(line.find("flags:byte"), std::string::npos) << line;
  EXPECT_NE(line.find("bit 1 draws the items (without it they stay invisible)"), std::string::npos) << line;
  // The text codes of messages are listed by their words.
  for (const char* code : {"\n    frame ", "\n    voice ", "\n    page ", "\n    read "})
    EXPECT_NE(r.out.find(code), std::string::npos) << code;
}

}  // namespace
