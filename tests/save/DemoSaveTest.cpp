// The demo's SAVE scenario run twice on one game folder: the second run finds the progress
// the first one kept in the save file's persistent areas. (A later volume of the scenario
// archive holds a START that calls only SAVE, so that the stage scenes do not run twice.)
#include <gtest/gtest.h>

#include <filesystem>

#include "app/MainWnd.h"
#include "scenario/ScenarioEngine.h"
#include "support/AppHarness.h"
#include "tools/lib/scenario/ScenarioAssembler.h"

namespace {

TEST(DemoSave, APersistentFlagOutlivesARestartOfTheStory) {
  const std::filesystem::path demo = std::filesystem::path(VELTHARN_BINARY_DIR) / "demo";
  ASSERT_TRUE(std::filesystem::is_regular_file(demo / "ISF")) << "build the demo first";
  AppHarness h;
  h.CopyGame(demo.string());
  const tool::scn::AsmResult start =
      tool::scn::Assemble("HoldVariables 255\nHoldFlags 255\nSetVariable 9, 1\nCallScenario \"SAVE\"\nEnd");
  ASSERT_TRUE(start.ok);
  h.folder.Write("ISF1/START.ISF", std::string(start.file.begin(), start.file.end()));
  for (int run = 1; run <= 2; ++run) {
    if (run == 2) h.Restart();
    ASSERT_TRUE(h.Start()) << run;
    ASSERT_TRUE(h.RunUntilEnd()) << run;
    CScenarioEngine* e = g_mainWnd->engine.get();
    EXPECT_TRUE(e->HasScenarioEnded()) << run;
    EXPECT_EQ(e->Flags().IsSet(120), run == 2) << "played before, run " << run;
    EXPECT_EQ(e->Variables().GetAt(40), run) << "runs counted in the save file";
    EXPECT_EQ(e->Variables().GetAt(9), 1) << "the short story ran, run " << run;
  }
  EXPECT_TRUE(h.platform.messageBox.calls.empty());
}

}  // namespace
