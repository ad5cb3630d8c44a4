// The animation, view and shake commands run by the real program from assembled stories on
// the test back end: layers reporting their frames on the virtual clock, commands that stay in
// progress while a view or shake runs, and the refusals that let the story go on.
#include <gtest/gtest.h>

#include "StageFixture.h"
#include "screen/StoryFixture.h"
#include "support/AppHarness.h"
#include "support/ProgramParts.h"
#include "tools/lib/AnimationWriter.h"
#include "tools/lib/PictureEncoders.h"

namespace {

using namespace stagetest;

// "QGD/<name>.QAD": layer 0 of three 100 ms frames (8 x 8 cells of red, green and blue) at
// (10, 10); layer 1 likewise with a saved background at (40, 10).
void PutAnimation(AppHarness& h, const std::string& name) {
  tool::Image sheet;
  sheet.width = 24;
  sheet.height = 8;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 24; ++x) {
      const int k = x / 8;
      sheet.rgba.insert(sheet.rgba.end(), {uint8_t(k == 0 ? 255 : 0), uint8_t(k == 1 ? 255 : 0), uint8_t(k == 2 ? 255 : 0), 255});
    }
  tool::QadFile qad;
  std::string error;
  ASSERT_TRUE(tool::EncodeFull(sheet, &qad.sheet, &error)) << error;
  for (int layer = 0; layer < 2; ++layer) {
    tool::QadLayer l;
    l.x = 10 + 30 * layer;
    l.y = 10;
    l.width = 8;
    l.height = 8;
    l.saveBackground = layer;
    for (int f = 0; f < 3; ++f) l.frames.push_back({8 * f, 0, 100, false});
    qad.layers.push_back(l);
  }
  std::vector<uint8_t> file;
  ASSERT_TRUE(tool::WriteQad(qad, &file, &error)) << error;
  h.folder.Write("QGD/" + name + ".QAD", std::string(file.begin(), file.end()));
}

// Runs the program until the virtual clock has gone `ms` on (or the loop ends); the passes run.
int PumpFor(AppHarness& h, uint32_t ms) {
  const uint32_t start = h.platform.clock.Now();
  int passes = 0;
  while (h.platform.clock.Now() - start < ms && h.app->PumpOnce()) ++passes;
  return passes;
}
int Var(int n) { return StoryVariable(n); }

TEST(AnimationCommandTest, LayersReportTheirFramesOnTheVirtualClock) {
  AppHarness h;
  PutAnimation(h, "WAVE");
  h.WriteScenario("START",
                  "ShowPage 0, 0, 0\n"
                  "LoadAnimation 5, \"anim\\\\wave.bmp\"\n"  // folder and extension are dropped
                  "StartAnimTemplate 0, 0, 0, 20\n"
                  "StartAnimTemplate 1, 1, 2, 21\n"
                  "StartAnimLayers 0, 0, 1\n"                // refused while the file is open
                  "CalcVariable 29, $20 + 100\n"
                  "CloseAnimation\n"
                  "SetAnimLoop 1, 1\n"
                  "StartAnimLayers 0, 0, 1\n"
                  "SetTimer 150\n"
                  "WaitTimer\n"
                  "CalcVariable 30, $20\n"
                  "SetTimer 200\n"
                  "WaitTimer\n"
                  "CalcVariable 31, $20\n"
                  "StopAnimLayers 0, 0, 0\n"                 // not playing any more: nothing
                  "CalcVariable 32, $20\n"
                  "StartAnimLayers 1, 0, 0\n"                // resumed on its last frame: frame 0
                  "CalcVariable 33, $20\n"
                  "MoveAnimLayer 1, 300, 200\n"
                  "StopAnimLayers 0, 1, 1\n"                 // back to the start frame, at the new place
                  "Halt\n");
  ASSERT_TRUE(h.Start());
  PumpFor(h, 1000);
  CStage* stage = TheStage();
  EXPECT_TRUE(h.platform.messageBox.calls.empty());
  ASSERT_NE(stage->GetPage(5), nullptr) << "the sheet is in its page";
  EXPECT_EQ(stage->GetPage(5)->Width(), 24);
  EXPECT_EQ(Var(29), 100) << "nothing started while the file was open";
  EXPECT_EQ(Var(30), 1) << "after 150 ms the second 100 ms frame shows";
  EXPECT_EQ(Var(31), 2) << "after 350 ms the last frame, where a layer without loop stops";
  EXPECT_EQ(Var(32), 2) << "a stop of a stopped layer reports nothing";
  EXPECT_EQ(Var(33), 0) << "resumed from frame 0";
  EXPECT_EQ(Var(20), 2) << "and run to its last frame again";
  EXPECT_EQ(h.platform.window.PixelAt(12, 12), 0x0000FFu);
  const CAnimationLayer& looping = stage->animations.layers[1];
  EXPECT_EQ(looping.playing, 0);
  EXPECT_EQ(looping.startFrame, 2);
  EXPECT_EQ(Var(21), 2) << "stopped at its start frame";
  EXPECT_EQ(h.platform.window.PixelAt(302, 202), 0x0000FFu) << "drawn at the new place";
}

TEST(AnimationCommandTest, FreeingTheSheetResetsItsLayers) {
  AppHarness h;
  PutAnimation(h, "WAVE");
  h.WriteScenario("START",
                  "ShowPage 0, 0, 0\n"
                  "LoadAnimation 5, \"WAVE\"\n"
                  "LoadAnimation 6, \"WAVE\"\n"   // a second open before the close
                  "StartAnimTemplate 3, 0, 0, 20\n"
                  "CloseAnimation\n"
                  "StartAnimLayers 0, 3, 3\n"
                  "FreeAnimation 133\n"           // page 5
                  "LoadAnimation 7, \"NONE\"\n"
                  "SetVariable 1, 1\n"
                  "Halt\n");
  ASSERT_TRUE(h.Start());
  PumpFor(h, 300);
  CStage* stage = TheStage();
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(stage->GetPage(5), nullptr);
  EXPECT_EQ(stage->GetPage(6), nullptr) << "the second open gave nothing";
  EXPECT_EQ(stage->animations.layers[3].valid, 0);
  const auto& calls = h.platform.messageBox.calls;
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].text, "Multiple openings of animation occurred.");
  EXPECT_EQ(calls[1].text, "Fail to open NONE.QAD");
}

TEST(AnimationCommandTest, ViewsAndShakesHoldTheStoryUntilTheyEnd) {
  struct Case {
    const char* what;
    const char* command;
    bool waits;
    uint32_t shownAtEnd;  // the window's (5, 5) afterwards
  } cases[] = {
      {"a pan of 300 ms", "StartView 0, 2, 0, 0, 1280, 480, 0, 0, 640, 480, 0, 0, 640, 0, 300", true, 0xFF0000},
      {"the duration's low 16 bits: 65536 + 300", "StartView 0, 2, 0, 0, 1280, 480, 0, 0, 640, 480, 0, 0, 640, 0, 65836",
       true, 0xFF0000},
      {"a view with nothing to pan", "StartView 0, 2, 0, 0, 640, 480, 0, 0, 640, 480, 0, 0, 640, 0, 300", false, 0},
      {"a shake", "Shake 2, 4, 0, 200", true, 0},
      {"a shake without displacement", "Shake 2, 0, 0, 200", false, 0},
  };
  for (const Case& c : cases) {
    AppHarness h;
    h.WriteScenario("START", std::string("CreatePage 2, 1280, 480\n"
                                         "FillPage 2, #0000FF\n"
                                         "FillRect 2, #FF0000, 0, 640, 0, 640, 480\n"
                                         "ShowPage 0, 0, 0\n") +
                                 c.command + "\nSetVariable 1, 1\nHalt\n");
    h.platform.window.keepPresentPixels = false;
    ASSERT_TRUE(h.Start());
    PumpFor(h, 100);
    EXPECT_EQ(Var(1), c.waits ? 0 : 1) << c.what;
    if (c.waits) {
      EXPECT_GE(StoryWaitState(), 98) << c.what;
    }
    PumpFor(h, 500);
    EXPECT_EQ(Var(1), 1) << c.what << ": the story goes on once it ends";
    EXPECT_EQ(TheStage()->tickMode, 0) << c.what;
    EXPECT_EQ(h.platform.window.PixelAt(5, 5), c.shownAtEnd) << c.what << ": a view's end stays on the screen";
  }
}

TEST(AnimationCommandTest, ThePlayersMouseDragsAndClicksTheView) {
  AppHarness h;
  h.WriteScenario("START",
                  "CreatePage 2, 1280, 480\n"
                  "FillRect 2, #FF0000, 0, 0, 0, 640, 480\n"
                  "FillRect 2, #0000FF, 0, 640, 0, 640, 480\n"
                  "ShowPage 0, 0, 0\n"
                  "StartView 3, 2, 0, 0, 1280, 480, 0, 0, 640, 480, 320, 0, 640, 0, 1000\n"
                  "SetVariable 1, 1\n"
                  "Halt\n");
  h.platform.window.keepPresentPixels = false;  // a pan repaints the screen for every pixel
  ASSERT_TRUE(h.Start());
  PumpFor(h, 50);
  CStage* stage = TheStage();
  ASSERT_EQ(stage->viewActive, 1);
  EXPECT_EQ(stage->viewSourceRect.left, 320);
  auto event = [&](plat::EventType type, int button, plat::Point pos) {
    h.platform.window.cursor = pos;  // the window reads the pointer where it is
    plat::Event e;
    e.type = type;
    e.button = button;
    e.pos = pos;
    // The window reads the pointer where it is when a move arrives.
    h.platform.window.SetCursorPos(pos);
    h.platform.events.Push(e);
    PumpFor(h, 5);
  };
  event(plat::EventType::MouseMove, 0, {300, 200});
  event(plat::EventType::ButtonDown, 1, {300, 200});
  event(plat::EventType::MouseMove, 0, {400, 200});
  EXPECT_EQ(stage->viewSourceRect.left, 220) << "dragged right: the page follows the mouse";
  event(plat::EventType::ButtonUp, 1, {400, 200});
  event(plat::EventType::MouseMove, 0, {100, 200});
  EXPECT_EQ(stage->viewSourceRect.left, 220) << "no button, no drag";
  EXPECT_EQ(Var(1), 0);
  // The right click pans on from here to the end point at the whole pan's speed: 1000 ms for
  // 320 pixels is 3 ms a pixel, 1260 ms for the 420 left.
  event(plat::EventType::ButtonDown, 2, {100, 200});
  event(plat::EventType::ButtonUp, 2, {100, 200});
  EXPECT_EQ(stage->viewDuration, 1260);
  PumpFor(h, 1300);
  EXPECT_EQ(stage->viewActive, 0);
  EXPECT_EQ(Var(1), 1) << "the view's end lets the story go on";
  EXPECT_EQ(h.platform.window.PixelAt(5, 5), 0x0000FFu);
}

TEST(AnimationCommandTest, TheStorysTextStartsStopsAndResumesLayers) {
  screentest::Story s(std::string(screentest::kOpenWindow) +
                      "LoadAnimation 5, \"WAVE\"\n"
                      "StartAnimTemplate 0, 0, 1, 20\n"
                      "StartAnimTemplate 1, 1, 0, 21\n"
                      "CloseAnimation\n"
                      "SetAnimLoop 0, 1\n"
                      "SetAnimLoop 1, 1\n"
                      "PrintText 0, \"A\" animstart 0 1 \"B\" wait \"C\" animstop 0 0 \"D\" wait \"E\" animresume 0 0\n"
                      "Halt\n");
  PutAnimation(s.h, "WAVE");
  ASSERT_TRUE(s.Start());
  s.RunFor(400);
  const CAnimationSet& set = TheStage()->animations;
  ASSERT_EQ(s.Window()->outputState, output_state::kClickWait);
  EXPECT_EQ(set.layers[0].playing, 1) << "started by the text";
  EXPECT_EQ(set.layers[1].playing, 1);
  s.Key(s.Now() + 5, plat::vk::Return);
  s.RunFor(300);
  EXPECT_EQ(set.layers[0].playing, 0) << "stopped by the text";
  EXPECT_EQ(set.layers[0].frame, 1) << "back at its start frame";
  EXPECT_EQ(set.layers[1].playing, 1) << "outside the range";
  s.Key(s.Now() + 5, plat::vk::Return);
  s.RunFor(300);
  EXPECT_EQ(set.layers[0].playing, 1) << "resumed";
}

TEST(AnimationCommandTest, TheLoopSleepsBetweenTheirSteps) {
  // While a layer plays, a view pans or a shake jolts, the loop wakes when each is due next and
  // not in between, and what they show keeps its timing.
  struct Case {
    const char* what;
    const char* commands;
    uint32_t lasts;  // ms until it is over (a looping layer: the time looked at)
    int maxPasses;
  } cases[] = {
      // 100 ms frames: a wake when each is due, 6 frames.
      {"a layer of 100 ms frames", "LoadAnimation 5, \"WAVE\"\nStartAnimTemplate 1, 1, 0, 20\nCloseAnimation\n"
                                   "SetAnimLoop 1, 1\nStartAnimLayers 0, 1, 1\n", 600, 12},
      // 9 displaced pictures, each until the first millisecond past its 50 ms.
      {"a shake of 10 steps of 50 ms", "Shake 5, 4, 4, 500\n", 9 * 51, 15},
      {"a pan of 20 pixels", "StartView 0, 2, 0, 0, 660, 480, 0, 0, 640, 480, 0, 0, 20, 0, 500\n", 500, 30},
  };
  for (const Case& c : cases) {
    AppHarness h;
    PutAnimation(h, "WAVE");
    h.WriteScenario("START", std::string("CreatePage 2, 1280, 480\nShowPage 0, 0, 0\n") + c.commands + "Halt\n");
    ASSERT_TRUE(h.Start());
    // From the pass that runs the command.
    uint32_t start = h.platform.clock.Now();
    while (StoryWaitState() < 0) {
      start = h.platform.clock.Now();
      if (!h.app->PumpOnce()) break;
    }
    int passes = 0;
    CStage* stage = TheStage();
    while ((stage->tickMode != 0 || stage->animations.AnyPlaying()) && h.platform.clock.Now() - start < c.lasts &&
           h.app->PumpOnce())
      ++passes;
    EXPECT_LE(passes, c.maxPasses) << c.what;
    EXPECT_GE(h.platform.clock.Now() - start, c.lasts - 20) << c.what << ": it ran its time";
    EXPECT_LE(h.platform.clock.Now() - start, c.lasts + 20) << c.what;
  }
}

}  // namespace
