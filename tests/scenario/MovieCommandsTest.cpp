// Whole program: the movie command plays a generated movie in the window with its sound and
// ends by its end, a click or Return; a movie that cannot play takes the failure messages; the
// screenshot command hands its request to the main window's screenshot dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/MainWnd.h"
#include "audio/MoviePlayer.h"
#include "platform/Keys.h"
#include "resource/PictureArchive.h"
#include "scenario/ScenarioEngine.h"
#include "stage/Stage.h"
#include "support/AppHarness.h"
#include "tools/lib/movie/MovieWriter.h"

namespace {

using tool::movie::FrameColour;
using tool::movie::MovieSpec;

uint32_t PixelOf(const plat::test::PresentRecord& r, int x, int y) {
  const uint8_t* p = &r.pixels[(static_cast<size_t>(y) * r.rect.Width() + x) * 4];
  return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
}

class MovieCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  // A new run of the program on a new game folder holding the movie OPENING.AVI.
  void Fresh() {
    hp.reset();
    hp = std::make_unique<AppHarness>();
    std::string error;
    ASSERT_TRUE(tool::movie::WriteAvi(h().folder.Path() + "OPENING.AVI", MovieSpec{}, &error)) << error;
  }
  AppHarness& h() { return *hp; }

  // Starts the story and runs it to its end.
  void RunStory(const std::string& source) {
    h().WriteScenario("START", source);
    ASSERT_TRUE(h().Start());
    ASSERT_TRUE(h().RunUntilEnd());
  }
  CScenarioEngine& Engine() { return *g_mainWnd->engine; }
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& c : h().platform.messageBox.calls) out.push_back(c.text);
    return out;
  }
  // Queues a press of the left button or of Return at `at` ms, released 50 ms later.
  void PressAt(uint32_t at, bool returnKey) {
    plat::Event down;
    down.type = returnKey ? plat::EventType::KeyDown : plat::EventType::ButtonDown;
    down.key = plat::vk::Return;
    down.button = 1;
    down.pos = {320, 240};
    plat::Event up = down;
    up.type = returnKey ? plat::EventType::KeyUp : plat::EventType::ButtonUp;
    h().platform.events.PushAt(at, down);
    h().platform.events.PushAt(at + 50, up);
  }

  std::unique_ptr<AppHarness> hp;
};

TEST_F(MovieCommandsTest, AMoviePlaysInItsRectangleWithItsSoundAndTheStoryGoesOnAtItsEnd) {
  const struct {
    const char* what;
    const char* rect;  // the command's x, y, width, height
    plat::Rect shown;  // of the window
  } cases[] = {
      {"inside the window", "200, 100, 128, 96", {200, 100, 328, 196}},
      // Three times the screen either way: the window shows the middle of the picture.
      {"larger than the screen", "-640, -480, 1920, 1440", {0, 0, 640, 480}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    h().WriteSetup("[GameInfo]\n");
    RunStory(std::string("HoldVariables 9\nPlayMovie ") + c.rect + ", \"opening\"\nSetVariable 1, 1\nEnd");
    EXPECT_EQ(Engine().Variables().GetAt(1), 1);
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
    const auto frames = h().platform.window.VideoFrames();
    ASSERT_EQ(frames.size(), 10u);
    for (int k = 0; k < 10; ++k) {
      SCOPED_TRACE(k);
      // The sound's clock starts with the first mix after the movie started.
      EXPECT_NEAR(frames[k].time - frames[0].time, 100.0 * k, 1.0) << "frames follow the sound's clock";
      EXPECT_EQ(frames[k].rect.left, c.shown.left);
      EXPECT_EQ(frames[k].rect.top, c.shown.top);
      EXPECT_EQ(frames[k].rect.Width(), c.shown.Width()) << "scaled into the rectangle";
      EXPECT_EQ(frames[k].rect.Height(), c.shown.Height());
      EXPECT_EQ(PixelOf(frames[k], c.shown.Width() / 2, c.shown.Height() / 2), FrameColour(k));
    }
    EXPECT_FALSE(h().platform.window.VideoLayerShown()) << "the picture leaves the window with the movie";
    EXPECT_EQ(g_mainWnd->moviePlayer->state, movie_state::kOpened);
    // The tone was heard.
    int16_t loudest = 0;
    for (int16_t s : h().platform.sound.output) loudest = std::max<int16_t>(loudest, s);
    EXPECT_GT(loudest, 1000);
  }
}

TEST_F(MovieCommandsTest, AClickOrAReturnReleaseEndsTheMovie) {
  for (const bool returnKey : {false, true}) {
    SCOPED_TRACE(returnKey ? "Return" : "click");
    Fresh();
    PressAt(330, returnKey);
    RunStory("HoldVariables 9\nPlayMovie 0, 0, 64, 48, \"OPENING.AVI\"\nSetVariable 1, 1\nEnd");
    EXPECT_EQ(Engine().Variables().GetAt(1), 1);
    const size_t shown = h().platform.window.VideoFrames().size();
    EXPECT_GE(shown, 3u);
    EXPECT_LE(shown, 5u) << "the movie stopped at the release";
    EXPECT_FALSE(h().platform.window.VideoLayerShown());
    EXPECT_EQ(g_mainWnd->displaySwitchArmed, 0) << "the next deactivation keeps the display";
  }
}

TEST_F(MovieCommandsTest, AMoviePausesWhileTheGameIsInactiveAndGoesOnAfter) {
  h().AwayBetween(350, 1350);
  RunStory("HoldVariables 9\nPlayMovie 0, 0, 64, 48, \"OPENING\"\nSetVariable 1, 1\nEnd");
  EXPECT_EQ(Engine().Variables().GetAt(1), 1);
  const auto frames = h().platform.window.VideoFrames();
  ASSERT_EQ(frames.size(), 10u) << "every frame is shown once the game is back";
  uint32_t longest = 0;
  for (size_t k = 1; k < frames.size(); ++k) longest = std::max(longest, frames[k].time - frames[k - 1].time);
  EXPECT_GE(longest, 900u) << "no frame while the game was away";
  EXPECT_LE(frames.back().time - frames.front().time, 900u + 1100u);
}

TEST_F(MovieCommandsTest, AMovieThatCannotPlayShowsItsMessagesAndTheStoryGoesOn) {
  const struct {
    const char* name;
    bool moviesOn;
    std::vector<std::string> boxes;
    size_t frames;
  } cases[] = {
      {"MISSING", true, {"Formatting movie has failed.", "Playing .\\MISSING.AVI has failed."}, 0},
      {"BROKEN", true, {"Formatting movie has failed.", "Playing .\\BROKEN.AVI has failed."}, 0},
      // A name that would leave the data folder is refused as a missing movie is.
      {"..\\\\OPENING", true, {"Formatting movie has failed.", "Playing .\\..\\OPENING.AVI has failed."}, 0},
      {"SUB\\\\INNER", true, {}, 10},  // a subfolder of the data folder is fine
      {"OPENING", false, {}, 0},         // movies off: the story goes on at once
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    h().folder.Write("BROKEN.AVI", std::string(3000, 'x'));
    h().folder.Write("SUB/INNER.AVI", h().folder.Read("OPENING.AVI"));
    h().WriteScenario("START",
                      std::string("HoldVariables 9\nPlayMovie 0, 0, 64, 48, \"") + c.name + "\"\nSetVariable 1, 1\nEnd");
    ASSERT_TRUE(h().Start());
    h().app->moviesOn = c.moviesOn ? 1 : 0;
    ASSERT_TRUE(h().RunUntilEnd());
    EXPECT_EQ(Engine().Variables().GetAt(1), 1);
    EXPECT_EQ(Boxes(), c.boxes);
    EXPECT_EQ(h().platform.window.VideoFrames().size(), c.frames);
  }
}

TEST_F(MovieCommandsTest, TheScreenshotCommandOpensTheDialog) {
  const struct {
    const char* prefix;
    int hex;
    bool opens;  // the prefix stays inside the picture folder
  } cases[] = {
      {"SS", 7, true},
      {"SHOTS\\\\SS", 0, true},  // a subfolder is fine
      {"..\\\\SS", 1, false},
      {"/tmp/SS", 1, false},
      {"C:SS", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prefix);
    Fresh();
    h().WriteScenario("START", std::string("CreatePage 2, 0, 0\nRequestScreenshot 130, \"") + c.prefix + "\", 4, " +
                                   std::to_string(c.hex) + ", \"\", \"\"\nSetVariable 1, 1\nEnd");
    ASSERT_TRUE(h().Start());
    h().platform.dialogs.Click("OK");
    const uint8_t input = g_mainWnd->inputEnabled;
    ASSERT_TRUE(h().RunUntilEnd());
    EXPECT_EQ(Engine().Variables().GetAt(1), 1);
    const ScreenShotRequest& r = Engine().screenshotRequest;
    EXPECT_EQ(r.page, 130);
    EXPECT_EQ(r.digits, 4u);
    EXPECT_EQ(r.hex, c.hex != 0 ? 1 : 0);
    if (c.opens) {
      EXPECT_EQ(h().platform.dialogs.titles, std::vector<std::string>{"Screen save"});
    } else {
      EXPECT_TRUE(h().platform.dialogs.titles.empty()) << "a prefix outside the picture folder asks for nothing";
    }
    EXPECT_EQ(g_mainWnd->inputEnabled, input) << "input comes back after the dialog";
    EXPECT_EQ(g_mainWnd->modalActive, 0);
  }
}

}  // namespace
