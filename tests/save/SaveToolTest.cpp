// veltharn-tool save, run as a game's author runs it on a save file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "SaveFixtures.h"
#include "support/TempFolder.h"

namespace {
using namespace save_test;

// The tool is run as a separate process, so it must already stand in the build directory when
// these tests start.
const std::string kTool = std::string(VELTHARN_BINARY_DIR) + "/veltharn-tool";

// Runs the tool; its output, and its exit code in `code`.
std::string RunTool(const std::string& arguments, int* code) {
  std::string out;
  // The shell joins stderr to stdout, so a reason is found whichever stream the tool prints it on.
  FILE* p = popen((kTool + " " + arguments + " 2>&1").c_str(), "r");
  // Without a pipe *code keeps what the caller had in it; callers start it at -1, which no check
  // accepts.
  if (!p) return out;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
  // pclose gives a wait status, not an exit code; a tool ended by a signal comes out as -1.
  const int status = pclose(p);
  *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

std::string WriteSave(const TempFolder& dir, const std::vector<uint8_t>& bytes) {
  return dir.Write("PELIDRAV.SAV", std::string(bytes.begin(), bytes.end()));
}

TEST(SaveTool, PrintsTheHeaderSlotsAndPiecesOfAGoodFile) {
  TempFolder dir;
  // The offsets expected below follow from this layout: records of 21160 + 4 + 16 = 21180 bytes
  // start at 7376 and 28556, so the flag area starts at 49736. It takes 6 bytes, a 4-byte size and
  // 2 bytes of flags.
  tool::save::SaveFileBuilder b = GoodFile();
  b.bytes[tool::save::field::kEffectSpeed] = 25;
  const std::string path = WriteSave(dir, b.bytes);
  int code = -1;
  const std::string out = RunTool("save " + path, &code);
  EXPECT_EQ(code, 0) << out;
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

TEST(SaveTool, ReportsEachDamagedFileWithItsReason) {
  for (const DamagedCase& c : DamagedCases()) {
    TempFolder dir;
    tool::save::SaveFileBuilder b = GoodFile();
    c.damage(b);
    int code = -1;
    const std::string out = RunTool("save " + WriteSave(dir, b.bytes), &code);
    EXPECT_EQ(code, 1) << c.what << "\n" << out;
    // The search for the reason starts here, because words such as "slot 3" could also stand in
    // the listing before it.
    const size_t at = out.find("damaged: ");
    ASSERT_NE(at, std::string::npos) << c.what << "\n" << out;
    EXPECT_NE(out.find(c.reason, at), std::string::npos) << c.what << "\n" << out;
  }
  TempFolder dir;
  int code = -1;
  dir.Write("EMPTY.SAV", "");
  // An empty file counts as damaged, and a missing one gives the same exit code 1; only the call
  // without a path gives 2.
  EXPECT_NE(RunTool("save " + dir.Path() + "EMPTY.SAV", &code).find("damaged: "), std::string::npos);
  EXPECT_EQ(code, 1);
  RunTool("save " + dir.Path() + "MISSING.SAV", &code);
  EXPECT_EQ(code, 1);
  RunTool("save", &code);
  EXPECT_EQ(code, 2) << "usage";
}

}  // namespace
