// veltharn-tool save: what a save file PELIDRAV.SAV holds (its header, the system block, the
// slot directory with times and captions, the bounds of every piece, the free places no piece
// covers) and whether it is damaged, judged by the same checks the program makes. Nothing is
// written to the file.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "resource/LittleEndian.h"
#include "savefile/SystemSaveFile.h"
#include "tools/cli/Command.h"

namespace {
using namespace save_file;

// Slots take the lowest entry numbers, so one comparison sorts them out. The last return takes
// whatever is left, so a further kind of entry needs its own test above it.
std::string EntryName(int entry) {
  if (entry < kSlotCount) return "slot " + std::to_string(entry);
  if (entry == kFlagAreaEntry) return "flag area";
  if (entry == kVariableAreaEntry) return "variable area";
  return "read flags";
}

// Printable ASCII as it stands, every other byte as \xNN, up to the first NUL.
std::string Escaped(const uint8_t* text, size_t n) {
  std::string out;
  for (size_t i = 0; i < n && text[i]; ++i) {
    const uint8_t c = text[i];
    // The quote and the backslash are escaped as well because the caller puts the text between
    // quotes. Byte 0x82 becomes the four characters \x82, which with the final NUL fit the 8-byte
    // buffer.
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

void PrintSystemBlock(const SaveSystemBlock& b) {
  std::printf("system block:\n");
  std::printf("  record area start  %u\n", b.recordAreaStart);
  std::printf("  entry count        %u\n", b.entryCount);
  std::printf("  auto-forward wait  %u\n", b.autoForwardWait);
  std::printf("  effect speed       %u\n", b.effectSpeed);
  std::printf("  switch variable 21 %u\n", b.switchVar21);
  std::printf("  skip read only     %u\n", b.skipReadOnly);
  std::printf("  switch variable 19 %u\n", b.switchVar19);
  std::printf("  quick no confirm   %u\n", b.quickNoConfirm);
  // Speaker voice switches in runs of equal values.
  for (size_t i = 0; i < b.speakerVoice.size();) {
    // Finds the last index j of the run that starts at i. Values 3, 3, 3, 1 print as "0-2: 3" and
    // "3-3: 1"; j is never below i, so the outer loop moves on even for a run of one.
    size_t j = i;
    while (j + 1 < b.speakerVoice.size() && b.speakerVoice[j + 1] == b.speakerVoice[i]) ++j;
    std::printf("  speaker voice      %zu-%zu: %u\n", i, j, b.speakerVoice[i]);
    i = j + 1;
  }
  // Options at -1 or 0 are only counted, so the listing shows just the ones holding some other
  // value.
  int unset = 0, zero = 0;
  for (int p = 0; p < SaveSystemBlock::kOptionPages; ++p)
    for (int g = 0; g < SaveSystemBlock::kOptionGroups; ++g)
      for (int i = 0; i < SaveSystemBlock::kOptionItems; ++i) {
        const int32_t v = b.optionValues[p][g][i];
        if (v == -1) ++unset;
        else if (v == 0) ++zero;
        else std::printf("  option %d.%d.%-2d     %d\n", p, g, i, v);
      }
  std::printf("  options unset (-1) %d, zero %d\n", unset, zero);
}

void PrintSlots(const CSystemSaveFile& file) {
  std::printf("slots:\n  slot  offset      size  saved                    caption\n");
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const SavePiece piece = file.Piece(slot);
    if (piece.state == SavePieceState::None) continue;
    // These defaults stay in the row when the reads below come up short, so a slot whose piece is
    // cut is still listed with its offset and size.
    std::string saved = "-", caption;
    uint8_t time[kTimeBytes];
    // Nothing is formatted unless the whole time was read, as the buffer starts out uninitialised.
    if (file.ReadPiece(slot, kRecordTime, time, sizeof time) == kTimeBytes) {
      char text[64];
      // Eight 16-bit fields are stored, and the one at byte 4, the day of week, is left out. The
      // fields 2024, 5, 3, 17, 12, 34, 56, 789 give "2024-05-17 12:34:56.789", which is 23
      // characters, the width of the column.
      std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u", LoadU16(time), LoadU16(time + 2),
                    LoadU16(time + 6), LoadU16(time + 8), LoadU16(time + 10), LoadU16(time + 12), LoadU16(time + 14));
      saved = text;
    }
    uint8_t title[160];
    // The caption needs all 160 bytes; after a shorter read it stays empty, without even the
    // quotes.
    if (file.ReadPiece(slot, kRecordInfo, title, sizeof title) == sizeof title)
      caption = "\"" + Escaped(title, sizeof title) + "\"";
    std::printf("  %4d  %8u  %8llu  %-23s  %s\n", slot, piece.offset, static_cast<unsigned long long>(piece.Room()),
                saved.c_str(), caption.c_str());
  }
}

// A count given on the command line: a number of 1 to 2^31 - 1.
bool ParseCount(const std::string& text, uint64_t* out) {
  char* end = nullptr;
  const unsigned long long n = std::strtoull(text.c_str(), &end, 10);
  // A non-zero *end means something follows the digits, as in "12x". Text without digits gives 0,
  // and a number too large for strtoull gives its maximum, so the range test refuses both. `out`
  // is left untouched on failure.
  if (text.empty() || *end || n < 1 || n > 0x7FFFFFFFull) return false;
  *out = n;
  return true;
}

// The free places as the pieces' sizes give them; without the game's counts a slot record and
// the read flags may reach up to the next piece.
void PrintFree(const CSystemSaveFile& file, const PieceSizes& sizes) {
  const std::vector<FileSpan> spans = file.FreeSpans(sizes);
  uint64_t total = 0;
  for (const FileSpan& s : spans) {
    std::printf("free: %llu bytes at %llu-%llu (named by no entry; the next saves use it)\n",
                static_cast<unsigned long long>(s.end - s.start), static_cast<unsigned long long>(s.start),
                static_cast<unsigned long long>(s.end));
    // The end is exclusive: a span printed as 7376-7400 holds 24 bytes.
    total += s.end - s.start;
  }
  // Only the record size decides whether the note is added, so giving --read-flags alone still
  // prints it.
  std::printf("free space: %llu bytes%s\n", static_cast<unsigned long long>(total),
              sizes.recordBytes ? "" : " (records taken to reach the next piece: --stores tells their size)");
}

constexpr const char* kUsage =
    "usage: veltharn-tool save FILE [--stores FLAGS VARIABLES] [--read-flags COUNT]\n"
    "  --stores      the game's flag and variable counts: the size of its slot records\n"
    "  --read-flags  the count of its read-message flags\n";

// Returns 2 for wrong arguments, 1 for a file that cannot be opened or has damage, and 0
// otherwise. Damage found on the way is collected instead of ending the run, so the listing is
// completed first.
int Run(const std::vector<std::string>& args) {
  std::string path;
  PieceSizes sizes;
  for (size_t i = 0; i < args.size(); ++i) {
    uint64_t flags = 0, variables = 0, count = 0;
    // The size test has to come before args[i + 1] and args[i + 2] are read. An option with a
    // missing or bad count fails its branch and, because of its leading '-', cannot be taken as
    // the path, so it ends at the usage text.
    if (args[i] == "--stores" && i + 2 < args.size() && ParseCount(args[i + 1], &flags) &&
        ParseCount(args[i + 2], &variables)) {
      // Flags are packed eight to a byte and rounded up: 2048 flags take 256 bytes, 2049 take 257.
      // The variables are passed on as a count.
      sizes.recordBytes = RecordSize((flags + 7) / 8, variables);
      i += 2;
    } else if (args[i] == "--read-flags" && i + 1 < args.size() && ParseCount(args[i + 1], &count)) {
      // Rounds up to whole bytes, so 8 flags take 1 byte and 9 take 2. ParseCount lets no 0
      // through, so count - 1 cannot wrap.
      sizes.readFlagBytes = (count - 1) / 8 + 1;
      ++i;
    } else if (path.empty() && !args[i].empty() && args[i][0] != '-') {
      // A path is accepted once; a second file name falls through to the usage text.
      path = args[i];
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (path.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  CSystemSaveFile file;
  if (!file.OpenReadOnly(path)) {
    std::printf("damaged: %s cannot be read, or is empty (a new save file would be made)\n", path.c_str());
    return 1;
  }
  std::vector<std::string> damage;
  const int64_t length = file.Length();
  std::printf("file: %s, %lld bytes\n", path.c_str(), static_cast<long long>(length));
  // Tested before the length so that a file cut while it was being made gets its own message. It
  // adds nothing to `damage`, so this state by itself does not turn the exit status to 1.
  if (file.WasCutNewFile()) {
    std::printf("header: the start of a new file's header, %lld of %u bytes: cut while the file was made, which "
                "the program makes again (nothing was saved in it)\n",
                static_cast<long long>(length), kHeaderSize);
  } else if (length < kHeaderSize) {
    std::printf("header: cut short, %lld of %u bytes (the rest reads as zeros)\n", static_cast<long long>(length),
                kHeaderSize);
    // The run goes on after this, and the system block, slots and pieces are still printed from
    // what could be read.
    damage.push_back("the header is cut short at " + std::to_string(length) + " of " + std::to_string(kHeaderSize) +
                     " bytes");
  } else {
    std::printf("header: %u bytes (system block %u, directory of %d entries)\n", kHeaderSize, kSystemBlockSize,
                kEntryCount);
  }
  PrintSystemBlock(file.systemBlock);
  PrintSlots(file);
  std::printf("pieces:\n  entry  what            start       end     bytes  state\n");
  for (int entry = 0; entry < kEntryCount; ++entry) {
    const SavePiece piece = file.Piece(entry);
    if (piece.state == SavePieceState::None) continue;
    std::printf("  %5d  %-13s  %8u  %8llu  %8llu  %s\n", entry, EntryName(entry).c_str(), piece.offset,
                static_cast<unsigned long long>(piece.end), static_cast<unsigned long long>(piece.Room()),
                SavePieceStateName(piece.state));
    // Damaged pieces appear in the table like the others and are named again at the end, where the
    // list also settles the exit status.
    if (piece.Damaged())
      damage.push_back(EntryName(entry) + " at " + std::to_string(piece.offset) + ": " +
                       SavePieceStateName(piece.state));
  }
  PrintFree(file, sizes);
  for (const std::string& d : damage) std::printf("damaged: %s\n", d.c_str());
  return damage.empty() ? 0 : 1;
}

// Constructing this object hands the command's name, help text and Run to the registrar; nothing
// else here refers to Run.
tool::CommandRegistrar reg({"save",
                            "FILE [--stores FLAGS VARIABLES] [--read-flags COUNT]  the header, settings, slots, "
                            "pieces and free places of a save file; exit 1 when damaged",
                            Run});

}  // namespace
