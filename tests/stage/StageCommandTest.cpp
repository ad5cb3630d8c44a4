// The page, picture, fade and transition commands, run by the real program from assembled
// stories on the test back end.
#include <gtest/gtest.h>

#include <thread>

#include "StageFixture.h"
#include "app/MainWnd.h"
#include "scenario/ScenarioEngine.h"
#include "support/AppHarness.h"
#include "tools/lib/ArchivePacker.h"
#include "tools/lib/PictureEncoders.h"

namespace {

using namespace stagetest;

// A 64 x 32 "FULL" picture of one colour in the picture archive folder.
void PutPicture(AppHarness& h, const std::string& name, uint8_t r, uint8_t g, uint8_t b) {
  tool::Image img;
  img.width = 64;
  img.height = 32;
  img.rgba.clear();
  for (int i = 0; i < 64 * 32; ++i) img.rgba.insert(img.rgba.end(), {r, g, b, 255});
  std::vector<uint8_t> file;
  std::string error;
  ASSERT_TRUE(tool::EncodeFull(img, &file, &error)) << error;
  h.folder.Write("QGD/" + name + ".QGP", std::string(file.begin(), file.end()));
}

// Plays the story to its end; the stage afterwards. While the colour-fade worker runs, the
// loop gives it the processor: the bound counts passes, and a busy machine may hold the
// worker back for many of them.
CStage* Play(AppHarness& h, const std::string& story) {
  h.WriteScenario("START", story + "\nEnd\n");
  EXPECT_TRUE(h.Start());
  bool ended = false;
  for (int i = 0; i < 2000000 && !ended; ++i) {
    ended = !h.app->PumpOnce();
    if (g_mainWnd && g_mainWnd->colourFadeBusy.load()) std::this_thread::yield();
  }
  EXPECT_TRUE(ended);
  return g_mainWnd ? g_mainWnd->stage.get() : nullptr;
}

uint32_t At(CStage* stage, int page, int x, int y) { return PixelOf(*stage->GetPage(page), x, y); }

TEST(StageCommandTest, PagesPicturesAndRectangles) {
  AppHarness h;
  PutPicture(h, "RED", 255, 0, 0);
  // The story ends with the window still there: the program ends when it finishes, so the
  // checks read the pages through a story that halts instead.
  h.WriteScenario("START",
                  "CreatePage 3, 200, 100\n"
                  "FillPage 3, #102030\n"
                  "LoadPicture 3, \"RED\"\n"               // into an existing larger page
                  "LoadPicture 4, \"RED\"\n"               // into an empty page: its own size
                  "FillRect 3, #00FF00, 0, 100, 50, -10, -10\n"  // normalised to (90, 40)-(100, 50)
                  "CreatePage 5, 20, 10\n"
                  "StretchCopy 0, 4, 0, 0, 64, 32, 5, 0, 0, 20, 10\n"
                  "StretchCopy 2, 4, 0, 0, 64, 32, 3, 100, 0, 20, 10\n"  // mode 2 draws nothing
                  "ShowPage 3, 0, 0\n"
                  "Halt\n");
  ASSERT_TRUE(h.Start());
  h.Pump(200);
  CStage* stage = g_mainWnd->stage.get();
  ASSERT_NE(stage->GetPage(3), nullptr);
  EXPECT_EQ(stage->GetPage(3)->Width(), 200);
  EXPECT_EQ(At(stage, 3, 10, 10), 0xFF0000u) << "the picture at the top-left";
  EXPECT_EQ(At(stage, 3, 150, 80), 0u) << "black beyond it: the page's old content is not kept";
  EXPECT_EQ(At(stage, 3, 95, 45), 0x00FF00u);
  EXPECT_EQ(At(stage, 3, 89, 45), 0u);
  EXPECT_EQ(At(stage, 3, 105, 5), 0u) << "stretch mode 2 draws nothing";
  EXPECT_EQ(stage->GetPage(4)->Width(), 64);
  EXPECT_EQ(At(stage, 5, 10, 5), 0xFF0000u);
  EXPECT_EQ(stage->displayOn, 1u);
  EXPECT_EQ(stage->displayedPage, 3);
  EXPECT_EQ(h.platform.window.PixelAt(10, 10), 0xFF0000u);
  EXPECT_TRUE(h.platform.messageBox.calls.empty());
}

TEST(StageCommandTest, FailuresReportAndStopOrGoOn) {
  AppHarness h;
  // A missing picture is reported and the story goes on; a page that cannot be made stops it.
  h.WriteScenario("START",
                  "LoadPicture 3, \"NOPE\"\n"
                  "SetVariable 1, 7\n"
                  "CreatePage 6, 40000, 40000\n"
                  "SetVariable 1, 8\n"
                  "Halt\n");
  ASSERT_TRUE(h.Start());
  h.Pump(200);
  ASSERT_GE(h.platform.messageBox.calls.size(), 2u);
  const auto& calls = h.platform.messageBox.calls;
  EXPECT_EQ(calls[calls.size() - 2].text, "Loading NOPE has failed.");
  EXPECT_EQ(calls.back().text, "Setting up VRAM has failed.");
  EXPECT_EQ(calls.back().flags, 0u) << "no icon";
  EXPECT_EQ(g_mainWnd->engine->Variables().GetAt(1), 7);
  EXPECT_TRUE(g_mainWnd->engine->IsStopped());
}

TEST(StageCommandTest, CopyModesBlendsAndTransitions) {
  struct Case {
    const char* command;
    uint32_t expected;  // page 0 at (5, 5) afterwards; page 2 is red, page 0 starts blue
  } cases[] = {
      {"Transition 0, 2, 0, 0, 64, 32, 0, 0, 0", 0xFF0000},          // copy (s: destination page 0)
      {"Transition 22, 2, 0, 0, 64, 32, 0, 0, 0", 0xFF0000},         // mode 22 copies too
      {"Transition 20, 2, 0, 0, 64, 32, 0, 0, 0, 255", 0xFF0000},    // a >= 255: a copy
      {"Transition 20, 2, 0, 0, 64, 32, 0, 0, 0, 0", 0x0000FF},      // a <= 0: nothing
      {"Transition 20, 2, 0, 0, 64, 32, 0, 0, 0, 128", 0x7F007E},    // (255 x 128) >> 8, (255 x 127) >> 8
      {"Transition 3, 2, 0, 0, 64, 32, 300, 0, 0", 0xFF0000},        // effect 1, a wipe
      {"Transition 15, 2, 0, 0, 64, 32, 300, 0, 0, 8, 2", 0xFF0000}, // effect 13 with its two values
      {"Transition 28, 2, 0, 0, 64, 32, 300, 0, 0, 8, 2, 1, 20", 0xFF0000},  // effect 26, four values
      {"Transition 20, 2, 0, 0, 64, 32, 300, 0, 0", 0x0000FF},       // a blend without its value
      {"TransitionMusicStop 20, 2, 0, 0, 64, 32, 300, 0, 0", 0x0000FF},  // effect 18: nothing drawn
      {"TransitionMusicStop 19, 2, 0, 0, 64, 32, 300, 0, 0", 0xFF0000},      // crossfade
      {"TransitionWithMusic 3, 2, 0, 0, 64, 32, 300, 0, 0, 0, 0", 0xFF0000},
      {"MaskTransition 1, 2, 300, 0, 0, \"NONE.BMP\"", 0x0000FF},   // no such mask: unchanged
  };
  for (const Case& c : cases) {
    AppHarness h;
    PutPicture(h, "RED", 255, 0, 0);
    CStage* stage = Play(h, std::string("CreatePage 2, 64, 32\nLoadPicture 2, \"RED\"\nFillPage 0, #0000FF\nShowPage 0, 0, 0\n") +
                                c.command);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(At(stage, 0, 5, 5), c.expected) << c.command;
    EXPECT_EQ(At(stage, 0, 100, 100), 0x0000FFu) << c.command;
    EXPECT_TRUE(g_mainWnd->engine->HasScenarioEnded()) << c.command << ": the command ended";
  }
}

TEST(StageCommandTest, ColourFades) {
  struct Case {
    const char* command;
    uint32_t expected;  // the window at (5, 5) afterwards
  } cases[] = {
      {"FadeColour 300, -1, #FFFFFF", 0xFFFFFF},   // out to white
      {"FadeColour 0, -1, #FFFFFF", 0xFFFFFF},     // instant: the same end
      {"FadeColour 300, 2, #FFFFFF", 0xFF0000},    // in to page 2
      {"FadeColour 0, 2, #FFFFFF", 0xFF0000},
      {"FadeColour -400, 2, #FFFFFF", 0xFF0000},   // a negative time is instant
      {"FadeColourMusic 300, #00FF00, 1", 0x00FF00},  // music on: the fade runs on its worker thread
      {"FadeColourMusic 0, #00FF00, 0", 0x00FF00},    // instant: on this thread
  };
  for (const Case& c : cases) {
    AppHarness h;
    PutPicture(h, "RED", 255, 0, 0);
    CStage* stage = Play(h, std::string("CreatePage 2, 640, 480\nFillPage 2, #FF0000\nFillPage 0, #0000FF\nShowPage 0, 0, 0\n") +
                                c.command);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(h.platform.window.PixelAt(5, 5), c.expected) << c.command;
    EXPECT_EQ(At(stage, 0, 5, 5), c.expected) << c.command;
  }
}

TEST(StageCommandTest, ColourFadeWithMusicRunsOnItsThreadAndTheFrameUpdateEndsIt) {
  AppHarness h;
  h.WriteScenario("START",
                  "FillPage 0, #0000FF\nShowPage 0, 0, 0\n"
                  "FadeColourMusic 200, #FF0000, 1\n"
                  "SetVariable 1, 5\n"
                  "Halt\n");
  ASSERT_TRUE(h.Start());
  h.app->musicOn = 1;
  // The frames go on while the worker draws; the worker's own waits move the clock.
  for (int i = 0; i < 2000000 && g_mainWnd->engine->Variables().GetAt(1) != 5; ++i) {
    h.Pump(1);
    std::this_thread::yield();
  }
  EXPECT_EQ(g_mainWnd->engine->Variables().GetAt(1), 5) << "the command ended after the thread";
  EXPECT_EQ(g_mainWnd->colourFadeBusy.load(), 0);
  EXPECT_EQ(g_mainWnd->musicStopWait, 0);
  EXPECT_EQ(At(g_mainWnd->stage.get(), 0, 5, 5), 0xFF0000u);
  h.Pump(5);
  EXPECT_EQ(h.platform.window.PixelAt(5, 5), 0xFF0000u);
}

// The worker fade reads the key state and the closing flag while this thread writes them from
// the player's input. Right clicks while it draws change the key state without hurrying it;
// then Ctrl held hurries the fade to its end, far sooner than its time, and the story goes on,
// or a close stops it and ends the program.
TEST(StageCommandTest, InputDuringTheWorkerFade) {
  constexpr uint32_t kDuration = 100000;
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "close" : "Ctrl");
    AppHarness h;
    h.WriteScenario("START", "FillPage 0, #0000FF\nShowPage 0, 0, 0\n"
                             "FadeColourMusic 100000, #FF0000, 1\n"
                             "SetVariable 1, 5\n"
                             "Halt\n");
    ASSERT_TRUE(h.Start());
    h.app->musicOn = 1;
    h.platform.window.keepPresentPixels = false;
    const size_t presentsBefore = h.platform.window.PresentCount();
    const uint32_t start = h.platform.clock.Now();
    bool sent = false, ended = false;
    for (int i = 0; i < 2000000 && !ended; ++i) {
      if (g_mainWnd->engine->Variables().GetAt(1) == 5) break;
      if (!sent && g_mainWnd->colourFadeBusy.load()) {
        auto push = [&](plat::EventType type, int button) {
          plat::Event e;
          e.type = type;
          e.button = button;
          h.platform.events.Push(std::move(e));
        };
        if (h.platform.window.PresentCount() < presentsBefore + 8) {
          push(plat::EventType::ButtonDown, 2);
          push(plat::EventType::ButtonUp, 2);
        } else if (close) {
          sent = true;
          push(plat::EventType::Close, 0);
        } else {
          sent = true;
          h.platform.events.SetKeyDown(plat::vk::Control, true);
          h.platform.events.PressKey(plat::vk::Control);
        }
      }
      ended = !h.app->PumpOnce();
      std::this_thread::yield();
    }
    ASSERT_TRUE(sent) << "the input came while the worker ran";
    EXPECT_EQ(ended, close);
    // The window's wait for a closing worker sleeps in 100 ms steps of the virtual clock, so
    // only a hurried fade's time says something.
    if (close) continue;
    EXPECT_LT(h.platform.clock.Now() - start, kDuration);
    EXPECT_EQ(g_mainWnd->colourFadeBusy.load(), 0);
    EXPECT_EQ(At(g_mainWnd->stage.get(), 0, 5, 5), 0xFF0000u) << "the fade's end: the page in the colour";
  }
}

}  // namespace
