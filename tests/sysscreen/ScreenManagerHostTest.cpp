// The screen manager and its screens against a fake host, without the program: the host reaches
// every screen the manager makes, the joystick's keys and the screens' posted work go to the
// host, and a manager without a host does without.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/GameApp.h"
#include "core/JoystickState.h"
#include "platform/Keys.h"
#include "platform/test/TestPlatform.h"
#include "support/FakeSystemScreenHost.h"
#include "sysscreen/OptionScreen.h"
#include "sysscreen/ScreenManager.h"
#include "sysscreen/SystemMenuScreen.h"
#include "sysscreen/TitleScreen.h"

namespace {

// Holds only what the manager needs around it: the test platform, the application object and a
// host that records what is posted to it. Each test makes its own manager as a local, so it is
// gone before the application and the host are.
class ScreenManagerHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The platform services go in before the application object is made, and TearDown takes them
    // out only after it has been destroyed.
    platform.Install();
    app = std::make_unique<CGameApp>();
  }
  void TearDown() override {
    app.reset();
    plat::Install(plat::Services{});
  }
  // Joystick 1 at rest with these buttons down, or with its stick pushed to an end.
  void Joystick(uint32_t buttons, int x = 0, int y = 0) {
    // Both axes run from -100 to 100, so 0 is the stick at rest and -100 or 100 is fully pushed.
    platform.joystick.Set(plat::JoystickReading{buttons, x, y, -100, 100, -100, 100});
  }

  plat::test::TestPlatform platform;
  std::unique_ptr<CGameApp> app;
  FakeSystemScreenHost host;
};

TEST_F(ScreenManagerHostTest, InitHandsTheHostToEveryScreenItMakes) {
  CScreenManager manager(&host);
  // The host is given the manager before Init because Init already calls the host, as the
  // thumbnail count below shows.
  host.screens = &manager;
  ASSERT_TRUE(manager.Init());
  EXPECT_EQ(host.allThumbnailLoads, 1) << "the strip is filled from the save file through the host";
  // The system menu offers save and load as the host allows them.
  auto* menu = static_cast<CSystemMenuScreen*>(manager.GetScreen(system_screen::kSystemMenu));
  ASSERT_NE(menu, nullptr);
  // Save and load are given opposite answers in each round, so a menu that mixed up the two flags
  // would fail.
  for (uint8_t allowed : {0, 1}) {
    host.quickSaveAllowed = allowed;
    host.quickLoadAllowed = static_cast<uint8_t>(1 - allowed);
    EXPECT_EQ(menu->FilterItem(CSystemMenuScreen::kSave), allowed ? CSystemMenuScreen::kSave : kNoItem);
    EXPECT_EQ(menu->FilterItem(CSystemMenuScreen::kLoad), allowed ? kNoItem : CSystemMenuScreen::kLoad);
  }
  // The options screen's help and quit, and the title screen's quit, are posted to the host.
  auto* options = static_cast<COptionScreen*>(manager.GetScreen(system_screen::kOptions));
  ASSERT_NE(options, nullptr);
  // The selection is called directly, without mouse or keys; the screen only posts the request and
  // the host decides what to do with it.
  options->OnItemSelected(COptionScreen::kHelp);
  EXPECT_EQ(host.postedCommands, (std::vector<int>{32776})) << "the help command";
  options->OnItemSelected(COptionScreen::kQuit);
  EXPECT_EQ(host.postedCloses, 1);
  CScreenBase* title = manager.GetScreen(system_screen::kTitle);
  ASSERT_NE(title, nullptr);
  title->OnItemSelected(4);
  EXPECT_EQ(host.postedCloses, 2) << "the title screen's quit button";
  // After its quit is chosen the title goes to the busy state.
  EXPECT_EQ(title->state, screen_state::kBusy);
}

// A press is posted at once. The repeat needs more than 500 ms since then: pressed at 1000, there
// is nothing at 1500 and a second key at 1501. Letting go posts one release, which makes three
// keys in all. Only button 1 also causes an interrupt at the host.
TEST_F(ScreenManagerHostTest, JoystickKeysArePostedThroughTheHostAndButtonOneLetGoIsAClick) {
  using Key = FakeSystemScreenHost::PostedKey;
  const struct {
    const char* what;
    uint32_t buttons;
    int x, y;
    int vk;
  } cases[] = {
      {"button 1", 1, 0, 0, plat::vk::Return}, {"button 2", 2, 0, 0, plat::vk::Escape},
      {"button 3", 4, 0, 0, plat::vk::Space},  {"up", 0, 0, -100, plat::vk::Up},
      {"down", 0, 0, 100, plat::vk::Down},     {"left", 0, -100, 0, plat::vk::Left},
      {"right", 0, 100, 0, plat::vk::Right},
  };
  for (const auto& c : cases) {
    // Every case has a new host and manager, so the counts and the latch start from nothing.
    FakeSystemScreenHost fresh;
    CScreenManager manager(&fresh);
    // Init is not called here, so the joystick is declared present by hand.
    manager.joystickPresent = 1;
    Joystick(c.buttons, c.x, c.y);
    manager.Update(1000);
    EXPECT_EQ(fresh.postedKeys, (std::vector<Key>{{c.vk, true}})) << c.what << ": the press";
    manager.Update(1500);
    EXPECT_EQ(fresh.postedKeys.size(), 1u) << c.what << ": no repeat before 500 ms";
    manager.Update(1501);
    EXPECT_EQ(fresh.postedKeys, (std::vector<Key>{{c.vk, true}, {c.vk, true}})) << c.what << ": the first repeat";
    Joystick(0);
    manager.Update(1510);
    EXPECT_EQ(fresh.postedKeys.back(), (Key{c.vk, false})) << c.what << ": the release";
    EXPECT_EQ(fresh.postedKeys.size(), 3u) << c.what;
    EXPECT_EQ(fresh.interrupts, c.vk == plat::vk::Return ? 1 : 0) << c.what;
    EXPECT_EQ(manager.joystickLatch, 0) << c.what;
  }
}

// Without a host the joystick is still followed, so the latch is set and cleared as usual, and the
// menu refuses both save and load because nobody can allow them.
TEST_F(ScreenManagerHostTest, WithoutAHostTheManagerAndItsScreensDoWithout) {
  CScreenManager manager(nullptr);
  ASSERT_TRUE(manager.Init());
  manager.joystickPresent = 1;
  Joystick(1);
  manager.Update(1000);
  EXPECT_EQ(manager.joystickLatch, joystick_bits::kButton1) << "the press is latched though nobody hears it";
  Joystick(0);
  manager.Update(1100);
  EXPECT_EQ(manager.joystickLatch, 0);
  auto* menu = static_cast<CSystemMenuScreen*>(manager.GetScreen(system_screen::kSystemMenu));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->FilterItem(CSystemMenuScreen::kSave), kNoItem);
  EXPECT_EQ(menu->FilterItem(CSystemMenuScreen::kLoad), kNoItem);
  // These two selections have no result to compare; the test is that they return without a host to
  // post to.
  manager.GetScreen(system_screen::kOptions)->OnItemSelected(COptionScreen::kHelp);
  manager.GetScreen(system_screen::kTitle)->OnItemSelected(4);
  EXPECT_FALSE(manager.CaptureGameFrame()) << "no stage to capture";
  EXPECT_FALSE(manager.OpenOptionScreen());
}

}  // namespace
