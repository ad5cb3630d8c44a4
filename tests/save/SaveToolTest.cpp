// veltharn-tool save, run as a game's author runs it on a save file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "SaveFixtures.h"
#include "support/TempFolder.h"

namespace {
using namespace save_test;

// The path goes into a shell command without quotes, so the build folder's path must hold no
// spaces or shell characters.
const std::string kTool = std::string(VELTHARN_BINARY_DIR) + "/veltharn-tool";

// Runs the tool; its output, and its exit code in `code`.
std::string RunTool(const std::string& arguments, int* code) {
  std::string out;
  // The shell joins stderr to stdout, so the tests find error messages in the same string as the
  // listing.
  FILE* p = popen((kTool + " " + arguments + " 2>&1").c_str(), "r");
  // Here `code` stays as the caller set it, which is why callers start it at -1, a value no test
  // expects.
  if (!p) return out;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
  // The output is read to its end first, so the tool can't block on a full pipe. pclose gives a
  // wait status, not the exit code: a tool ended by a signal yields -1.
  const int status = pclose(p);
  *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

std::string WriteSave(const TempFolder& dir, const std::vector<uint8_t>& bytes) {
  return dir.Write("PELIDRAV.SAV", std::string(bytes.begin(), bytes.end()));
}

TEST(SaveTool, PrintsTheHeaderSlotsAndPiecesOfAGoodFile) {
  TempFolder dir;
  tool::save::SaveFileBuilder b = GoodFile();
  b.bytes[tool::save::field::kEffectSpeed] = 25;
  const std::string path = WriteSave(dir, b.bytes);
  int code = -1;
  const std::string out = RunTool("save " + path, &code);
  EXPECT_EQ(code, 0) << out;
  // The offsets follow from the piece sizes: 7376 + 21180 = 28556 for slot 1, and 28556 + 21180 =
  // 49736 for the flag area. That area is a 4-byte count and 2 bytes for 16 flags, so it ends at
  // 49742.
  for (const char* line : {"header: 7376 bytes", "record area start  7376", "entry count        63",
                           "auto-forward wait  13", "effect speed       25", "skip read only     1",
                           "speaker voice      0-254: 3", "options unset (-1) 0, zero 720",
                           "     0      7376     21180  2024-05-17 12:34:56.789  \"First\"",
                           "     1     28556     21180  2024-05-17 12:34:56.789  \"Second\"",
                           "     60  flag area         49736     49742         6  whole",
                           "     62  read flags        49754     49758         4  whole"})
    EXPECT_NE(out.find(line), std::string::npos) << "missing: " << line << "\n" << out;
  EXPECT_EQ(out.find("damaged"), std::string::npos) << out;
  EXPECT_EQ(dir.Read("PELIDRAV.SAV"), std::string(b.bytes.begin(), b.bytes.end())) << "the tool writes nothing";
}

// A save moved a record and left its place: the tool names it free, as far as the game's
// counts tell how long the records are.
TEST(SaveTool, NamesThePlacesNoPieceCovers) {
  TempFolder dir;
  MemorySave m = OpenInMemory(GoodFile().bytes);
  PieceSizes sizes;
  sizes.recordBytes = kSmallRecordBytes;
  const std::vector<uint8_t> record = tool::save::SaveFileBuilder::Record(SmallRecord("Again", 5));
  // Slot 1's new record goes elsewhere and its entry follows, so the old bytes 28556-49736 belong
  // to no entry.
  ASSERT_TRUE(m.file->WritePiece(1, record.data(), record.size(), sizes));
  const std::string path = WriteSave(dir, *m.bytes);
  // With 32 flags and 4 variables a record is 21160 + 4 + 16 = 21180 bytes, so slot 0 ends at
  // 28556 and the gap shows. Without the counts slot 0 is taken to reach the flag area at 49736,
  // which hides the gap.
  const struct {
    const char* options;
    std::vector<std::string> lines;
  } cases[] = {
      {" --stores 32 4 --read-flags 32",
       {"free: 21180 bytes at 28556-49736 (named by no entry; the next saves use it)", "free space: 21180 bytes\n"}},
      {"", {"free space: 0 bytes (records taken to reach the next piece: --stores tells their size)"}},
  };
  for (const auto& c : cases) {
    int code = -1;
    const std::string out = RunTool("save " + path + c.options, &code);
    EXPECT_EQ(code, 0) << out;
    for (const std::string& line : c.lines) EXPECT_NE(out.find(line), std::string::npos) << c.options << "\n" << out;
    EXPECT_EQ(out.find("damaged"), std::string::npos) << out;
  }
  const std::string kept = dir.Read("PELIDRAV.SAV");
  EXPECT_TRUE(kept == std::string(m.bytes->begin(), m.bytes->end())) << "the tool writes nothing";
}

// A file cut while it was made holds nothing saved: the tool says so and finds no damage.
TEST(SaveTool, AFileCutWhileItWasMadeIsNotDamaged) {
  TempFolder dir;
  // A builder with no pieces holds just the header. GoodFile cut inside its header does count as
  // damaged, because its entries name pieces.
  std::vector<uint8_t> cut = tool::save::SaveFileBuilder().bytes;
  cut.resize(4000);
  int code = -1;
  const std::string out = RunTool("save " + WriteSave(dir, cut), &code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("the start of a new file's header, 4000 of 7376 bytes"), std::string::npos) << out;
  // Wrong arguments exit with 2, apart from 1 for a damaged or missing file. A store count of 0 is
  // refused too.
  for (const char* wrong : {"save", "save a b", "save --stores 1", "save x --stores 0 5", "save x --read-flags"}) {
    RunTool(wrong, &code);
    EXPECT_EQ(code, 2) << wrong;
  }
}

TEST(SaveTool, ReportsEachDamagedFileWithItsReason) {
  for (const DamagedCase& c : DamagedCases()) {
    TempFolder dir;
    // Each damage function edits the builder in place, so every case starts from a new good file.
    tool::save::SaveFileBuilder b = GoodFile();
    c.damage(b);
    int code = -1;
    const std::string out = RunTool("save " + WriteSave(dir, b.bytes), &code);
    EXPECT_EQ(code, 1) << c.what << "\n" << out;
    // The reason is looked for from here on, since words such as "flag area" also stand in the
    // listing of pieces.
    const size_t at = out.find("damaged: ");
    ASSERT_NE(at, std::string::npos) << c.what << "\n" << out;
    EXPECT_NE(out.find(c.reason, at), std::string::npos) << c.what << "\n" << out;
  }
  // An empty file is damaged, unlike a header that was begun and cut.
  TempFolder dir;
  int code = -1;
  dir.Write("EMPTY.SAV", "");
  EXPECT_NE(RunTool("save " + dir.Path() + "EMPTY.SAV", &code).find("damaged: "), std::string::npos);
  EXPECT_EQ(code, 1);
  RunTool("save " + dir.Path() + "MISSING.SAV", &code);
  EXPECT_EQ(code, 1);
  RunTool("save", &code);
  EXPECT_EQ(code, 2) << "usage";
}

}  // namespace
