// The physical state of keys and buttons as of the event being dispatched, on the test back end
// and on the SDL back end (its dummy video driver, with events pushed into SDL's queue): a
// press and its release that arrive together are each seen as they were when their own event
// is handed out.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/GameApp.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/test/TestPlatform.h"
#include "support/ProgramParts.h"
#include "support/TempFolder.h"
#include "tools/lib/scenario/ScenarioAssembler.h"

namespace {

struct Input {
  const char* what;
  int vk;                   // the virtual key the handlers ask for
  bool button;              // a mouse button (left 1, right 2) instead of a key
  SDL_Scancode scancode;    // the key on the SDL back end
};

const Input kInputs[] = {
    {"left button", plat::vk::LButton, true, SDL_SCANCODE_UNKNOWN},
    {"right button", plat::vk::RButton, true, SDL_SCANCODE_UNKNOWN},
    {"Return", plat::vk::Return, false, SDL_SCANCODE_RETURN},
    {"left Shift as Shift", plat::vk::Shift, false, SDL_SCANCODE_LSHIFT},
    {"left Ctrl as Ctrl", plat::vk::Control, false, SDL_SCANCODE_LCTRL},
};

// Puts the press or the release of `in` into SDL's queue, as the display would.
void PushSdlEvent(const Input& in, bool down) {
  SDL_Event se{};
  if (in.button) {
    se.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    se.button.button = in.vk == plat::vk::LButton ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
    se.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    se.button.clicks = 1;
    se.button.x = 320;
    se.button.y = 240;
  } else {
    se.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    se.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    se.key.keysym.scancode = in.scancode;
  }
  ASSERT_EQ(SDL_PushEvent(&se), 1) << SDL_GetError();
}

// Queues the press and the release of `in` together, then hands the events out one by one and
// records, after each, whether the handlers would see the input down.
std::string PressAndReleaseInOnePump(plat::IEvents& events, const Input& in,
                                     const std::function<void(const Input&, bool down)>& queue) {
  queue(in, true);
  queue(in, false);
  std::string seen;
  plat::Event e;
  while (events.Poll(e)) {
    if (e.type == plat::EventType::Task || e.type == plat::EventType::MouseMove) continue;
    seen += events.IsPhysicallyDown(in.vk) ? "down " : "up ";
  }
  return seen;
}

TEST(EventStateTest, ATapIsDownWhileItsPressIsHandledOnTheTestBackEnd) {
  plat::test::TestPlatform platform;
  platform.Install();
  for (const Input& in : kInputs) {
    const std::string seen = PressAndReleaseInOnePump(platform.events, in, [&](const Input& i, bool down) {
      plat::Event e;
      if (i.button) {
        e.type = down ? plat::EventType::ButtonDown : plat::EventType::ButtonUp;
        e.button = i.vk;
      } else {
        e.type = down ? plat::EventType::KeyDown : plat::EventType::KeyUp;
        e.key = i.vk == plat::vk::Shift ? plat::vk::LShift : i.vk == plat::vk::Control ? plat::vk::LControl : i.vk;
      }
      platform.events.Push(e);
    });
    EXPECT_EQ(seen, "down up ") << in.what;
    EXPECT_FALSE(platform.events.IsDownNow(in.vk)) << in.what << ": the device has let go";
  }
  plat::Install(plat::Services{});
}

TEST(EventStateTest, ATapIsDownWhileItsPressIsHandledOnTheSdlBackEnd) {
  ASSERT_TRUE(plat::sdl::InstallSdlPlatform());
  plat::IEvents& events = *plat::Sys().events;
  for (const Input& in : kInputs) {
    const std::string seen = PressAndReleaseInOnePump(events, in, PushSdlEvent);
    EXPECT_EQ(seen, "down up ") << in.what;
  }
  plat::sdl::ShutdownSdlPlatform();
}

// The real program on the SDL back end (dummy video and sound drivers) in a plain click wait:
// a left click or a Return whose press and release SDL delivers in one pump ends the wait.
// (kInputs[0] is the left button, kInputs[2] Return.)
TEST(EventStateTest, OnTheSdlBackEndATapEndsTheGamesClickWait) {
  for (const Input& c : {kInputs[0], kInputs[2]}) {
    TempFolder folder, lockFolder;
    folder.MakeFolder("QGD");
    const tool::scn::AsmResult story = tool::scn::Assemble("WaitClick 0, 0\nSetVariable 1, 1\nHalt\n");
    ASSERT_TRUE(story.ok);
    folder.Write("ISF/START.ISF", std::string(story.file.begin(), story.file.end()));
    ASSERT_TRUE(plat::sdl::InstallSdlPlatform());
    plat::Sys().lockFolder = lockFolder.Path();
    {
      CGameApp app;
      app.SetProgramFolderOverride(folder.Path());
      ASSERT_TRUE(app.InitInstance()) << c.what;
      // A posted event before each pass keeps the loop from waiting for input that never comes.
      auto pass = [&] {
        plat::Event nothing;
        nothing.type = plat::EventType::Task;
        plat::Sys().events->Post(nothing);
        return app.PumpOnce();
      };
      for (int i = 0; i < 200 && g_mainWnd && StoryWaitState() != -13; ++i) pass();
      ASSERT_TRUE(g_mainWnd && StoryWaitState() == -13) << c.what << ": the story waits";
      for (bool down : {true, false}) PushSdlEvent(c, down);
      for (int i = 0; i < 20 && g_mainWnd && StoryVariable(1) == 0; ++i) pass();
      ASSERT_NE(g_mainWnd, nullptr);
      EXPECT_EQ(StoryVariable(1), 1) << c.what << " ends the wait";
      app.ExitInstance();
    }
    plat::sdl::ShutdownSdlPlatform();
  }
}

}  // namespace
