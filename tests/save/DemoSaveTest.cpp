// The demo's SAVE scenario run twice on one game folder: the second run finds the progress
// the first one kept in the save file's persistent areas; and a game quick-saved in the demo's
// SLOTS scenario loaded back in a later run. (A later volume of the scenario archive holds a
// START that calls only the scenario tried, so that the stage scenes do not run twice.) And
// the demo's message-window story read in one run and passed over with Shift in the next.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/WaitState.h"
#include "platform/Keys.h"
#include "savefile/SaveFileLayout.h"
#include "savefile/SavePieceFile.h"
#include "savefile/SlotDirectory.h"
#include "savefile/SystemSaveFile.h"
#include "scenario/FlagStore.h"
#include "scenario/ScenarioEngine.h"
#include "support/AppHarness.h"
#include "support/ProgramParts.h"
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
    CScenarioEngine* e = TheEngine();
    EXPECT_TRUE(e->HasScenarioEnded()) << run;
    EXPECT_EQ(e->Flags().IsSet(120), run == 2) << "played before, run " << run;
    EXPECT_EQ(e->Variables().GetAt(40), run) << "runs counted in the save file";
    EXPECT_EQ(e->Variables().GetAt(9), 1) << "the short story ran, run " << run;
  }
  EXPECT_TRUE(h.platform.messageBox.calls.empty());
}

// The player presses F3 while SLOTS waits; in the next run of the program, with the story's
// state changed, F4 loads the game back: the demo's LOAD puts the saved game back into SLOTS,
// and the story goes on from there to its end.
TEST(DemoSave, AGameQuickSavedInTheDemoLoadsBackAfterARestart) {
  const std::filesystem::path demo = std::filesystem::path(VELTHARN_BINARY_DIR) / "demo";
  ASSERT_TRUE(std::filesystem::is_regular_file(demo / "ISF")) << "build the demo first";
  AppHarness h;
  h.CopyGame(demo.string());
  const tool::scn::AsmResult start = tool::scn::Assemble(
      "HoldVariables 255\nHoldFlags 255\nSetVariable 240, 1\nCallScenario \"SLOTS\"\nSetVariable 62, 1\nEnd");
  ASSERT_TRUE(start.ok);
  h.folder.Write("ISF1/START.ISF", std::string(start.file.begin(), start.file.end()));
  auto waiting = [] { return g_mainWnd && TheEngine() && StoryWaitState() == wait_state::kTimedWait; };
  auto press = [&h](int key) {
    h.platform.events.PressKey(key);
    h.platform.events.ReleaseKey(key);
  };
  for (int run = 1; run <= 2; ++run) {
    if (run == 2) h.Restart();
    ASSERT_TRUE(h.Start()) << run;
    // This player saves and loads without the confirmation screen (an option of theirs).
    TheSaveFile()->systemBlock.quickNoConfirm = 1;
    ASSERT_TRUE(h.RunUntil(waiting)) << run;
    CScenarioEngine* e = TheEngine();
    if (run == 1) {
      press(plat::vk::Fn(3));
    } else {
      EXPECT_TRUE(IsSlotUsed(TheSaveFile(), 50)) << "the first run's save is in the file";
      // What the saved game does not hold: the load takes it away.
      e->Variables().SetAt(60, 0);
      e->Variables().SetAt(70, 7);
      e->Flags().SetFlag(140, 0);
      press(plat::vk::Fn(4));
      ASSERT_TRUE(h.RunUntil([] { return TheEngine()->ScenarioName() == "LOAD"; })) << "F4 did not load";
      EXPECT_EQ(e->Variables().GetAt(70), 0) << "the saved variables came back";
      EXPECT_EQ(e->Variables().GetAt(60), 4321);
      EXPECT_TRUE(e->Flags().IsSet(140));
    }
    ASSERT_TRUE(h.RunUntilEnd()) << run;
    e = TheEngine();
    EXPECT_TRUE(e->HasScenarioEnded()) << run;
    EXPECT_FALSE(e->IsStopped()) << run;
    EXPECT_EQ(e->ScenarioName(), "START") << run;
    EXPECT_EQ(e->Variables().GetAt(62), 1) << "the story went on after SLOTS, run " << run;
    EXPECT_EQ(e->Variables().GetAt(243), 0) << "SLOTS took the loaded game back, run " << run;
  }
  EXPECT_TRUE(h.platform.messageBox.calls.empty());
}

// The player holds Shift from the start of each run and clicks every 1.5 s. In the first run
// nothing has been read: Shift passes over nothing and the clicks read the story. At the end
// the save file holds the story's messages as read, and in the second run the same input
// goes over them without waiting for the clicks.
TEST(DemoSave, TextReadInOneRunIsPassedOverWithShiftInTheNext) {
  const std::filesystem::path demo = std::filesystem::path(VELTHARN_BINARY_DIR) / "demo";
  ASSERT_TRUE(std::filesystem::is_regular_file(demo / "ISF")) << "build the demo first";
  AppHarness h;
  h.CopyGame(demo.string());
  const tool::scn::AsmResult start = tool::scn::Assemble("CallScenario \"MESSAGE\"\nEnd");
  ASSERT_TRUE(start.ok);
  h.folder.Write("ISF1/START.ISF", std::string(start.file.begin(), start.file.end()));
  constexpr uint32_t kClickEvery = 1500;
  constexpr int kMaxPasses = 200000;
  uint32_t took[3] = {};
  for (int run = 1; run <= 2; ++run) {
    if (run == 2) h.Restart();
    ASSERT_TRUE(h.Start()) << run;
    const uint32_t begin = h.platform.clock.Now();
    plat::Event shift;
    shift.type = plat::EventType::KeyDown;
    shift.key = plat::vk::Shift;
    h.platform.events.Push(shift);
    // One click queued at a time, the next once the last has come, so that at most one is
    // left over when the story ends.
    uint32_t nextClick = begin;
    int passes = 0;
    h.RunUntil(
        [&] {
          const uint32_t now = h.platform.clock.Now();
          if (static_cast<int32_t>(now - nextClick) >= 0) {
            nextClick = now + kClickEvery;
            h.QueueClick(nextClick, 300, 400);
          }
          return ++passes > kMaxPasses;
        },
        kMaxPasses + 1);
    ASSERT_LE(passes, kMaxPasses) << "the story did not end, run " << run;
    took[run] = h.platform.clock.Now() - begin;
    EXPECT_TRUE(TheEngine()->HasScenarioEnded()) << run;
    if (run == 1) {
      // The first run's end wrote its read flags into the save file.
      h.Restart();
      CSystemSaveFile file;
      ASSERT_TRUE(file.OpenReadOnly(h.folder.Path() + save_file::kFileName));
      ASSERT_TRUE(file.Piece(save_file::kReadFlagEntry).Readable());
      CFlagStore read;
      ASSERT_TRUE(read.SetSize(1024));
      CSavePieceFile block(file, save_file::kReadFlagEntry, static_cast<uint64_t>(read.ByteCount()));
      read.Read(block);
      EXPECT_FALSE(block.Failed());
      for (int message = 1000; message <= 1004; ++message) EXPECT_TRUE(read.IsSet(message)) << message;
      EXPECT_FALSE(read.IsSet(1005)) << "a message the story does not have";
      EXPECT_FALSE(read.IsSet(900)) << "a message of a scene this run did not play";
    }
  }
  EXPECT_TRUE(h.platform.messageBox.calls.empty()) << h.platform.messageBox.calls[0].text;
  // Read by clicks, the story takes at least one click per wait; passed over, only its own
  // timed wait and fade.
  EXPECT_GT(took[1], 6 * kClickEvery);
  EXPECT_LT(took[2] * 3, took[1]) << "run 1: " << took[1] << " ms, run 2: " << took[2] << " ms";
}

}  // namespace
