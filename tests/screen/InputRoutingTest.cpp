// The main window's input routing: which of the message windows and the main window take each
// key and button, the latches the click waits poll, the skip keys and commands, hiding.
#include <gtest/gtest.h>

#include "scenario/ScenarioEngine.h"
#include "screen/StoryFixture.h"
#include "app/MainWnd.h"

namespace {
using screentest::kOpenWindow;
using screentest::Story;

// A story whose window is open and that then waits for a click; run until it waits.
std::unique_ptr<Story> Open(const std::string& rest = "WaitClick 1, 0\nSetVariable 1, 1\nHalt\n") {
  auto s = std::make_unique<Story>(std::string(kOpenWindow) + rest);
  EXPECT_TRUE(s->Start());
  s->RunFor(400);
  return s;
}

TEST(InputRoutingTest, TheLeftLatchFollowsPressAndReleaseInsideTheWindow) {
  auto s = Open();
  const uint32_t t = s->Now();
  int held = -1, outside = -1, after = -1;
  s->Click(t + 5, 300, 200, 1, 100);
  s->At(t + 10, [&] { held = g_mainWnd->leftLatch; });
  s->At(t + 20, [&] { s->h.platform.window.cursor = plat::Point{700, 200}; });  // the pointer leaves
  s->At(t + 50, [] {});  // a pass a whole frame later looks at the pointer
  s->At(t + 80, [&] { outside = g_mainWnd->leftLatch; });
  s->Click(t + 200, 300, 200, 1, 50);
  s->At(t + 300, [&] { after = g_mainWnd->leftLatch; });
  s->RunFor(400);
  EXPECT_EQ(held, 1);
  EXPECT_EQ(outside, 0) << "a button held outside the window is no press";
  EXPECT_EQ(after, 0);
}

TEST(InputRoutingTest, KeysHideAndRestoreTheWindows) {
  struct Case {
    const char* what;
    int vk;
    int button;  // a button instead of a key: 2 right, 3 middle
  };
  const Case cases[] = {{"Esc", plat::vk::Escape, 0},
                        {"Space", plat::vk::Space, 0},
                        {"right click", 0, 2},
                        {"middle click", 0, 3}};
  for (const Case& c : cases) {
    auto s = Open();
    for (int expected : {2, 1}) {
      if (c.button) s->Click(s->Now() + 5, 300, 200, c.button);
      else s->Key(s->Now() + 5, c.vk);
      s->RunFor(400);
      EXPECT_EQ(g_mainWnd->GetMessageWindowState(), expected) << c.what;
    }
    EXPECT_EQ(s->Var(1), 0) << c.what << " does not end the click wait";
  }
}

TEST(InputRoutingTest, CtrlSkipsWhileHeldEvenWithThePointerOutside) {
  auto s = Open("WaitClick 0, 0\nSetVariable 1, 1\nHalt\n");
  const uint32_t t = s->Now();
  int held = -1, outside = -1, after = -1;
  s->Key(t + 5, plat::vk::Control, 300);
  s->At(t + 20, [&] { held = s->Engine().ctrlSkip; });
  s->At(t + 50, [&] { s->h.platform.window.cursor = plat::Point{-50, 100}; });
  s->At(t + 100, [&] { outside = s->Engine().ctrlSkip; });
  s->At(t + 400, [&] { after = s->Engine().ctrlSkip; });
  s->RunFor(500);
  EXPECT_EQ(held, 1);
  EXPECT_EQ(outside, 1) << "the pointer leaving the window does not let go of Ctrl";
  EXPECT_EQ(after, 0);
}

TEST(InputRoutingTest, ShiftSkipsReadTextWhileHeldAndBringsHiddenWindowsBack) {
  auto s = Open();
  s->Key(s->Now() + 5, plat::vk::Escape);
  s->RunFor(400);
  ASSERT_EQ(g_mainWnd->GetMessageWindowState(), 2);
  s->Key(s->Now() + 5, plat::vk::Shift, 300);
  s->RunFor(100);
  EXPECT_EQ(s->Engine().shiftSkip, 1);
  EXPECT_EQ(s->Engine().GetSkipFlags() & 2, 2);
  s->RunFor(300);
  EXPECT_EQ(g_mainWnd->GetMessageWindowState(), 1);
  EXPECT_EQ(s->Engine().shiftSkip, 0);
}

TEST(InputRoutingTest, ReturnPassesTheWindowsOwnWaits) {
  auto s = Open("PrintText 0, \"A\" wait \"B\"\nSetVariable 1, 1\nHalt\n");
  ASSERT_EQ(s->Window()->outputState, output_state::kClickWait);
  s->Key(s->Now() + 5, plat::vk::Return);
  s->RunFor(300);
  EXPECT_EQ(s->Var(1), 1);
  EXPECT_STREQ(s->Window()->textEngine.lastLine.data(), "A B");
}

TEST(InputRoutingTest, OneClickIsHandledOnce) {
  // In the window's own wait the window takes the release, and the main window sees it too.
  struct Case {
    const char* what;
    int key;  // 0: a left click
  };
  const Case cases[] = {{"a click", 0}, {"Return", plat::vk::Return}};
  for (const Case& c : cases) {
    auto s = Open("PrintText 0, \"A\" wait \"B\"\nWaitClick 1, 0\nSetVariable 1, 1\nHalt\n");
    ASSERT_EQ(s->Window()->outputState, output_state::kClickWait) << c.what;
    const uint32_t before = g_mainWnd->clicksInterrupted;
    if (c.key) s->Key(s->Now() + 5, c.key);
    else s->Click(s->Now() + 5);
    s->RunFor(300);
    EXPECT_STREQ(s->Window()->textEngine.lastLine.data(), "A B") << c.what;
    EXPECT_EQ(g_mainWnd->clicksInterrupted - before, 1u) << c.what << " in the window's wait";
    if (c.key) s->Key(s->Now() + 5, c.key);
    else s->Click(s->Now() + 5);
    s->RunFor(300);
    EXPECT_EQ(s->Var(1), 1) << c.what;
    EXPECT_EQ(g_mainWnd->clicksInterrupted - before, 2u) << c.what << " in the story's wait";
  }
}

TEST(InputRoutingTest, TheSkipCommandsSwitchTheModes) {
  auto s = Open();
  CScenarioEngine& e = s->Engine();
  g_mainWnd->OnCommand(32802);
  EXPECT_TRUE(e.IsMessageSkip(1));
  g_mainWnd->OnCommand(32802);
  EXPECT_FALSE(e.IsMessageSkip(1));
  g_mainWnd->OnCommand(32811);
  EXPECT_EQ(e.skipFlags & 2, 2);
  g_mainWnd->OnCommand(32802);
  EXPECT_EQ(e.skipFlags & 2, 0) << "message skip and read skip exclude each other";
  g_mainWnd->OnCommand(32803);
  EXPECT_TRUE(e.IsAutoForward());
  // Read skip brings back windows the player hid.
  g_mainWnd->OnClearWindow();
  s->RunFor(300);
  ASSERT_EQ(g_mainWnd->GetMessageWindowState(), 2);
  g_mainWnd->OnCommand(32811);
  s->RunFor(300);
  EXPECT_EQ(g_mainWnd->GetMessageWindowState(), 1);
}

}  // namespace
