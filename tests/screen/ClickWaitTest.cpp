// Command 141's click waits: what ends each mode, the release gate, auto-forward deadlines
// across a clock wrap, skipping, hidden windows and the wait finished before it began.
#include <gtest/gtest.h>

#include "app/MainWnd.h"
#include "core/JoystickState.h"
#include "platform/test/TestPlatform.h"
#include "scenario/ScenarioEngine.h"
#include "screen/StoryFixture.h"

namespace {
using screentest::kOpenWindow;
using screentest::Story;

// A story that opens its window, waits in `mode`, then sets variable 1 and halts; started and
// run until it waits.
std::unique_ptr<Story> Waiting(int mode, const std::string& before = "") {
  // Commands passed in `before` run after the window opens and ahead of the wait. Variable 1 is
  // the marker used throughout: it stays 0 until the story gets past WaitClick.
  auto s = std::make_unique<Story>(std::string(kOpenWindow) + before + "WaitClick " + std::to_string(mode) +
                                   ", 0\nSetVariable 1, 1\nHalt\n");
  // EXPECT is used rather than ASSERT because the fatal form can only return from a void function,
  // and this one returns the story.
  EXPECT_TRUE(s->Start());
  s->RunFor(400);  // the window has slid in and the story waits
  EXPECT_EQ(s->Var(1), 0);
  return s;
}

TEST(ClickWaitTest, EachWaitEndsOnItsInputs) {
  enum Input { kLeftClick, kReturn, kAltReturn, kJoystick, kCtrl, kRightClick };
  struct Case {
    const char* what;
    int mode;
    Input input;
    bool ends;
  };
  const Case cases[] = {
      {"click wait, left click", 1, kLeftClick, true},
      {"click wait, Return", 1, kReturn, true},
      {"click wait, Alt+Return", 1, kAltReturn, false},
      {"click wait, joystick button 1", 1, kJoystick, true},
      {"click wait, Ctrl", 1, kCtrl, true},
      {"click wait, right click", 1, kRightClick, false},
      {"plain wait, left click", 0, kLeftClick, true},
      {"plain wait, Return", 0, kReturn, true},
      {"plain wait, Ctrl", 0, kCtrl, false},
  };
  for (const Case& c : cases) {
    // A fresh story for each case keeps a held key or an ended wait from reaching the next one.
    auto s = Waiting(c.mode);
    const uint32_t at = s->Now() + 10;
    switch (c.input) {
      case kLeftClick: s->Click(at); break;
      case kReturn: s->Key(at, plat::vk::Return); break;
      case kAltReturn:
        // vk::Menu is the Alt key. It goes down before Return arrives and is not let go in this
        // case, so the whole keystroke counts as Alt+Return.
        s->h.platform.events.SetKeyDown(plat::vk::Menu, true);
        s->Key(at, plat::vk::Return, 40, true);
        break;
      case kJoystick:
        // The lambdas hold a reference to `s`, so they must run while it lives. The release comes
        // 50 ms from now, well within the 300 ms run below.
        s->At(at, [&s] { s->h.platform.joystick.SetButtons(1); });
        s->At(at + 40, [&s] { s->h.platform.joystick.SetButtons(0); });
        break;
      // Ctrl is held for 200 ms, until 210 ms from now, so it too is released before the result is
      // read.
      case kCtrl: s->Key(at, plat::vk::Control, 200); break;
      case kRightClick: s->Click(at, 300, 400, 2); break;
    }
    s->RunFor(300);
    EXPECT_EQ(s->Var(1), c.ends ? 1 : 0) << c.what;
  }
}

TEST(ClickWaitTest, APressAndItsReleaseArrivingTogetherEndTheWait) {
  // A tap: the press and the release come in the same pass of the message loop, as a touchpad's
  // tap-to-click or an input tool sends them.
  struct Case {
    const char* what;
    int mode;
    bool autoForward;
    int key;  // 0: the left button
  };
  const Case cases[] = {
      {"click wait, left tap", 1, false, 0},
      {"click wait, Return tapped", 1, false, plat::vk::Return},
      {"plain wait, left tap", 0, false, 0},
      {"plain wait, Return tapped", 0, false, plat::vk::Return},
      {"auto-forward wait, left tap", 1, true, 0},
      {"auto-forward wait, Return tapped", 1, true, plat::vk::Return},
  };
  for (const Case& c : cases) {
    // The auto-forward deadline lies far beyond the tap: 200 columns with the factor 13.
    auto s = Waiting(c.mode, c.autoForward ? "SetVariable 2, 200\nSetMessageColumns 2, 20\n" : "");
    s->Engine().SetAutoForward(c.autoForward ? 1 : 0);
    const uint32_t at = s->Now() + 10;
    int32_t state = 0;
    s->At(at - 1, [&] { state = s->Engine().GetWaitState(); });
    if (c.key) s->Key(at, c.key, 0);
    else s->Click(at, 300, 400, 1, 0);
    s->RunFor(40);
    EXPECT_EQ(state, c.autoForward ? -12 : c.mode ? -10 : -13) << c.what << ": the wait at the tap";
    EXPECT_EQ(s->Var(1), 1) << c.what << ": the tap ends the wait";
  }
}

TEST(ClickWaitTest, AButtonHeldWhenTheWaitBeginsMustBeLetGoFirst) {
  Story s(std::string(kOpenWindow) + "SetTimer 300\nWaitTimer\nWaitClick 1, 0\nSetVariable 1, 1\nHalt\n");
  ASSERT_TRUE(s.Start());
  // The press comes at 100 ms, while the 300 ms timer still holds the story, and the release at
  // 600 ms. The 700 ms run goes past that release, so a wait that accepted it would already have
  // set variable 1.
  s.Click(s.Now() + 100, 300, 400, 1, 500);  // pressed before the wait, let go inside it
  s.RunFor(700);
  EXPECT_EQ(s.Var(1), 0) << "the release of a press from before the wait does not count";
  s.Click(s.Now() + 10);
  s.RunFor(200);
  EXPECT_EQ(s.Var(1), 1);
}

TEST(ClickWaitTest, AnEndedWaitSwitchesPlayerInputAndQuickSaveOff) {
  auto s = Waiting(1);
  // Both are switched on by hand once the wait is running, so the zeros read at the end must come
  // from its ending.
  g_mainWnd->inputEnabled = 1;
  g_mainWnd->quickSaveAllowed = 1;
  s->Click(s->Now() + 10);
  s->RunFor(200);
  ASSERT_EQ(s->Var(1), 1);
  EXPECT_EQ(g_mainWnd->inputEnabled, 0);
  EXPECT_EQ(g_mainWnd->quickSaveAllowed, 0);
}

TEST(ClickWaitTest, AutoForwardWaitsForTheMessagesColumnsAcrossAClockWrap) {
  // 20 columns with the wait factor 13: ((20 / 2) x 13 + 1) x 20 = 2620 ms.
  Story s(std::string(kOpenWindow) + "SetVariable 2, 20\nSetMessageColumns 2, 20\nWaitClick 1, 0\nSetVariable 1, 1\nHalt\n");
  // The clock is set before Start() and wraps to 0 after 1501 ms. The deadline, 2620 ms after the
  // wait begins, is therefore a smaller number than the time it was computed from.
  s.h.platform.clock.Set(0xFFFFFFFFu - 1500);  // the deadline lies beyond the wrap
  ASSERT_TRUE(s.Start());
  s.Engine().SetAutoForward(1);
  // Auto forward was switched on before the story reached WaitClick, so the wait begins directly
  // in state -12.
  ASSERT_TRUE(s.RunUntilState(-12));
  const uint32_t began = s.Now();
  // This stops 20 ms short of the deadline, and the next run of 40 ms ends 20 ms past it, so the
  // end is pinned to a narrow span.
  s.RunFor(2600);
  EXPECT_EQ(s.Var(1), 0) << "not before 2620 ms";
  s.RunFor(40);
  EXPECT_EQ(s.Var(1), 1) << "ended by the deadline, " << s.Now() - began << " ms after the wait began";
}

TEST(ClickWaitTest, SwitchingAutoForwardDuringAWaitChangesItsKind) {
  auto s = Waiting(1);
  s->Engine().SetAutoForward(1);
  // The kind is worked out again while the wait runs: a few milliseconds are enough to go from -10
  // to -12, and the same back again. The wait itself goes on, and a click can still end it.
  s->RunFor(5);
  EXPECT_EQ(s->Engine().GetWaitState(), -12);
  s->Engine().SetAutoForward(0);
  s->RunFor(5);
  EXPECT_EQ(s->Engine().GetWaitState(), -10);
  s->Click(s->Now() + 10);
  s->RunFor(200);
  EXPECT_EQ(s->Var(1), 1);
}

TEST(ClickWaitTest, ClicksDoNotEndTheWaitWhileThePlayerHidesTheWindows) {
  const struct {
    int key;  // 0: the left button
    uint32_t hold;
  } inputs[] = {{0, 40}, {0, 0}, {plat::vk::Return, 40}, {plat::vk::Return, 0}};
  for (const auto& in : inputs) {
    SCOPED_TRACE(testing::Message() << (in.key ? "Return" : "clicks") << " held " << in.hold << " ms");
    auto s = Waiting(1);
    auto press = [&] {
      if (in.key) s->Key(s->Now() + 10, in.key, in.hold);
      else s->Click(s->Now() + 10, 300, 400, 1, in.hold);
    };
    s->Key(s->Now() + 10, plat::vk::Escape);
    s->RunFor(400);
    ASSERT_EQ(g_mainWnd->GetMessageWindowState(), 2);
    press();
    s->RunFor(400);
    EXPECT_EQ(s->Var(1), 0) << "the press only restores the windows";
    EXPECT_EQ(g_mainWnd->GetMessageWindowState(), 1);
    press();
    s->RunFor(200);
    EXPECT_EQ(s->Var(1), 1);
  }
}

TEST(ClickWaitTest, WithVoicesOnlyTheWaitEndsWithTheVoice) {
  Story s(std::string(kOpenWindow) + "LoadVoice \"V1\"\nReplayVoice 1\nWaitClick 1, 0\nSetVariable 1, 1\nHalt\n");
  screentest::WriteSound(s.h, "V1", true);  // a tenth of a second
  s.h.platform.sound.MixToClock();
  ASSERT_TRUE(s.Start());
  // The switches are set before the story reaches WaitClick, which then begins in state -11
  // instead of -10 or -12.
  App()->voiceOn = 1;
  App()->textOn = 0;
  ASSERT_TRUE(s.RunUntilState(-11));
  // The output is mixed as the clock moves, so that the voice plays out.
  const uint32_t end = s.Now() + 400;
  while (static_cast<int32_t>(s.Now() - end) < 0 && s.h.app->PumpOnce()) s.h.platform.sound.MixToClock();
  EXPECT_EQ(s.Var(1), 1) << "no click: the voice's end ended the wait";
}

TEST(ClickWaitTest, AFinishRequestBeforeTheWaitEndsItAtOnce) {
  Story s(std::string(kOpenWindow) + "SetTimer 100\nWaitTimer\nWaitClick 1, 0\nSetVariable 1, 1\nHalt\n");
  ASSERT_TRUE(s.Start());
  s.RunFor(30);
  // The request is remembered until the click wait starts. No input follows, so nothing else can
  // end that wait.
  s.Engine().FinishClickWait();  // arrives while the story is in its timed wait
  s.RunFor(400);
  EXPECT_EQ(s.Var(1), 1);
}

TEST(ClickWaitTest, JoystickDirectionsNeedTheAxisAtItsLimit) {
  plat::test::TestPlatform platform;
  platform.Install();
  struct Case {
    int x, y;
    uint32_t bits;
  };
  const Case cases[] = {{0, 0, 0}, {-100, 0, joystick_bits::kLeft}, {-99, 0, 0},
                        {100, 100, joystick_bits::kRight | joystick_bits::kDown}, {0, -100, joystick_bits::kUp}};
  for (const Case& c : cases) {
    // The current reading is copied and only the axes are changed, so the other fields stay as
    // they were.
    plat::JoystickReading r = platform.joystick.state;
    r.x = c.x;
    r.y = c.y;
    platform.joystick.Set(r);
    EXPECT_EQ(ReadJoystick(), c.bits) << c.x << "," << c.y;
  }
  platform.joystick.SetButtons(0x81);
  // The directions take the low four bits and the buttons follow from bit 4 up. The shift
  // therefore drops any direction still set by the last case.
  EXPECT_EQ(ReadJoystick() >> 4, 0x81u) << "buttons 1 and 8";
  platform.joystick.present = false;
  EXPECT_EQ(ReadJoystick(), 0u);
  // The services are replaced before the local platform goes out of scope, so that they do not go
  // on referring to it.
  plat::Install(plat::Services{});
}

}  // namespace
