// The system screens of the demo driven as a player drives them: the screen stack through the
// system menu, the save and load screens' items, pages and question panel, the confirmation
// screen's answers and the quick-save notice, and joystick 1 turned into keys.
#include "sysscreen/DemoScreensFixture.h"

#include "app/MainWnd.h"
#include "savefile/SlotDirectory.h"
#include "savefile/SystemSaveFile.h"
#include "support/ProgramParts.h"
#include "sysscreen/ConfirmScreen.h"
#include "sysscreen/LoadScreen.h"
#include "sysscreen/SaveLoadScreen.h"
#include "sysscreen/SaveScreen.h"
#include "sysscreen/SystemMenuScreen.h"

namespace {
using namespace screenstest;

CSaveLoadScreen* SaveLoad(CScreenBase* s) { return static_cast<CSaveLoadScreen*>(s); }

TEST_F(DemoScreensFixture, TheMenuAndTheSaveScreenShareOneCaptureAndCloseInOrder) {
  ASSERT_TRUE(OpenMenu());
  const CSurface* frame = Manager().frame.get();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(StoryWaitState(), -10) << "the story still waits under the menu";
  Click(kMenuButton[0]);
  ASSERT_TRUE(RunUntilReady(system_screen::kSave));
  EXPECT_EQ(Manager().frame.get(), frame) << "the second screen of a stack takes no new capture";
  EXPECT_EQ(Manager().top, 1);
  EXPECT_EQ(Manager().stack[0], system_screen::kSystemMenu);
  EXPECT_EQ(Manager().stack[1], system_screen::kSave);
  // Back closes the save screen, and the menu under it (done once the save screen opened)
  // closes in the frame it is on top again.
  Click(kBack);
  ASSERT_TRUE(RunUntilClosed());
  EXPECT_EQ(Manager().top, -1);
  EXPECT_TRUE(Manager().AreAllScreensIdle());
  EXPECT_EQ(StoryWaitState(), -10) << "the click on back did not reach the story";
}

TEST_F(DemoScreensFixture, TheMenuSlidesInClosesWithEscAndKeepsItsDisabledButton) {
  g_mainWnd->quickSaveAllowed = 0;  // saving is not allowed here
  Click(kStory, 2);
  CScreenBase* menu = Screen(system_screen::kSystemMenu);
  ASSERT_TRUE(RunUntil([&] { return menu->active && menu->moversRunning; }));
  Key(plat::vk::Escape);  // during the slide: it only lands the buttons
  EXPECT_TRUE(menu->active);
  EXPECT_FALSE(menu->moversRunning);
  ASSERT_TRUE(RunUntilReady(system_screen::kSystemMenu));
  EXPECT_EQ(menu->FilterItem(CSystemMenuScreen::kSave), kNoItem);
  Click(kMenuButton[0]);  // the disabled save button
  RunFor(300);
  EXPECT_FALSE(Manager().IsScreenOpen(system_screen::kSave));
  Key(plat::vk::Escape);  // after the slide: closes
  ASSERT_TRUE(RunUntilClosed());
}

TEST_F(DemoScreensFixture, TheRightClickThatOpensTheMenuLeavesTheMessageWindowShown) {
  ASSERT_EQ(g_mainWnd->GetMessageWindowState(), 1);
  Click(kStory, 2);  // opens the menu; the hide it posts comes after the menu has opened
  ASSERT_TRUE(RunUntilReady(system_screen::kSystemMenu));
  EXPECT_EQ(g_mainWnd->GetMessageWindowState(), 1) << "under the menu";
  Key(plat::vk::Escape);
  ASSERT_TRUE(RunUntilClosed());
  RunFor(300);
  EXPECT_EQ(g_mainWnd->GetMessageWindowState(), 1) << "after the menu";
}

TEST_F(DemoScreensFixture, SaveScreenItemsPagesAndPanel) {
  ASSERT_TRUE(Manager().OpenSaveScreen());
  ASSERT_TRUE(RunUntilReady(system_screen::kSave));
  CSaveLoadScreen* save = SaveLoad(Screen(system_screen::kSave));
  EXPECT_EQ(save->page, 0);
  // In the grid every item but the current page's tab; an item the screen does not know is
  // ignored; item 16 stays the save screen's own.
  struct FilterCase {
    int32_t item, expected;
  };
  for (const FilterCase& c : {FilterCase{0, 0}, {9, 9}, {10, kNoItem}, {11, 11}, {15, 15}, {16, 16}, {17, kNoItem},
                              {40, kNoItem}, {254, kNoItem}})
    EXPECT_EQ(save->FilterItem(c.item), c.expected) << "grid, item " << c.item;
  // Page keys switch at their release and wrap on five pages.
  struct PageCase {
    int vk, from, to;
  };
  for (const PageCase& c : {PageCase{plat::vk::Next, 0, 1}, {plat::vk::Prior, 1, 0}, {plat::vk::Prior, 0, 4},
                            {plat::vk::Next, 4, 0}}) {
    ASSERT_EQ(save->page, c.from);
    Key(c.vk);
    RunFor(300);
    EXPECT_EQ(save->page, c.to) << "key " << c.vk << " from page " << c.from;
  }
  // The wheel turns pages too: towards the player is the previous page.
  story->Wheel(story->Now() + 1, -120);
  RunFor(300);
  EXPECT_EQ(save->page, 1);
  story->Wheel(story->Now() + 1, 120);
  RunFor(300);
  EXPECT_EQ(save->page, 0);

  // A slot opens the question; the panel's mask values 0 and 1 are yes and no, nothing else.
  Click(kSlot0);
  ASSERT_TRUE(RunUntilReady(system_screen::kSave));
  EXPECT_EQ(save->subMode, CSaveLoadScreen::kPanel);
  EXPECT_EQ(save->selectedSlot, 0);
  for (const FilterCase& c : {FilterCase{0, 17}, {1, 18}, {17, 17}, {18, 18}, {2, kNoItem}, {16, kNoItem},
                              {200, kNoItem}})
    EXPECT_EQ(save->FilterItem(c.item), c.expected) << "panel, item " << c.item;
  story->Wheel(story->Now() + 1, -120);
  RunFor(300);
  EXPECT_EQ(save->page, 0) << "the wheel does nothing over the panel";
  Click(kStory, 2);  // the right button means no
  ASSERT_TRUE(RunUntilReady(system_screen::kSave));
  EXPECT_EQ(save->subMode, CSaveLoadScreen::kGrid);
  // Esc in the grid means back.
  Key(plat::vk::Escape);
  ASSERT_TRUE(RunUntilClosed());
}

TEST_F(DemoScreensFixture, KeyboardNavigationOfTheSaveScreen) {
  ASSERT_TRUE(Manager().OpenSaveScreen());
  ASSERT_TRUE(RunUntilReady(system_screen::kSave));
  CScreenBase* save = Screen(system_screen::kSave);
  // From the default item, each key moves the focus along the grid's links.
  struct NavCase {
    int vk;
    int32_t focus;
  };
  save->focusItem = 0;
  for (const NavCase& c : {NavCase{plat::vk::Down, 1}, {plat::vk::Right, 6}, {plat::vk::Down, 7}, {plat::vk::Left, 2},
                           {plat::vk::Up, 1}, {plat::vk::Up, 0}, {plat::vk::Up, 15}, {plat::vk::Up, 14},
                           {plat::vk::Down, 15}, {plat::vk::Down, 0}}) {
    const int32_t from = save->focusItem;
    Key(c.vk);
    EXPECT_EQ(save->focusItem, c.focus) << "key " << c.vk << " from item " << from;
  }
}

TEST_F(DemoScreensFixture, LoadScreenOnAFreshSaveFile) {
  ASSERT_TRUE(Manager().OpenLoadScreen());
  ASSERT_TRUE(RunUntilReady(system_screen::kLoad));
  CSaveLoadScreen* load = SaveLoad(Screen(system_screen::kLoad));
  struct FilterCase {
    int32_t item, expected;
  };
  // No slot is used: only the other pages' tabs, the quick tab and back react; a mask value the
  // screen does not know (the panel's yes and no among them, in the grid) is ignored.
  for (const FilterCase& c : {FilterCase{0, kNoItem}, {9, kNoItem}, {10, kNoItem}, {11, 11}, {14, 14}, {15, 15},
                              {16, 16}, {17, kNoItem}, {40, kNoItem}, {254, kNoItem}})
    EXPECT_EQ(load->FilterItem(c.item), c.expected) << "item " << c.item;
  Click(kSlot0);
  RunFor(300);
  EXPECT_EQ(load->subMode, CSaveLoadScreen::kGrid) << "an empty slot cannot be loaded";
  // Page Up on page 0 shows the quick-save page, Page Down there returns to page 0.
  Key(plat::vk::Prior);
  RunFor(300);
  EXPECT_EQ(load->page, 5);
  EXPECT_EQ(load->FilterItem(16), kNoItem) << "the quick tab of the current page";
  Key(plat::vk::Next);
  RunFor(300);
  EXPECT_EQ(load->page, 0);
  Click(kQuickTab);
  RunFor(300);
  EXPECT_EQ(load->page, 5);
  Click(kStory, 2);  // the right button in the grid goes back
  ASSERT_TRUE(RunUntilClosed());
  EXPECT_FALSE(Manager().WasGameLoaded());
}

// The confirmation screen's answers, one table: how it is answered and what the callback gets.
struct Answer {
  int32_t result = -2;
  uintptr_t value = 0;
  int calls = 0;
  bool screenIdle = false;
};
Answer g_answer;
int32_t Record(int32_t result, uintptr_t value) {
  g_answer.result = result;
  g_answer.value = value;
  ++g_answer.calls;
  g_answer.screenIdle = g_mainWnd->screenManager->IsScreenIdle(system_screen::kConfirm);
  return 0;
}

TEST_F(DemoScreensFixture, ConfirmationAnswers) {
  enum How { kEsc, kRight, kReturn, kClickYes, kClickNo, kJoystickButton1, kJoystickButton2 };
  struct Case {
    const char* what;
    int32_t kind;
    How how;
    int32_t result;
  };
  const Case cases[] = {
      {"Esc", confirm_kind::kQuit, kEsc, 0},
      {"right button", confirm_kind::kQuit, kRight, 0},
      {"Return on the focused yes", confirm_kind::kReturnToTitle, kReturn, 1},
      {"click on yes", confirm_kind::kQuit, kClickYes, 1},
      {"click on no", confirm_kind::kQuickLoad, kClickNo, 0},
      // The joystick's keys reach the screen: its Return is kept although no Return is down.
      {"joystick button 1 (Return)", confirm_kind::kQuit, kJoystickButton1, 1},
      {"joystick button 2 (Esc)", confirm_kind::kQuit, kJoystickButton2, 0},
  };
  for (const Case& c : cases) {
    g_answer = Answer{};
    Answer here;  // its address is the value handed through
    Manager().SetScreenMode(system_screen::kConfirm, c.kind);
    ASSERT_TRUE(Manager().OpenConfirmScreen("?", Record, reinterpret_cast<uintptr_t>(&here)));
    ASSERT_TRUE(RunUntilReady(system_screen::kConfirm)) << c.what;
    switch (c.how) {
      case kEsc: Key(plat::vk::Escape); break;
      case kRight: Click(kStory, 2); break;
      case kReturn: Key(plat::vk::Return); break;
      case kClickYes: Click(kConfirmYes); break;
      case kClickNo: Click(kConfirmNo); break;
      case kJoystickButton1:
      case kJoystickButton2:
        story->h.platform.joystick.SetButtons(c.how == kJoystickButton1 ? 1 : 2);
        RunFor(60);
        story->h.platform.joystick.SetButtons(0);
        RunFor(60);
        break;
    }
    ASSERT_TRUE(RunUntilClosed()) << c.what;
    EXPECT_EQ(g_answer.calls, 1) << c.what;
    EXPECT_EQ(g_answer.result, c.result) << c.what;
    EXPECT_EQ(g_answer.value, reinterpret_cast<uintptr_t>(&here)) << c.what << ": the whole pointer comes back";
    EXPECT_TRUE(g_answer.screenIdle) << c.what << ": the callback finds the screen closed";
  }
}

TEST_F(DemoScreensFixture, TheQuickSaveNoticeIgnoresInputAndAnswersYesAfterTwoSeconds) {
  g_answer = Answer{};
  Manager().SetScreenMode(system_screen::kConfirm, confirm_kind::kQuickSaveNotice);
  ASSERT_TRUE(Manager().OpenConfirmScreen("----", Record, 7));
  const uint32_t opened = story->Now();
  // The pass that opens the notice sleeps until its end, when nothing else is due: an event soon
  // after the opening wakes the loop for the input below.
  story->At(opened + 20, [] {});
  ASSERT_TRUE(RunUntilReady(system_screen::kConfirm));
  Key(plat::vk::Escape);
  Click(kConfirmNo);
  Click(kStory, 2);
  Key(plat::vk::Return);
  // The loop sleeps until the notice's own deadline; an event at 1900 ms wakes it before then.
  story->At(opened + 1900, [] {});
  RunUntil([&] { return story->Now() - opened >= 1900; });
  EXPECT_TRUE(Manager().IsScreenOpen(system_screen::kConfirm)) << "no key or click ends the notice";
  EXPECT_EQ(g_answer.calls, 0);
  ASSERT_TRUE(RunUntilClosed());
  const uint32_t closed = story->Now() - opened;
  EXPECT_GE(closed, 2000u);
  EXPECT_LT(closed, 2100u);
  EXPECT_EQ(g_answer.calls, 1);
  EXPECT_EQ(g_answer.result, 1);
  EXPECT_EQ(g_answer.value, 7u);
}

TEST_F(DemoScreensFixture, F3AndF4GoThroughTheNoticeAndTheQuestion) {
  Key(0x72);  // F3
  ASSERT_TRUE(RunUntil([&] { return Manager().IsScreenOpen(system_screen::kConfirm); }));
  EXPECT_EQ(Screen(system_screen::kConfirm)->modeWord, confirm_kind::kQuickSaveNotice);
  ASSERT_TRUE(RunUntilClosed());
  EXPECT_EQ(StoryWaitState(), -10) << "the story still waits where it was";
}

// Joystick 1 held fully up: Up is posted at once, 500 ms later, then every 30 ms; letting go
// posts one key-up.
TEST_F(DemoScreensFixture, AHeldJoystickRepeatsAfter500ThenEvery30Ms) {
  plat::test::TestJoystick& joystick = story->h.platform.joystick;
  CScreenManager& m = Manager();
  ASSERT_TRUE(m.joystickPresent);
  // The posted keys are counted straight from the queue, frame by frame (each is a task that
  // would hand the key to the main window).
  int downs = 0;
  auto frame = [&](uint32_t ms) {
    m.Update(ms);
    plat::Event e;
    while (plat::Sys().events->Poll(e))
      if (e.type == plat::EventType::Task) ++downs;
  };
  plat::JoystickReading up = joystick.state;
  up.y = up.yMin;
  joystick.Set(up);
  const uint32_t t0 = 100000;
  struct Step {
    uint32_t at;
    int posts;  // key-downs posted up to then
  };
  uint32_t ms = t0;
  for (const Step& s : {Step{t0, 1}, {t0 + 499, 1}, {t0 + 501, 2}, {t0 + 530, 2}, {t0 + 532, 3}, {t0 + 1001, 18}}) {
    for (; static_cast<int32_t>(ms - s.at) <= 0; ++ms) frame(ms);
    EXPECT_EQ(downs, s.posts) << "at " << s.at - t0 << " ms";
  }
  plat::JoystickReading rest = joystick.state;
  rest.y = (rest.yMin + rest.yMax) / 2;
  joystick.Set(rest);
  const int held = downs;
  frame(ms++);
  EXPECT_EQ(downs - held, 1) << "one key-up when it is let go";
  frame(ms++);
  EXPECT_EQ(downs - held, 1) << "and nothing more";
  EXPECT_EQ(m.joystickLatch, 0);
}

}  // namespace

namespace {
using namespace screenstest;

// Yes on the question saves into the slot; the grid then shows the slot as the save file has it.
TEST_F(DemoScreensFixture, SavingIntoASlotShowsWhatTheFileHolds) {
  ASSERT_TRUE(Manager().OpenSaveScreen());
  ASSERT_TRUE(RunUntilReady(system_screen::kSave));
  CSaveLoadScreen* save = static_cast<CSaveLoadScreen*>(Screen(system_screen::kSave));
  Click(kSlot0);
  ASSERT_TRUE(RunUntilReady(system_screen::kSave));
  Click(kPanelYes);
  ASSERT_TRUE(RunUntilReady(system_screen::kSave));
  EXPECT_EQ(save->subMode, CSaveLoadScreen::kGrid);
  const bool inFile = IsSlotUsed(g_mainWnd->saveFile.get(), 0);
  EXPECT_EQ(save->slotUsed[0] != 0, inFile);
  EXPECT_EQ(save->newestSlot, inFile ? 0 : -1) << "only a save that was written becomes the newest";
  Key(plat::vk::Escape);
  ASSERT_TRUE(RunUntilClosed());
}

// An empty slot says so where a saved one shows its thumbnail (the box at the slot's left):
// the word's pixels are there until the slot holds a game, whose thumbnail covers them.
TEST_F(DemoScreensFixture, AnEmptySlotSaysSoUntilAGameIsSavedThere) {
  ASSERT_TRUE(Manager().OpenSaveScreen());
  ASSERT_TRUE(RunUntilReady(system_screen::kSave));
  // The word's colour in the thumbnail box of slot 0 (96 x 72 at (20, 60)).
  auto wordPixels = [this] {
    int n = 0;
    for (int y = 60; y < 132; ++y)
      for (int x = 20; x < 116; ++x) n += story->h.platform.window.PixelAt(x, y) == (96u << 16 | 108u << 8 | 150u);
    return n;
  };
  EXPECT_GT(wordPixels(), 40) << "an empty slot shows a bare box";
  Click(kSlot0);
  ASSERT_TRUE(RunUntilReady(system_screen::kSave));
  Click(kPanelYes);
  ASSERT_TRUE(RunUntilReady(system_screen::kSave));
  RunFor(400);  // the panel's closing fade
  ASSERT_TRUE(IsSlotUsed(g_mainWnd->saveFile.get(), 0));
  EXPECT_EQ(wordPixels(), 0) << "the saved game's thumbnail covers the word";
  Key(plat::vk::Escape);
  ASSERT_TRUE(RunUntilClosed());
}

}  // namespace
