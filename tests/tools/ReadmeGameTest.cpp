// The README's game in a few lines, run as an author runs it: the shell block of "Making a game"
// writes its files, builds them with veltharn-tool and plays the game headless to its end.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/TempFolder.h"
#include "support/ToolProcess.h"

namespace {

// The first ```sh block after the heading, without its fences; empty when there is none.
std::string ShellBlock(const std::string& readme, const std::string& heading) {
  const size_t section = readme.find("\n" + heading + "\n");
  if (section == std::string::npos) return "";
  const size_t open = readme.find("\n```sh\n", section);
  if (open == std::string::npos) return "";
  const size_t from = open + 7;
  const size_t close = readme.find("\n```\n", from);
  return close == std::string::npos ? "" : readme.substr(from, close + 1 - from);
}

TEST(ReadmeGameTest, TheGameOfMakingAGameBuildsAndPlaysToItsEnd) {
  std::ifstream in(std::string(VELTHARN_SOURCE_DIR) + "/README.md");
  std::stringstream readme;
  readme << in.rdbuf();
  const std::string block = ShellBlock(readme.str(), "## Making a game");
  ASSERT_FALSE(block.empty()) << "README.md has no shell block under \"## Making a game\"";
  TempFolder dir;
  dir.Write("game.sh", block);
  // In an empty folder, with this build's veltharn-tool first on PATH.
  const ProcessResult r = RunProcess("cd " + dir.Path() + " && PATH=" + std::string(VELTHARN_BINARY_DIR) +
                                     ":$PATH sh -e game.sh");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("end: normal\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("history: \\x09160The end.\n"), std::string::npos) << "the story's last line: " << r.out;
  EXPECT_EQ(r.out.find("box: "), std::string::npos) << "no message box: " << r.out;
  EXPECT_TRUE(dir.Exists("first/PELIDRAV.SUF")) << "the game folder is there";
}

}  // namespace
