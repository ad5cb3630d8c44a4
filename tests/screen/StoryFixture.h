// A whole program on the test back end playing a story with a message window, with scripted
// clicks and keys on the virtual clock (each pass of the message loop is one millisecond).
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/Keys.h"
#include "screen/MessageFixture.h"

namespace screentest {

// The window every story opens: frame 600 x 120 at (20, 340).
constexpr const char* kOpenWindow =
    "CreateMessageWindow 0, 0, \"FRAME\"\n"
    "MoveMessageWindow 0, 20, 340, 0, 0, 0\n"
    "OpenMessageWindow 0\n";

class Story {
 public:
  // Prepares the game folder; Start() runs the program on START made of `source`.
  explicit Story(const std::string& source) {
    WritePicture(h, "FRAME", Solid(600, 120, 20, 20, 60));
    h.WriteScenario("START", source);
  }
  bool Start() { return StartHarness(h); }
  CMessageWindow* Window() const { return MessageWindows()->Window(0); }
  CScenarioEngine& Engine() const { return *TheEngine(); }
  uint32_t Now() { return h.platform.clock.Now(); }
  int Var(int i) const { return StoryVariable(i); }
  // Runs passes for `ms` of the clock; an empty task at its end wakes a loop that sleeps past it.
  void RunFor(uint32_t ms) {
    const uint32_t end = Now() + ms;
    At(end, [] {});
    while (static_cast<int32_t>(Now() - end) < 0)
      if (!h.app->PumpOnce()) return;
  }
  // Plays as the program sleeps until the clock reaches `until`: an empty task there is the only
  // event after the scripted ones, so a pass that names no deadline sleeps straight to the next
  // scripted event instead of the virtual clock's relaxed millisecond. The sound of the time
  // that passes is mixed. Returns the passes run.
  int SleepUntil(uint32_t until) {
    At(until, [] {});
    int passes = 0;
    while (static_cast<int32_t>(Now() - until) < 0) {
      const bool more = h.app->PumpOnce();
      h.platform.sound.MixToClock();
      if (!more) break;
      ++passes;
    }
    return passes;
  }
  // Passes until the wait state is `state` (or `limit` passes); whether it got there.
  bool RunUntilState(int32_t state, int limit = 20000) {
    for (int i = 0; i < limit && StoryWaitState() != state; ++i)
      if (!h.app->PumpOnce()) return false;
    return StoryWaitState() == state;
  }
  // A button press at `at` and its release `hold` ms later (1 left, 2 right, 3 middle).
  void Click(uint32_t at, int x = 300, int y = 400, int button = 1, uint32_t hold = 40) {
    plat::Event down;
    down.type = plat::EventType::ButtonDown;
    down.button = button;
    down.pos = plat::Point{x, y};
    plat::Event up = down;
    up.type = plat::EventType::ButtonUp;
    h.platform.window.cursor = plat::Point{x, y};
    h.platform.events.PushAt(at, down);
    h.platform.events.PushAt(at + hold, up);
  }
  void Key(uint32_t at, int vk, uint32_t hold = 40, bool withAlt = false) {
    plat::Event down;
    down.type = withAlt ? plat::EventType::SysKeyDown : plat::EventType::KeyDown;
    down.key = vk;
    plat::Event up = down;
    up.type = plat::EventType::KeyUp;
    h.platform.events.PushAt(at, down);
    h.platform.events.PushAt(at + hold, up);
  }
  void Wheel(uint32_t at, int delta) {
    plat::Event e;
    e.type = plat::EventType::Wheel;
    e.delta = delta;
    h.platform.events.PushAt(at, e);
  }
  // Runs `f` on the user-interface thread at `at`.
  void At(uint32_t at, std::function<void()> f) {
    plat::Event e;
    e.type = plat::EventType::Task;
    e.task = std::move(f);
    h.platform.events.PushAt(at, e);
  }

  AppHarness h;
};

}  // namespace screentest
