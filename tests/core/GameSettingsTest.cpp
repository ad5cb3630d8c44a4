// The settings record: which record Settings() answers, its clock, and the framework's message
// box that takes its caption from it.
#include <gtest/gtest.h>

#include <memory>

#include "core/GameSettings.h"
#include "platform/test/TestPlatform.h"

namespace {

TEST(GameSettingsTest, TheRecordConstructedLastAnswersUntilItGoes) {
  EXPECT_EQ(Settings(), nullptr);
  {
    GameSettings first;
    EXPECT_EQ(Settings(), &first);
    {
      GameSettings second;
      EXPECT_EQ(Settings(), &second);
    }
    // The one that went was the one in use: none answers now, not the one before it.
    EXPECT_EQ(Settings(), nullptr);
    auto third = std::make_unique<GameSettings>();
    EXPECT_EQ(Settings(), third.get());
    {
      // A record that is not in use goes without ending the one that is.
      GameSettings fourth;
      third.reset();
      EXPECT_EQ(Settings(), &fourth);
    }
  }
  EXPECT_EQ(Settings(), nullptr);
}

TEST(GameSettingsTest, TheRecordsClockStandsWhereTheLastPassLeftIt) {
  GameSettings settings;
  settings.lastIdleTime = 5000;
  settings.inactiveTime = 1200;
  EXPECT_EQ(settings.GameClock(), 3800u);
  // Across the clock's wrap.
  settings.lastIdleTime = 100;
  settings.inactiveTime = 300;
  EXPECT_EQ(settings.GameClock(), 0xFFFFFF38u);
}

TEST(GameSettingsTest, FrameworkMessageBoxTakesTheTitleOfTheRecordInUse) {
  plat::test::TestPlatform platform;
  platform.Install();
  platform.messageBox.answers = {plat::IdNo, plat::IdYes};
  EXPECT_EQ(FrameworkMessageBox("No record", plat::mb::YesNo), plat::IdNo);
  {
    GameSettings settings;
    settings.title = "The Game";
    EXPECT_EQ(FrameworkMessageBox("With a record", plat::mb::YesNo), plat::IdYes);
  }
  ASSERT_EQ(platform.messageBox.calls.size(), 2u);
  EXPECT_EQ(platform.messageBox.calls[0].caption, "");
  EXPECT_EQ(platform.messageBox.calls[1].caption, "The Game");
  EXPECT_EQ(platform.messageBox.calls[1].text, "With a record");
  plat::Install(plat::Services{});
  // Without a message box service the answer is OK.
  EXPECT_EQ(FrameworkMessageBox("Nobody sees this", plat::mb::YesNo), plat::IdOk);
}

}  // namespace
