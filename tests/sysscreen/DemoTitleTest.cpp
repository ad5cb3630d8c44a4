// The demo's title menu played with the mouse: a setting changed in the options screen opened
// from the title is in force at once and still there at the next start of the program, and a
// return to the title from the options screen, opened from the title or from the story's system
// menu, starts the title scenario anew with the story's stacks emptied and the story again from it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "savefile/SystemSaveFile.h"
#include "scenario/ScenarioEngine.h"
#include "sysscreen/DemoScreensFixture.h"

namespace {
using screenstest::DemoScreensFixture;

// Where the demo's title pictures put its buttons: start, load, start again, options, quit.
constexpr plat::Point kTitleButton[5] = {{320, 240}, {320, 290}, {320, 340}, {320, 390}, {320, 440}};
// Where the demo's options pictures put the controls.
constexpr plat::Point kOk{456, 444}, kReturnToTitle{204, 444};
constexpr plat::Point kEffectSpeed50{156, 129};
// A quarter along the text speed track (232 pixels from x 56): a quarter of its 0-128 range;
// and along the voice volume's track (from x 360): a quarter of 0-255.
constexpr plat::Point kTextSpeedQuarter{56 + 58, 306}, kVoiceVolumeQuarter{360 + 58, 234};

// The demo's START without the scenes between the title and the system screens' story.
constexpr const char* kTitleThenScreens =
    "HoldVariables 255\n"
    "HoldFlags 255\n"
    "CompareChain $202 == 1 goto story\n"
    "SetVariable 201, 1\n"
    "CallScenario \"TITLE\"\n"
    "story:\n"
    "SetVariable 202, 0\n"
    "CallScenario \"SCREENS\"\n"
    "End\n";

class DemoTitleTest : public DemoScreensFixture {
 protected:
  void SetUp() override {}  // each test starts the demo with the START it needs
  bool TitleReady() { return Ready(system_screen::kTitle); }
  CScenarioEngine& Engine() { return story->Engine(); }
  int VoiceChannelLevel() { return g_mainWnd->soundSystem->manager->levels[SoundChannel::kVoice]; }
  std::string LastBox() {
    const auto& calls = story->h.platform.messageBox.calls;
    return calls.empty() ? "" : calls.back().text;
  }
};

TEST_F(DemoTitleTest, AnOptionChangedFromTheTitleHoldsNowAndAfterARestart) {
  const struct {
    const char* what;
    plat::Point control;
    std::function<bool()> changed;  // the setting holds what the control set
    int variable22;                 // the script's copy of the effect speed after OK
  } cases[] = {
      {"the text speed, kept in the setup file", kTextSpeedQuarter,
       [this] { return story->h.app->textSpeed == 128 - 32; }, 0},
      {"the effect speed, kept in the save file", kEffectSpeed50,
       [] { return g_mainWnd->saveFile.get() && g_mainWnd->saveFile.get()->systemBlock.effectSpeed == 50; }, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartDemo("");  // the demo's own START, which begins at the title
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RunUntil([this] { return TitleReady(); }, 100000)) << LastBox();
    ASSERT_FALSE(c.changed()) << "a fresh copy of the demo already has the setting";
    Click(kTitleButton[3]);
    ASSERT_TRUE(RunUntilReady(system_screen::kOptions));
    Click(c.control);
    Click(kOk);
    ASSERT_TRUE(RunUntil([this] { return TitleReady(); })) << "the title did not come back";
    EXPECT_TRUE(c.changed());
    EXPECT_EQ(story->Var(22), c.variable22);
    // The title's quit ends the program, which keeps its settings.
    Click(kTitleButton[4]);
    EXPECT_TRUE(story->h.RunUntilEnd(20000)) << "quit did not end the program";
    story->h.Exit();
    story->h.Restart();
    ASSERT_TRUE(story->Start());
    EXPECT_TRUE(c.changed()) << "the next start lost the setting";
    EXPECT_TRUE(story->h.platform.messageBox.calls.empty()) << LastBox();
  }
}

TEST_F(DemoTitleTest, AReturnToTheTitleStartsItAnewAndTheStoryAgainFromIt) {
  const struct {
    const char* what;
    bool fromStory;  // the options screen opened from the story's system menu, else from the title
  } cases[] = {{"from the title's options", false}, {"from the story's system menu", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartDemo(kTitleThenScreens);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RunUntil([this] { return TitleReady(); }, 100000)) << LastBox();
    if (c.fromStory) {
      Click(kTitleButton[0]);
      ASSERT_TRUE(RunUntil([this] { return Waiting(); }, 100000)) << "the story did not begin";
      ASSERT_EQ(Engine().ScenarioName(), "SCREENS");
      ASSERT_TRUE(OpenMenu());
      Click(screenstest::kMenuButton[2]);
    } else {
      Click(kTitleButton[3]);
    }
    ASSERT_TRUE(RunUntilReady(system_screen::kOptions));
    // The voice volume is heard at once while the slider moves; the return puts it back.
    const int voiceLevel = story->h.app->voiceLevel;
    Click(kVoiceVolumeQuarter);
    ASSERT_EQ(VoiceChannelLevel(), 255 / 4);
    Click(kReturnToTitle);
    ASSERT_TRUE(RunUntilReady(system_screen::kConfirm));
    Click(screenstest::kConfirmYes);
    ASSERT_TRUE(RunUntil([this] { return TitleReady(); }, 100000)) << "the title did not come back; " << LastBox();
    EXPECT_EQ(Engine().ScenarioName(), "TITLE");
    EXPECT_EQ(Engine().SubScenarioCount(), 0) << "the title runs on its own, with nothing to return to";
    EXPECT_EQ(Engine().GosubDepth(), 0);
    EXPECT_EQ(g_mainWnd->choiceActive, 0);
    EXPECT_EQ(VoiceChannelLevel(), voiceLevel) << "the moved slider was not put back";
    EXPECT_FALSE(Manager().IsReturningToTitle()) << "the return is over once the title runs again";
    // The title stays for the player's choice: the load screen opened from it and left again.
    Click(kTitleButton[1]);
    ASSERT_TRUE(RunUntilReady(system_screen::kLoad));
    Click(screenstest::kBack);
    ASSERT_TRUE(RunUntil([this] { return TitleReady(); })) << "the title closed by itself";
    EXPECT_EQ(Engine().ScenarioName(), "TITLE");

    Click(kTitleButton[0]);
    ASSERT_TRUE(RunUntil([this] { return Waiting(); }, 100000)) << "the story did not begin again; " << LastBox();
    EXPECT_EQ(Engine().ScenarioName(), "SCREENS");
    EXPECT_EQ(Engine().SubScenarioCount(), 1) << "START called the story";
    EXPECT_TRUE(story->h.platform.messageBox.calls.empty()) << LastBox();
  }
}

// At every effect speed the title, its reveal run through, answers the player's first click on
// START or the first keys (Down to the first button, Return), with the loop asleep in between:
// the story goes on from the title.
TEST_F(DemoTitleTest, TheTitleAnswersTheFirstClickOrKeysAtEveryEffectSpeed) {
  for (const int speed : {0, 50, 100}) {
    for (const bool keys : {false, true}) {
      SCOPED_TRACE(std::string(keys ? "Down and Return" : "a click on START") + " at effect speed " +
                   std::to_string(speed));
      StartDemo("");
      ASSERT_FALSE(HasFatalFailure());
      g_mainWnd->saveFile.get()->systemBlock.effectSpeed = static_cast<uint8_t>(speed);
      // The reveal takes 2.2 s at effect speed 0.
      const uint32_t at = story->Now() + 6000;
      if (keys) {
        story->Key(at, plat::vk::Down);
        story->Key(at + 500, plat::vk::Return);
      } else {
        story->Click(at, kTitleButton[0].x, kTitleButton[0].y);
      }
      story->SleepUntil(at + 3000);
      EXPECT_FALSE(Manager().IsScreenOpen(system_screen::kTitle)) << "the title is gone";
      EXPECT_EQ(story->Var(1), 6) << "and the story went on from it";
    }
  }
}

}  // namespace
