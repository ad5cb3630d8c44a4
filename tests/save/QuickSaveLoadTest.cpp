// The answers of the quick save's and quick load's confirmations: what each answer does to the
// quick saves it is handed, and the same answers given by the player in the running demo.
#include <gtest/gtest.h>

#include "app/MainWnd.h"
#include "save/QuickSaveLoad.h"
#include "savefile/SlotDirectory.h"
#include "savefile/SystemSaveFile.h"
#include "scenario/ScenarioEngine.h"
#include "support/FakeQuickSaves.h"
#include "sysscreen/DemoScreensFixture.h"

namespace {
using namespace screenstest;

TEST(QuickSaveConfirmTest, EachAnswerActsOnTheQuickSavesItIsHanded) {
  struct {
    const char* name;
    bool load;
    int32_t answer;
    std::vector<std::string> calls;
  } cases[] = {
      {"save, yes", false, 1, {"QuickSave"}},
      {"save, no", false, 0, {}},
      {"load, yes", true, 1, {"QuickLoad"}},
      {"load, no: the story's click wait goes on", true, 0, {"ResumeClickWait"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeQuickSaves saves;
    const auto answer = c.load ? QuickLoadConfirmCallback : QuickSaveConfirmCallback;
    EXPECT_EQ(answer(c.answer, reinterpret_cast<uintptr_t>(&saves)), 1);
    EXPECT_EQ(saves.calls, c.calls);
    EXPECT_EQ(answer(c.answer, 0), 1) << "without quick saves nothing is done";
  }
}

// F3 and F4 in the demo with the questions on: the notice's yes saves into the ring, F4's no
// leaves the story waiting where it was, and its yes loads the quick save.
TEST_F(DemoScreensFixture, TheQuickKeysConfirmationsActOnTheMainWindowsQuickSaves) {
  ASSERT_NE(g_mainWnd->saveFile, nullptr);
  ASSERT_FALSE(g_mainWnd->saveFile->systemBlock.quickNoConfirm);
  ASSERT_FALSE(g_mainWnd->HasQuickSave());
  Key(plat::vk::Fn(3));
  ASSERT_TRUE(RunUntil([&] { return Manager().IsScreenOpen(system_screen::kConfirm); }));
  ASSERT_TRUE(RunUntilClosed());
  EXPECT_TRUE(IsSlotUsed(g_mainWnd->saveFile.get(), 50)) << "the notice's yes saved into the ring";

  CScenarioEngine& engine = story->Engine();
  const std::string scenario = engine.ScenarioName();
  Key(plat::vk::Fn(4));
  ASSERT_TRUE(RunUntilReady(system_screen::kConfirm));
  Click(kConfirmNo);
  ASSERT_TRUE(RunUntilClosed());
  RunFor(200);
  EXPECT_EQ(engine.ScenarioName(), scenario) << "nothing was loaded";
  EXPECT_TRUE(Waiting()) << "the story still waits for its click";

  // What the saved game does not hold: the load takes it away.
  const int32_t saved = engine.Variables().GetAt(70);
  engine.Variables().SetAt(70, saved + 7);
  Key(plat::vk::Fn(4));
  ASSERT_TRUE(RunUntilReady(system_screen::kConfirm));
  Click(kConfirmYes);
  ASSERT_TRUE(RunUntilClosed());
  EXPECT_EQ(engine.Variables().GetAt(70), saved) << "the load's yes loaded the quick save";
  EXPECT_TRUE(story->h.platform.messageBox.calls.empty());
}

}  // namespace
