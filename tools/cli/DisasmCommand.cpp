// veltharn-tool disasm: a scenario file, loaded as the engine loads it, printed as text.
#include <cstdio>
#include <string>
#include <vector>

#include "resource/ArchiveSet.h"
#include "resource/EntryBytes.h"
#include "scenario/ScenarioImage.h"
#include "tools/cli/Command.h"
#include "tools/lib/ArchivePacker.h"
#include "tools/lib/scenario/ScenarioAssembler.h"

namespace {

// Prints a scenario file as text: a header of comment lines, then the disassembled commands. Run
// fetches the bytes, either from a plain file or from an entry of a game's archive, and both ways
// end in Print, which decodes them, names the reason when decoding fails, and lists kind, key,
// labels and code. A debug scenario is printed like a normal one with a note added. Problems found
// while disassembling go to standard error after the text and leave the status at 0.
int Print(const std::vector<uint8_t>& bytes, const std::string& what) {
  ScenarioImage image;
  const ScenarioImage::Result result = ScenarioImage::Decode(bytes.data(), bytes.size(), image);
  switch (result) {
    case ScenarioImage::Result::TooShort:
      std::fprintf(stderr, "disasm: %s is shorter than a scenario header\n", what.c_str());
      return 1;
    case ScenarioImage::Result::BadHeader:
      std::fprintf(stderr, "disasm: %s has a code start outside the file\n", what.c_str());
      return 1;
    case ScenarioImage::Result::UnknownKind: {
      // The kind is taken from the raw bytes, high byte first: 0x97 then 0xD1 reads as 0x97D1.
      const unsigned kind = bytes[4] << 8 | bytes[5];
      std::fprintf(stderr, "disasm: %s has the unknown scrambling kind 0x%04X\n", what.c_str(), kind);
      return 1;
    }
    case ScenarioImage::Result::Debug:
    case ScenarioImage::Result::Ok:
      break;
  }
  std::printf("; %s\n; kind 0x%04X (%s), key 0x%02X, %u bytes of code, %zu labels\n", what.c_str(), image.kind,
              tool::scn::KindName(image.kind).c_str(), image.key, image.codeSize, image.labels.size());
  for (size_t i = 0; i < image.labels.size(); ++i) std::printf(";   L%zu = offset %u\n", i, image.labels[i]);
  // Debug and Ok share the path above, so this test is what still tells them apart.
  if (result == ScenarioImage::Result::Debug) std::printf("; a debug scenario: the engine refuses to run it\n");
  std::vector<std::string> problems;
  const std::string text = tool::scn::Disassemble(image.buffer.data(), image.codeSize, image.labels, &problems);
  std::fputs(text.c_str(), stdout);
  for (const std::string& p : problems) std::fprintf(stderr, "disasm: %s\n", p.c_str());
  return 0;
}

// Only the exact form of four arguments starting with --archive takes the archive way; otherwise
// there must be one argument, the file. Any other count gives the usage and status 2.
int Run(const std::vector<std::string>& args) {
  if (args.size() == 4 && args[0] == "--archive") {
    // The scenario archive of a game: its volumes in a folder, opened as the engine opens them.
    std::string folder = args[1];
    // The folder is passed on as a prefix ending in a separator: "game" becomes "game/", "game\"
    // stays as it is, and an empty folder stays empty instead of turning into the root "/".
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    CArchiveSet archive;
    archive.Open(folder, args[2], "ISF");
    // Whether the archive was found is judged by the volumes it opened, not by a result of Open.
    if (archive.volumeCount == 0) {
      std::fprintf(stderr, "disasm: no archive %s in %s\n", args[2].c_str(), folder.c_str());
      return 1;
    }
    CArchiveFile* entry = archive.OpenEntry(args[3], true);
    if (!entry) {
      std::fprintf(stderr, "disasm: no scenario %s in the archive %s\n", args[3].c_str(), args[2].c_str());
      return 1;
    }
    std::vector<uint8_t> bytes;
    const bool read = ReadWholeEntry(*entry, bytes);
    // Closed before the result of the read is tested, so the failing path leaves no entry open
    // either.
    archive.CloseEntry();
    if (!read) {
      std::fprintf(stderr, "disasm: cannot read %s\n", args[3].c_str());
      return 1;
    }
    return Print(bytes, args[2] + ":" + args[3]);
  }
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: veltharn-tool disasm <scenario file> | --archive <folder> <base name> <scenario>\n");
    return 2;
  }
  std::vector<uint8_t> bytes;
  if (!tool::ReadFile(args[0], &bytes)) {
    std::fprintf(stderr, "disasm: cannot read %s\n", args[0].c_str());
    return 1;
  }
  return Print(bytes, args[0]);
}

const tool::CommandRegistrar kRegistrar({"disasm",
                                         "<file> | --archive <folder> <base name> <scenario>: print a "
                                         "scenario's kind, labels and commands",
                                         Run});

}  // namespace
