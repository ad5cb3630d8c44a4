// veltharn-tool fuzz-seeds: the whole-program target's corpus holds the stage scenes and every
// scenario of the demo, as the demo's build assembles them (so the test needs the built demo).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TempFolder.h"
#include "support/ToolProcess.h"
#include "tools/lib/ArchivePacker.h"

namespace {

namespace fs = std::filesystem;

TEST(DemoFuzzSeeds, TheWholeProgramTargetStartsFromEveryScenarioOfTheDemo) {
  TempFolder corpus;
  const std::string sources = std::string(VELTHARN_SOURCE_DIR) + "/demo/scenario";
  ASSERT_EQ(RunTool("fuzz-seeds scenario_stage " + corpus.Path() + " " + sources).code, 0);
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
  EXPECT_EQ(RunTool("fuzz-seeds scenario_stage " + other.Path() + " " + other.Path() + "none").code, 1) << "no sources";
  EXPECT_EQ(RunTool("fuzz-seeds scenario " + other.Path() + " " + sources).code, 2) << "only the whole-program target";
}

}  // namespace
