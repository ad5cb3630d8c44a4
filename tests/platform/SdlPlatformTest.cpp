// The SDL back end's clock, its message boxes where none can be shown, and the keys it sees
// held before the game's window exists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "app/GameApp.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "platform/sdl/SdlPlatform.h"

// Last: Xlib's macros (None, Bool, ...) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// The kernel's own count of the time since the machine started, in milliseconds.
double UptimeMs() {
  std::ifstream in("/proc/uptime");
  double seconds = -1;
  in >> seconds;
  return seconds * 1000.0;
}

TEST(SdlClockTest, CountsMillisecondsSinceTheMachineStarted) {
  ASSERT_TRUE(plat::sdl::InstallSdlPlatform());
  const double before = UptimeMs();
  const uint32_t now = plat::Sys().clock->Now();
  const double after = UptimeMs();
  plat::sdl::ShutdownSdlPlatform();
  ASSERT_GT(before, 0) << "no /proc/uptime";
  // /proc/uptime has hundredths of a second; the clock is the same count modulo 2^32.
  const auto expected = static_cast<uint32_t>(static_cast<uint64_t>(before));
  const int32_t difference = static_cast<int32_t>(now - expected);
  EXPECT_GE(difference, -20) << "clock " << now << ", uptime " << before << " ms";
  EXPECT_LE(difference, static_cast<int32_t>(after - before) + 20) << "clock " << now << ", uptime " << before << " ms";
}

// Under the dummy video driver SDL can show no box: every box answers the choice that changes
// nothing and prints its text, without carriage returns, on standard error.
TEST(SdlMessageBoxTest, ABoxThatCannotBeShownAnswersTheChoiceThatChangesNothing) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_TRUE(plat::sdl::InstallSdlPlatform());
  namespace mb = plat::mb;
  const struct {
    unsigned flags;
    int answer;
    const char* said;
  } cases[] = {
      {mb::YesNo | mb::IconExclamation, plat::IdNo, "No"},    // the screenshot's overwrite question
      {mb::YesNo | mb::DefButton2, plat::IdNo, "No"},
      {mb::OkCancel, plat::IdCancel, "Cancel"},
      {mb::YesNoCancel | mb::IconQuestion, plat::IdCancel, "Cancel"},
      {mb::Ok | mb::IconStop, plat::IdOk, "OK"},
      {mb::YesNo | mb::SafeFirst, plat::IdYes, "Yes"},  // "Do you wish to continue?"
      {mb::OkCancel | mb::SafeFirst, plat::IdOk, "OK"},
  };
  for (const auto& c : cases) {
    ::testing::internal::CaptureStderr();
    const int answer = plat::Sys().messageBox->Show("/pics/SS000.bmp\n\r file already exists.", "Overwrite confirmed", c.flags);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, c.answer) << std::hex << c.flags;
    EXPECT_EQ(printed, std::string("[Overwrite confirmed] /pics/SS000.bmp\n file already exists. -> ") + c.said + "\n");
  }
  plat::sdl::ShutdownSdlPlatform();
}

// Needs an X server with the XTest extension: the test command runs it under a virtual one and
// sets VELTHARN_X11_TEST, so that it never presses keys on a desktop in use.
class SdlStartupKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("VELTHARN_X11_TEST")) GTEST_SKIP() << "runs under a virtual X server only";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    if (!display_) return;
    for (KeySym sym : held_) Press(sym, false);
    XCloseDisplay(display_);
  }
  void Press(KeySym sym, bool down) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, sym), down ? True : False, CurrentTime);
    XSync(display_, False);
    if (down) held_.push_back(sym);
  }
  Display* display_ = nullptr;
  std::vector<KeySym> held_;
};

TEST_F(SdlStartupKeysTest, KeysHeldAtStartAreSeenAndF8OrWForcesAWindow) {
  const struct {
    KeySym held;  // NoSymbol: nothing held
    bool window;
  } cases[] = {{XK_F8, true}, {XK_w, true}, {XK_F7, false}, {NoSymbol, false}};
  for (const auto& c : cases) {
    if (c.held != NoSymbol) Press(c.held, true);
    ASSERT_TRUE(plat::sdl::InstallSdlPlatform());
    plat::IEvents* events = plat::Sys().events;
    EXPECT_EQ(events->IsDownNow(plat::vk::Fn(8)), c.held == XK_F8) << XKeysymToString(c.held);
    EXPECT_EQ(events->IsDownNow(plat::vk::Letter('W')), c.held == XK_w) << XKeysymToString(c.held);
    {
      CGameApp app;
      app.fullScreen = 1;
      ASSERT_TRUE(app.CheckDisplay());
      // The virtual screen is larger than 640x480 and offers the mode: only the keys decide.
      EXPECT_EQ(app.fullScreen, c.window ? 0 : 1) << XKeysymToString(c.held);
    }
    plat::sdl::ShutdownSdlPlatform();
    if (c.held != NoSymbol) {
      Press(c.held, false);
      held_.pop_back();
    }
  }
}

}  // namespace
