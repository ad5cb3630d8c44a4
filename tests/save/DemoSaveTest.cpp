// The demo game played twice on one game folder: the second run finds the progress the first
// one kept in the save file's persistent areas.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/MainWnd.h"
#include "scenario/ScenarioEngine.h"
#include "support/AppHarness.h"

namespace {

TEST(DemoSave, APersistentFlagOutlivesARestartOfTheStory) {
  ASSERT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(VELTHARN_BINARY_DIR) / "demo" / "ISF"))
      << "build the demo first";
  AppHarness h;
  h.UseDemoGame();
  for (int run = 1; run <= 2; ++run) {
    if (run == 2) h.Restart();
    ASSERT_TRUE(h.Start()) << run;
    ASSERT_TRUE(h.RunUntilEnd()) << run;
    CScenarioEngine* e = g_mainWnd->engine;
    EXPECT_TRUE(e->HasScenarioEnded()) << run;
    EXPECT_EQ(e->Flags().IsSet(120), run == 2) << "played before, run " << run;
    EXPECT_EQ(e->Variables().GetAt(40), run) << "runs counted in the save file";
    EXPECT_EQ(e->Variables().GetAt(9), 1) << "the rest of the story held, run " << run;
  }
  EXPECT_TRUE(h.platform.messageBox.calls.empty());
}

}  // namespace
