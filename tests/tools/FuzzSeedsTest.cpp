// veltharn-tool fuzz-seeds: the whole-program target's corpus holds the stage scenes and every
// scenario of the demo, as the demo's build assembles them (so the test needs the built demo).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "support/TempFolder.h"
#include "tools/lib/ArchivePacker.h"

namespace {

namespace fs = std::filesystem;

int RunTool(const std::string& arguments) {
  const int status = std::system((std::string(VELTHARN_BINARY_DIR) + "/veltharn-tool " + arguments + " 2>/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DemoFuzzSeeds, TheWholeProgramTargetStartsFromEveryScenarioOfTheDemo) {
  TempFolder corpus;
  const std::string sources = std::string(VELTHARN_SOURCE_DIR) + "/demo/scenario";
  ASSERT_EQ(RunTool("fuzz-seeds scenario_stage " + corpus.Path() + " " + sources), 0);
  EXPECT_TRUE(fs::exists(corpus.Path() + "pages")) << "the stage scenes stay";
  int scenarios = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(sources)) {
    if (e.path().extension() != ".txt") continue;
    ++scenarios;
    const std::string name = e.path().stem().string();
    std::vector<uint8_t> seed, built;
    ASSERT_TRUE(tool::ReadFile(corpus.Path() + "demo-" + name, &seed)) << name;
    ASSERT_TRUE(tool::ReadFile(std::string(VELTHARN_BINARY_DIR) + "/demo-build/scenario/" + name + ".ISF", &built))
        << name;
    EXPECT_TRUE(seed == built) << name << ": the scenario file the demo is made of";
  }
  EXPECT_GT(scenarios, 5);

  TempFolder other;
  EXPECT_EQ(RunTool("fuzz-seeds scenario_stage " + other.Path() + " " + other.Path() + "none"), 1) << "no sources";
  EXPECT_EQ(RunTool("fuzz-seeds scenario " + other.Path() + " " + sources), 2) << "only the whole-program target";
}

}  // namespace
