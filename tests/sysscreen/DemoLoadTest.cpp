// The demo played as a player plays it, from its title: the game is saved at a point of the
// story (in a message scene, in a choice, after the movie), the program is started again, the
// saved game is loaded from the title's load screen, and the story goes on from where it was
// saved to its end.
#include <gtest/gtest.h>

#include <string>

#include "app/GameApp.h"
#include "savefile/SlotDirectory.h"
#include "savefile/SystemSaveFile.h"
#include "scenario/ScenarioEngine.h"
#include "support/ProgramParts.h"
#include "sysscreen/DemoScreensFixture.h"

namespace {
using screenstest::DemoScreensFixture;

// Where the demo's title pictures put its buttons: start, load, start again, options, quit.
constexpr plat::Point kTitleStart{320, 240}, kTitleLoad{320, 290};
// START's variables: the scene (its number in START's list) and the page within it.
constexpr int kSceneVariable = 240, kPageVariable = 241;
constexpr int kChoiceScene = 4, kScreensScene = 5, kMessageScene = 9;
constexpr int kMapPage = 4;
// The demo's choice waits with its message window's choice command.
constexpr int32_t kChoiceWaitState = 24;

class DemoLoadTest : public DemoScreensFixture {
 protected:
  void SetUp() override {}  // each case starts the demo itself
  CScenarioEngine& Engine() { return story->Engine(); }
  int Scene() { return story->Var(kSceneVariable); }
  int Page() { return story->Var(kPageVariable); }
  bool InChoice() { return Engine().GetWaitState() == kChoiceWaitState; }
  bool OnMap() { return Scene() == kChoiceScene && Page() == kMapPage; }
  std::string Boxes() {
    std::string all;
    for (const auto& c : story->h.platform.messageBox.calls) all += c.text + "\n";
    return all;
  }
  // Where the story stands, for a failure's message.
  std::string Where() {
    if (!g_mainWnd || !TheEngine()) return "no program";
    return "scenario " + Engine().ScenarioName() + ", scene " + std::to_string(Scene()) + ", page " +
           std::to_string(Page()) + ", wait state " + std::to_string(Engine().GetWaitState()) + "; boxes: " + Boxes();
  }
  // One pass of a player who clicks the story on: a left click at the picture's centre whenever
  // the story waits for one (a click wait, the choice, the map), no sooner than 300 ms after
  // the last.
  void Play() {
    if (SystemScreenActive()) return;
    const uint32_t now = story->Now();
    if (static_cast<int32_t>(now - nextClick_) < 0) return;
    if (!(Waiting() || InChoice() || OnMap())) return;
    story->Click(now + 1, 320, 240);
    nextClick_ = now + 300;
  }
  // Plays until `done` holds; false when the program ended first or it took too long. The
  // sound is mixed as the clock goes, so that the sounds the story waits for end.
  bool PlayUntil(const std::function<bool()>& done, bool clicking = true) {
    for (int i = 0; i < 2000000; ++i) {
      if (done()) return true;
      if (clicking) Play();
      story->h.Pump(1);
      if (story->h.app->ProgramEnded()) return false;
    }
    return false;
  }
  // The last line of the message history.
  std::string LastHistoryLine() {
    CMessageWindow* w = story->Window();
    std::string last;
    for (int i = w->oldest;; i = (i + 1) % CBackLogWindow::kRingSize) {
      const std::string line = screentest::Plain(w->ring[i].text);
      if (!line.empty()) last = line;
      if (i == w->newest) break;
    }
    return last;
  }

  uint32_t nextClick_ = 0;
};

TEST_F(DemoLoadTest, AGameSavedInTheStoryLoadsFromTheTitleAndGoesOnToTheEnd) {
  struct Case {
    const char* what;
    int scene, page;
    bool choice;  // the point is the choice (saved with F3 into quick-save slot 50); else a
                  // click wait, saved through the system menu into slot `slot`
    int slot;
    const char* scenario;
  };
  const Case cases[] = {
      {"in a message scene, before the movie", kScreensScene, 1, false, 0, "SCREENS"},
      {"in the message window's choice", kChoiceScene, 3, true, 50, "CHOICE"},
      {"in the story after the movie", kMessageScene, 3, false, 1, "MESSAGE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartDemo("");
    ASSERT_FALSE(HasFatalFailure());
    story->h.platform.window.keepPresentPixels = false;  // no frame is looked at
    nextClick_ = 0;
    ASSERT_TRUE(RunUntil([this] { return Ready(system_screen::kTitle); }, 100000)) << Boxes();
    Click(kTitleStart);
    auto atPoint = [&] {
      return Scene() == c.scene && Page() == c.page && !SystemScreenActive() &&
             (c.choice ? InChoice() : Waiting());
    };
    ASSERT_TRUE(PlayUntil(atPoint)) << "the story never came to the point: " << Where();
    ASSERT_EQ(Engine().ScenarioName(), c.scenario);

    // The save, as a player makes it.
    if (c.choice) {
      TheSaveFile()->systemBlock.quickNoConfirm = 1;
      Key(plat::vk::Fn(3));
      RunFor(2000);  // the quick-save notice comes and goes
    } else {
      ASSERT_TRUE(OpenMenu());
      Click(screenstest::kMenuButton[0]);
      ASSERT_TRUE(RunUntilReady(system_screen::kSave));
      Click(plat::Point{screenstest::kSlot0.x, screenstest::kSlot0.y + 84 * (c.slot % 5)});
      RunFor(400);
      Click(screenstest::kPanelYes);
      RunFor(400);
      Click(screenstest::kBack);
      ASSERT_TRUE(RunUntilClosed());
    }
    ASSERT_TRUE(IsSlotUsed(TheSaveFile(), c.slot)) << "the game was not saved";

    // The next start of the program: the title, its load screen, the slot, yes.
    story->h.Exit();
    story->h.Restart();
    ASSERT_TRUE(story->Start());
    story->h.platform.window.keepPresentPixels = false;
    ASSERT_TRUE(RunUntil([this] { return Ready(system_screen::kTitle); }, 100000)) << Boxes();
    Click(kTitleLoad);
    ASSERT_TRUE(RunUntilReady(system_screen::kLoad));
    if (c.slot >= 50) {
      Click(screenstest::kQuickTab);
      RunFor(400);
    }
    Click(plat::Point{screenstest::kSlot0.x, screenstest::kSlot0.y + 84 * (c.slot % 5)});
    RunFor(400);
    Click(screenstest::kPanelYes);

    // The story stands where it was saved, and waits there for the player.
    ASSERT_TRUE(PlayUntil(atPoint, false)) << "the loaded game did not come back to its point: " << Where();
    EXPECT_EQ(Engine().ScenarioName(), c.scenario);
    EXPECT_EQ(story->Var(243), 0) << "the scene took the loaded game back";
    EXPECT_EQ(story->Var(242), 1) << "the theme plays under the scene";
    EXPECT_EQ(Engine().SubScenarioCount(), 1) << "START called the scene";

    // And it goes on from there to its end.
    EXPECT_FALSE(PlayUntil([] { return false; })) << "the story did not end";
    EXPECT_TRUE(story->h.app->ProgramEnded());
    EXPECT_TRUE(Engine().HasScenarioEnded());
    EXPECT_FALSE(Engine().IsStopped());
    EXPECT_EQ(story->Var(9), 1) << "every check of the story held";
    EXPECT_EQ(LastHistoryLine(), "Tomas: \"Then up we go.\"");
    EXPECT_EQ(Boxes(), "");
  }
}

}  // namespace
