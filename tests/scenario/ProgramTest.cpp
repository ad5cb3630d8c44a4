// Whole program: the real start-up on the test back end plays an assembled story, and the
// built demo game, to their end.
#include <gtest/gtest.h>

#include <filesystem>

#include "scenario/ScenarioEngine.h"
#include "support/AppHarness.h"
#include "support/ProgramParts.h"
#include "tools/lib/scenario/ScenarioAssembler.h"

namespace {

// Starts the whole program through AppHarness, lets it run to its end, then checks the engine's
// variables, its end state and the message boxes. Game files are put in place or removed before
// Start, which needs the scenario archive to succeed. A missing start scenario, by contrast, shows
// up only once the program runs. The demo test queues all its clicks ahead of the run, and the
// external program test swaps the process service between Start and the run.
void PutScenario(AppHarness& h, const std::string& name, const std::string& source) { h.WriteScenario(name, source); }

TEST(ScenarioProgram, StoryRunsToItsEndAndTheProgramEnds) {
  AppHarness h;
  h.WriteSetup("[StartUpInfo]\nTITLE=Story Test\n");
  // Each pass of the loop adds 3 to variable 2 and goes back while it is below 30, so ten passes
  // leave 30. PART2 sees the same variables and doubles that to 60 before START goes on to its
  // timer.
  PutScenario(h, "START",
              "HoldVariables 99\n"
              "SetVariable 1, 3\n"
              "loop:\nGosub add\nCompareChain $2 < 30 goto loop\n"
              "CallScenario PART2\n"
              "SetTimer 40\nWaitTimer\n"
              "End\n"
              "add:\nCalcVariable 2, $2 + $1\nReturn");
  PutScenario(h, "PART2", "CalcVariable 4, $2 * 2\nReturnScenario");
  ASSERT_TRUE(h.Start());
  ASSERT_NE(g_mainWnd, nullptr);
  ASSERT_NE(TheEngine(), nullptr);
  // Taken after Start, so that start-up time cannot count towards the 40 ms wait.
  const uint32_t started = h.platform.clock.Now();
  ASSERT_TRUE(h.RunUntilEnd());
  EXPECT_TRUE(h.app->ProgramEnded());
  CScenarioEngine* e = TheEngine();
  EXPECT_TRUE(e->HasScenarioEnded());
  EXPECT_FALSE(e->IsStopped());
  EXPECT_EQ(e->Variables().GetAt(2), 30);
  EXPECT_EQ(e->Variables().GetAt(4), 60);
  EXPECT_GE(h.platform.clock.Now() - started, 40u) << "the timed wait held the story";
  EXPECT_TRUE(h.platform.messageBox.calls.empty());
}

TEST(ScenarioProgram, MissingStartScenarioEndsTheProgram) {
  AppHarness h;
  std::filesystem::remove(h.folder.Path() + "ISF/START.ISF");
  // Start still succeeds because the ISF folder itself is there; only the scenario in it is gone.
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.RunUntilEnd(1000));
  ASSERT_EQ(h.platform.messageBox.calls.size(), 1u);
  EXPECT_EQ(h.platform.messageBox.calls[0].text, "Fail to open START");
}

TEST(ScenarioProgram, WithoutScenarioArchiveTheWindowIsRefused) {
  AppHarness h;
  std::filesystem::remove_all(h.folder.Path() + "ISF");
  EXPECT_FALSE(h.Start());
  ASSERT_EQ(h.platform.messageBox.calls.size(), 1u);
  // The apostrophe is the typographic U+2019, so a plain one in the message would not match.
  EXPECT_EQ(h.platform.messageBox.calls[0].text, "Can\u2019t use the connected file ISF.");
}

TEST(DemoGame, PlaysHeadlessToItsEnd) {
  const std::filesystem::path demo = std::filesystem::path(VELTHARN_BINARY_DIR) / "demo";
  // The built demo has its scenario archive as a single file, where the other tests use a folder
  // named ISF.
  ASSERT_TRUE(std::filesystem::is_regular_file(demo / "ISF")) << "build the demo first";
  AppHarness h;
  h.CopyGame(demo.string());
  // A player who clicks every 1.5 s reads the message window's story to its end.
  for (uint32_t t = 1500; t < 600000; t += 1500) {
    plat::Event down;
    down.type = plat::EventType::ButtonDown;
    down.button = 1;
    down.pos = plat::Point{320, 240};
    plat::Event up = down;
    up.type = plat::EventType::ButtonUp;
    // The loop queues 399 clicks, the last pressed at 598500 ms. A demo that needs a click later
    // than that would wait for one that never comes.
    h.platform.events.PushAt(t, down);
    h.platform.events.PushAt(t + 50, up);
  }
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.RunUntilEnd(1000000));
  CScenarioEngine* e = TheEngine();
  EXPECT_TRUE(e->HasScenarioEnded());
  EXPECT_FALSE(e->IsStopped());
  EXPECT_EQ(e->Variables().GetAt(3), 50);
  EXPECT_EQ(e->Variables().GetAt(8), 150);
  EXPECT_EQ(e->Variables().GetAt(9), 1) << "every check of the demo story held";
  EXPECT_EQ(e->Variables().GetAt(62), 1) << "the CD played in the sound scene";
  EXPECT_TRUE(h.platform.messageBox.calls.empty());
}

}  // namespace

namespace {

TEST(ScenarioProgram, ExternalProgramRunsWhileTheWindowStepsAside) {
  AppHarness h;
  h.folder.Write("TOOL.EXE", "");
  h.WriteScenario("START", "RunProgram TOOL\nEnd");
  ASSERT_TRUE(h.Start());
  bool minimizedDuringRun = false;
  // Notes whether the window is minimized at the moment of the call, as its state after the run
  // would not tell, then lets TestProcess record the call for the checks below.
  struct Watch : plat::test::TestProcess {
    plat::test::TestWindow* window = nullptr;
    bool* seen = nullptr;
    bool Run(const std::vector<std::string>& argv, bool wait, int* code) override {
      *seen = window->IsMinimized();
      return TestProcess::Run(argv, wait, code);
    }
  } watch;
  watch.window = &h.platform.window;
  watch.seen = &minimizedDuringRun;
  // The service table holds a plain pointer to this local, which is destroyed before the harness,
  // so no program may be run through it after the test body.
  plat::Sys().process = &watch;
  ASSERT_TRUE(h.RunUntilEnd());
  ASSERT_EQ(watch.calls.size(), 1u);
  EXPECT_EQ(watch.calls[0].argv.at(1), "/PARA");
  EXPECT_EQ(watch.calls[0].argv.size(), 10u);
  EXPECT_TRUE(minimizedDuringRun) << "the window steps aside in window mode";
  EXPECT_TRUE(h.platform.messageBox.calls.empty());
}

}  // namespace
