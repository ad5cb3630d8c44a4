// The title screen on the virtual clock: the reveal's step times and its skip, the choices
// written to the scenario's variable, the fade-only later openings and F4 without a quick save.
#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "platform/Keys.h"
#include "savefile/SystemSaveFile.h"
#include "screen/StoryFixture.h"
#include "support/ProgramParts.h"
#include "sysscreen/ScreenManager.h"
#include "sysscreen/TitleScreen.h"

namespace {
using screentest::Story;

// The centre of an item's button: item 2 gives (220, 400), and its 40 x 20 box runs from x 200 to
// 239 and y 390 to 409.
plat::Point ButtonAt(int item) { return plat::Point{100 + item * 60, 400}; }

class TitleStory : public Story {
 public:
  // The story hands variable 7 to the screen for the choice and sets variable 8 only once it runs
  // on past the screen, so the two can be checked apart.
  explicit TitleStory(const std::string& story = "OpenTitleScreen 7\nSetVariable 8, 1\nHalt\n") : Story(story) {
    for (int i = 0; i < 5; ++i)
      screentest::WritePicture(h, "tit_h" + std::to_string(i) + ".qgp",
                               screentest::Solid(640, 480, static_cast<uint8_t>(40 * i), 0, 0));
    // Cells 1 to 15 are three sets of five, so cells 1, 6 and 11 all land on item 0's button. Each
    // takes its own 40 pixels of the strip: cell 15 starts at x 600 and just fits the 640 wide
    // picture.
    std::vector<tool::Cell> cells(16, tool::Cell{0, 0, 0, 0, 40, 20});
    for (int c = 1; c <= 15; ++c) {
      const int item = (c - 1) % 5;
      cells[c] = tool::Cell{static_cast<int16_t>(ButtonAt(item).x - 20), 390, static_cast<int16_t>(40 * c), 0, 40, 20};
    }
    screentest::WritePicture(h, "tit_p.qgp", screentest::Solid(640, 40, 0, 200, 0), cells);
    // The mask's red value is the item number under a pixel, and 255 everywhere outside the five
    // boxes. The boxes must match the cells above, since both are placed from ButtonAt.
    tool::Image mask = screentest::Solid(640, 480, 255, 255, 255);
    for (int item = 0; item < 5; ++item)
      screentest::FillRect(mask, ButtonAt(item).x - 20, 390, 40, 20, static_cast<uint8_t>(item), 0, 0);
    screentest::WriteMask(h, "tit_s.QGD", mask);
    for (const char* s : {"TITLE01", "TITLE03"}) screentest::WriteSound(h, s);
  }
  CTitleScreen* Screen() const {
    return static_cast<CTitleScreen*>(TheScreenManager()->GetScreen(system_screen::kTitle));
  }
  // Runs until the title screen runs; the clock time that took.
  uint32_t RunUntilRunning() {
    const uint32_t start = Now();
    // The bound on passes ends the loop even if the screen never runs; the time is returned all
    // the same, so a caller that relies on it has to check the state too.
    for (int i = 0; i < 20000 && Screen()->state != screen_state::kRunning; ++i) h.app->PumpOnce();
    return Now() - start;
  }
  // Sets the window's cursor and queues the move event; the event is only handled when the loop is
  // pumped afterwards.
  void MoveTo(plat::Point p) {
    h.platform.window.cursor = p;
    plat::Event e;
    e.type = plat::EventType::MouseMove;
    e.pos = p;
    h.platform.events.Push(e);
  }
  bool RunUntilClosed() {
    for (int i = 0; i < 20000 && SystemScreenOpen(system_screen::kTitle); ++i) h.app->PumpOnce();
    return !SystemScreenOpen(system_screen::kTitle);
  }
};

// The expected values fit ms * (100 - speed) / 100 + 1: speed 25 with 400 ms gives 300 + 1, and at
// speed 100 a step still lasts 1 ms.
TEST(TitleScreenTest, StepTimesFollowTheEffectSpeed) {
  const struct {
    int speed;
    uint32_t ms, step;
  } cases[] = {{0, 700, 701}, {100, 700, 1}, {100, 600, 1}, {50, 600, 301}, {50, 500, 251}, {25, 400, 301}};
  for (const auto& c : cases)
    EXPECT_EQ(CTitleScreen::StepTime(c.speed, c.ms), c.step) << "speed " << c.speed << ", " << c.ms << " ms";
}

TEST(TitleScreenTest, TheRevealRunsOnTheClockAndCtrlCutsItShort) {
  const struct {
    const char* what;
    bool ctrl;
    int speed;
    // The lower bound 701 + 601 is the step time of 700 ms and of 600 ms at speed 0.
    uint32_t atLeast, atMost;
  } cases[] = {
      {"full reveal at speed 0: the two timed steps", false, 0, 701 + 601, 4000},
      {"Ctrl held", true, 0, 0, 100},
      {"speed 100: steps of 1 ms and no fades", false, 100, 0, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TitleStory s;
    ASSERT_TRUE(s.Start());
    TheSaveFile()->systemBlock.effectSpeed = static_cast<uint8_t>(c.speed);
    if (c.ctrl) s.h.platform.events.SetKeyDown(plat::vk::Control, true);
    const uint32_t took = s.RunUntilRunning();
    ASSERT_EQ(s.Screen()->state, screen_state::kRunning);
    EXPECT_GE(took, c.atLeast);
    EXPECT_LE(took, c.atMost);
  }
}

TEST(TitleScreenTest, TheChoiceGoesIntoTheVariableAndTheStoryGoesOn) {
  const struct {
    int item;
    int32_t result;
    int key;        // 0: a click
    uint32_t hold;  // 0: the press and its release arrive together (a tap)
  } cases[] = {{0, 0, 0, 40},  {2, 2, 0, 40}, {2, 2, plat::vk::Return, 40},
               {0, 0, 0, 0}, {2, 2, plat::vk::Return, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "item " << c.item << (c.key ? " by Return" : " by a click") << " held "
                                    << c.hold << " ms");
    TitleStory s;
    ASSERT_TRUE(s.Start());
    TheSaveFile()->systemBlock.effectSpeed = 100;
    s.RunUntilRunning();
    // 99 is no item's result, so a choice of item 0 can't be mistaken for a variable that was
    // never written.
    SetStoryVariable(7, 99);
    if (c.key) {
      s.MoveTo(ButtonAt(c.item));
      // Lets the move be handled first, so that Return finds the item under the cursor.
      s.RunFor(20);
      s.Key(s.Now() + 5, c.key, c.hold);
    } else {
      s.Click(s.Now() + 5, ButtonAt(c.item).x, ButtonAt(c.item).y, 1, c.hold);
    }
    ASSERT_TRUE(s.RunUntilClosed());
    // The screen being closed doesn't mean the story has reached its next command, which sets
    // variable 8.
    s.RunFor(50);
    EXPECT_EQ(s.Var(7), c.result);
    EXPECT_EQ(s.Var(8), 1) << "the story went on after the screen";
  }
}

TEST(TitleScreenTest, LaterOpeningsOnlyFadeAndF4WithoutAQuickSaveDoesNothing) {
  TitleStory s;
  ASSERT_TRUE(s.Start());
  // At speed 0 the timed steps are at their longest: the first alone would take 701 ms, so a time
  // under 700 shows that none ran.
  TheSaveFile()->systemBlock.effectSpeed = 0;
  s.Screen()->modeWord = 0;
  const uint32_t took = s.RunUntilRunning();
  EXPECT_LT(took, 700u) << "no timed reveal, only the fade";
  s.Key(s.Now() + 5, 0x73 /* F4 */);
  s.RunFor(100);
  EXPECT_EQ(s.Screen()->state, screen_state::kRunning);
  EXPECT_FALSE(SystemScreenOpen(system_screen::kConfirm));
}
}  // namespace
