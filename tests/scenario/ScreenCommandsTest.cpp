// The screen commands: which screen each opens, and the confirmation's answer in its variable.
#include <gtest/gtest.h>

#include "app/MainWnd.h"
#include "scenario/OptionItemDef.h"
#include "scenario/OptionPageDef.h"
#include "savefile/SystemSaveFile.h"
#include "scenario/ScenarioEngine.h"
#include "screen/ScreenBase.h"
#include "screen/ScreenFixture.h"
#include "sysscreen/ScreenManager.h"

namespace {
class ScreenCommandsTest : public screentest::ScreenFixture {
 protected:
  // Starts the program on `story` and runs until the story reaches Halt (or stops at a screen).
  void Run(const std::string& story) {
    h.WriteScenario("START", story + "\nSetVariable 9, 1\nHalt\n");
    Start();
    h.RunUntil([] { return g_mainWnd->engine->GetWaitState() == 255 || g_mainWnd->IsSystemScreenActive(); }, 5000);
  }
  int Var(int i) { return g_mainWnd->engine->Variables().GetAt(i); }
};

TEST_F(ScreenCommandsTest, OpenersReachTheirScreens) {
  const struct {
    const char* story;
    int screen;  // -1: none
  } cases[] = {
      {"OpenSaveLoadScreen 1", system_screen::kLoad}, {"OpenSaveLoadScreen 3", system_screen::kLoad},
      {"OpenSaveLoadScreen 4", -1},                   {"OpenOptionsScreen", system_screen::kOptions},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story);
    h.Restart();
    Run(c.story);
    // Without the screens' pictures a screen opens and closes again, or does not open: the
    // screen asked for is the one the stack held.
    if (c.screen < 0) EXPECT_FALSE(g_mainWnd->IsSystemScreenActive());
    else EXPECT_NE(g_mainWnd->screenManager->GetScreen(c.screen), nullptr);
  }
}

TEST_F(ScreenCommandsTest, TheConfirmationAnswerEndsTheCommand) {
  Run("SetVariable 5, 7\nConfirm 5, \"Sure?\", 2");
  CScenarioEngine& e = *g_mainWnd->engine;
  if (g_mainWnd->IsSystemScreenOpen(system_screen::kConfirm)) {
    EXPECT_NE(e.GetWaitState(), 0) << "the command waits for the answer";
    EXPECT_EQ(g_mainWnd->screenManager->GetScreen(system_screen::kConfirm)->modeWord, 2);
    ConfirmResultCallback(1, reinterpret_cast<uintptr_t>(&e));
    EXPECT_EQ(Var(5), 1);
  } else {
    // The screen could not open: the story is not left waiting and the variable is kept.
    EXPECT_EQ(Var(5), 7);
  }
  h.RunUntil([] { return g_mainWnd->engine->GetWaitState() == 255; }, 5000);
  EXPECT_EQ(Var(9), 1) << "the story went on";
}
}  // namespace

namespace {
TEST_F(ScreenCommandsTest, OptionPageCommandsBuildPagesAndReconcileStoredValues) {
  h.WriteScenario("START",
                  "SetVariable 20, 0\n"
                  "BeginOptionPage 1, \"Page\"\nBeginOptionPage 5, \"none\"\n"
                  "SetOptionGroup 1, 2, \"Group\"\nSetOptionGroup 3, 0, \"no page\"\n"
                  "AddOptionRadio 1, 2, 0, 30, \"first\"\nAddOptionRadio 1, 2, 1, 31, \"second\"\n"
                  "AddOptionRadio 1, 2, 1, 32, \"second again\"\n"
                  "AddOptionCheck 1, 2, 3, 20, \"check\"\nAddOptionCheck 1, 4, 0, 21, \"no group\"\n"
                  "AddOptionSlider 1, 2, 4, 0, \"slider\", \"low\", \"high\", 10, 100, 0, 5, -3, 40, 41\n"
                  "DisableOptionItem 1, 2, 0\nDisableOptionItem 1, 2, 9\nDisableOptionItem 1, 2, 3\n"
                  "EnableOptionItem 1, 2, 3\nHalt\n");
  Start();
  // A value the save file holds wins over the variable.
  g_mainWnd->saveFile.get()->systemBlock.optionValues[1][2][3] = 1;
  h.RunUntil([] { return g_mainWnd->engine->GetWaitState() == 255; }, 5000);
  CScenarioEngine& e = *g_mainWnd->engine;
  ASSERT_NE(e.GetOptionPages()[1], nullptr);
  EXPECT_STREQ(e.GetOptionPages()[1]->title, "Page");
  EXPECT_EQ(e.GetOptionPages()[3], nullptr);
  EXPECT_EQ(e.FindOptionGroup(1, 4), nullptr);
  const auto* second = dynamic_cast<const COptionRadioDef*>(e.FindOptionItem(1, 2, 1));
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second->title, "second again") << "the second record replaced the first";
  EXPECT_EQ(second->variable, 30) << "radio buttons share the group's first variable";
  EXPECT_EQ(Var(20), 1) << "the stored value of the check box was written into its variable";
  EXPECT_EQ(Var(41), -3) << "a slider starts at its start value";
  EXPECT_EQ(e.FindOptionItem(1, 2, 0)->enabled, 0u);
  EXPECT_EQ(e.FindOptionItem(1, 2, 3)->enabled, 1u);
}
}  // namespace
