// veltharn-tool asm: scenario text into a scenario file.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/cli/Command.h"
#include "tools/lib/ArchivePacker.h"
#include "tools/lib/scenario/ScenarioAssembler.h"
#include "tools/lib/scenario/ScenarioForms.h"

namespace {

// Turns scenario text into a scenario file, or prints the script reference. Run sorts its
// arguments into assembler options and file names, reads the source, hands both to
// tool::scn::Assemble, prints what that reports and writes the bytes only when the result is ok.
// Status 2 means bad use, 1 a source that cannot be read or assembled or an output that cannot be
// written, 0 success. The registrar at the end ties Run, the one-line usage and the long help to
// the name "asm".
constexpr const char* kUsage =
    "[--kind complement|rotate|xor|debug|N] [--key N] [--long] [--allow-bad-labels] [--truncate N] "
    "<source.txt> <output> | --commands: assemble a scenario, or list every command";

// The stream is a parameter because the same text serves two cases: Run sends it to standard error
// when the file count is wrong, while asking for help prints it on standard output.
void PrintHelp(std::FILE* to) {
  std::fprintf(to,
               "usage: veltharn-tool asm [options] <source.txt> <output>\n"
               "       veltharn-tool asm --commands\n"
               "\n"
               "Assembles scenario text, one command a line, into a scenario file. A line is a command and\n"
               "its operands, \"name:\" (a label) or \"; a comment\". --commands lists every command with\n"
               "its operands and the text codes of messages (the syntax in full:\n"
               "tools/lib/scenario/ScenarioAssembler.h).\n"
               "\n"
               "options:\n"
               "  --kind complement|rotate|xor|debug|N   scrambling of the file (complement when not given)\n"
               "  --key N                                key byte of the xor kind\n"
               "  --long                                 every command length in the two-byte form\n"
               "  --allow-bad-labels                     @index labels beyond the label table pass\n"
               "  --truncate N                           cut the file to N bytes (test data)\n"
               "  --commands                             the script reference, on standard output\n");
}

int Run(const std::vector<std::string>& args) {
  tool::scn::AsmOptions options;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the argument after the current option and moves i onto it, so the loop does not read
    // the value as an option or a file. With "--key 0x3C a b", i goes from 0 to 1 here and the
    // loop goes on at "a". When the option is the last argument it prints the message and returns
    // null, and the caller must then stop.
    auto value = [&](const char* what) -> const std::string* {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "asm: %s needs a value\n", what);
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "--kind") {
      const std::string* v = value("--kind");
      // A missing value and an unreadable kind both end here, so "--kind" as the last argument
      // prints two messages.
      if (!v || !tool::scn::ParseKind(*v, options.kind)) {
        std::fprintf(stderr, "asm: unknown kind\n");
        return 2;
      }
    } else if (a == "--key") {
      const std::string* v = value("--key");
      if (!v) return 2;
      // Base 0 takes decimal, 0x hexadecimal and octal with a leading 0; only the low byte is
      // kept, so 0x13C gives 0x3C.
      options.key = static_cast<uint8_t>(std::strtoul(v->c_str(), nullptr, 0));
    } else if (a == "--long") {
      options.forceLongLengths = true;
    } else if (a == "--commands") {
      // Answers at once, before the file count is checked, so no source or output is needed;
      // arguments after it are not looked at.
      std::fputs(tool::scn::CommandReference().c_str(), stdout);
      return 0;
    } else if (a == "--allow-bad-labels") {
      options.allowBadLabels = true;
    } else if (a == "--truncate") {
      const std::string* v = value("--truncate");
      if (!v) return 2;
      options.truncateTo = std::strtol(v->c_str(), nullptr, 0);
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "asm: unknown option %s\n", a.c_str());
      return 2;
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) {
    PrintHelp(stderr);
    return 2;
  }
  std::vector<uint8_t> text;
  if (!tool::ReadFile(files[0], &text)) {
    std::fprintf(stderr, "asm: cannot read %s\n", files[0].c_str());
    return 1;
  }
  const std::string source(text.begin(), text.end());
  // Warnings and errors are both printed before ok is tested, so a failed run still shows its
  // warnings and leaves the output file untouched.
  const tool::scn::AsmResult result = tool::scn::Assemble(source, options);
  for (const std::string& w : result.warnings) std::fprintf(stderr, "%s: warning: %s\n", files[0].c_str(), w.c_str());
  for (const std::string& e : result.errors) std::fprintf(stderr, "%s: error: %s\n", files[0].c_str(), e.c_str());
  if (!result.ok) return 1;
  if (!tool::WriteFile(files[1], result.file)) {
    std::fprintf(stderr, "asm: cannot write %s\n", files[1].c_str());
    return 1;
  }
  return 0;
}

const tool::CommandRegistrar kRegistrar({"asm", kUsage, Run, PrintHelp});

}  // namespace
