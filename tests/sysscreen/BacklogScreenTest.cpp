// The message-history screen on the test back end: the thumb arithmetic, paging through the
// history with scripted keys, wheel, mouse and joystick, the close-at-newest rules, voice replay
// of a page and the game's looping effects held silent while the screen is open.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "screen/MessageWindow.h"
#include "screen/StoryFixture.h"
#include "stage/Stage.h"
#include "sysscreen/BacklogScreen.h"
#include "sysscreen/ScreenManager.h"

namespace {
using screentest::Story;

// Drives the history screen through the whole program: a BacklogStory writes the files the screen
// draws and plays, starts a halted story and logs messages straight into window 0. Tests queue
// input a few milliseconds ahead of the story's clock, pump frames past that time and then read
// the screen's fields. The order matters: the window exists only after Start, and messages are
// logged before the screen is opened on them. The points below lie in the areas that the
// constructor paints into the mask.
constexpr plat::Point kScrollUpAt{616, 12};
constexpr plat::Point kScrollDownAt{616, 468};
constexpr int kScrollbarX = 616;
// The centre of a row's 64x72 button at (40, 20 + 92 * row): row 2 gives (72, 240).
plat::Point VoiceButtonAt(int row) { return plat::Point{72, 56 + 92 * row}; }

// A story halted with message window 0 open and the history screen's files drawn in code.
class BacklogStory : public Story {
 public:
  BacklogStory() : Story(std::string(screentest::kOpenWindow) + "Halt\n") {
    std::vector<tool::Cell> back(2, tool::Cell{0, 0, 0, 0, 16, 16});
    // Cell 1 is the full 640x480 background; cell 0 stays a small filler.
    back[1] = tool::Cell{0, 0, 0, 0, 640, 480};
    screentest::WritePicture(h, "blog_b.qgp", screentest::Solid(640, 480, 10, 30, 60), back);
    // All 34 cells start as the voice button's 64x72 rectangle; the loops below then overwrite 1
    // to 9 with the thumb, the scroll-up and the scroll-down button, three cells for each. Their
    // source columns end at 100 + 32 * 9 + 32 = 420, inside the 640 wide picture.
    std::vector<tool::Cell> parts(34, tool::Cell{40, 20, 0, 30, 64, 72});
    for (int c = 1; c <= 3; ++c) parts[c] = tool::Cell{608, 26, static_cast<int16_t>(16 * c), 0, 16, 20};
    for (int c = 4; c <= 6; ++c) parts[c] = tool::Cell{600, 0, static_cast<int16_t>(100 + 32 * c), 0, 32, 24};
    for (int c = 7; c <= 9; ++c) parts[c] = tool::Cell{600, 456, static_cast<int16_t>(100 + 32 * c), 0, 32, 24};
    screentest::WritePicture(h, "blog_p.qgp", screentest::Solid(640, 110, 200, 200, 40), parts);
    // The mask names the item under a pixel by its first colour component. The background is 255,
    // and the areas painted below carry the row number or the scroll item's constant, so they have
    // to match the cells' places above.
    tool::Image mask = screentest::Solid(640, 480, 255, 255, 255);
    for (int row = 0; row < CBacklogScreen::kRows; ++row)
      screentest::FillRect(mask, 40, 20 + 92 * row, 64, 72, static_cast<uint8_t>(row), 0, 0);
    screentest::FillRect(mask, 600, 0, 32, 24, CBacklogScreen::kScrollUp, 0, 0);
    // Fills the gap between the buttons, y 26 to 453; x 616 is the middle of all three areas.
    screentest::FillRect(mask, 600, 26, 32, 428, CBacklogScreen::kScrollbar, 0, 0);
    screentest::FillRect(mask, 600, 456, 32, 24, CBacklogScreen::kScrollDown, 0, 0);
    screentest::WriteMask(h, "bl_s.QGD", mask);
    for (const char* s : {"TITLE01", "TITLE02", "TITLE03"}) screentest::WriteSound(h, s);
    screentest::WriteSound(h, "LOOP");
    for (int i = 0; i < 3; ++i) screentest::WriteSound(h, "V" + std::to_string(i), true);
  }
  CBacklogScreen* Screen() const {
    return static_cast<CBacklogScreen*>(g_mainWnd->screenManager->GetScreen(system_screen::kBacklog));
  }
  CSoundManager& Sound() const { return *g_mainWnd->soundSystem->manager; }
  bool Open() const { return g_mainWnd->IsSystemScreenOpen(system_screen::kBacklog); }
  // Logs `pages` finished messages (and the one still open); page n's voice is `voice(n)`.
  void LogPages(int pages, const std::function<std::string(int)>& voice = [](int) { return ""; }) {
    // Runs one past `pages` because the last message stays open and is no history page yet: 12
    // logs "page 0" to "page 12" and the screen counts 12, while 0 logs one open message and
    // leaves the history empty.
    for (int n = 0; n <= pages; ++n) {
      Window()->MarkStart();
      const std::string text = "page " + std::to_string(n) + "\n", name = voice(n);
      // An empty name is passed as null, which marks a message without a voice.
      Window()->AppendText(text.c_str(), 16, 0, -1, static_cast<uint8_t>(n), name.empty() ? nullptr : name.c_str());
    }
  }
  // Starts the program with `pages` history pages and opens the screen; true once it runs.
  bool StartAndOpen(int pages, const std::function<std::string(int)>& voice = [](int) { return ""; }) {
    if (!Start()) return false;
    // Gives the story time to open window 0, which LogPages writes to.
    RunFor(20);
    LogPages(pages, voice);
    if (!g_mainWnd->OpenBacklogScreen()) return false;
    return RunUntilRunning();
  }
  bool RunUntilRunning() {
    // Open() is asked before Screen() is dereferenced, here and in the result; the pass limit
    // turns a screen that never gets ready into a failure instead of a hang.
    for (int i = 0; i < 2000 && !(Open() && Screen()->state == screen_state::kRunning); ++i) h.app->PumpOnce();
    return Open() && Screen()->state == screen_state::kRunning;
  }
  bool RunUntilClosed(uint32_t ms = 2000) {
    const uint32_t end = Now() + ms;
    // The signed difference keeps the deadline right when the 32-bit clock wraps: from 0xFFFFFF00,
    // 2000 ms end at 0x6D0, and the difference still starts at -2000.
    while (Open() && static_cast<int32_t>(Now() - end) < 0)
      if (!h.app->PumpOnce()) break;
    return !Open();
  }
  void Button(uint32_t at, plat::EventType type, plat::Point p) {
    plat::Event e;
    e.type = type;
    e.button = 1;
    e.pos = p;
    // The window's cursor is set at the same time as the event, so code that reads the cursor and
    // code that reads the event's position see the same point.
    At(at, [this, p] { h.platform.window.cursor = p; });
    h.platform.events.PushAt(at, e);
  }
  void MoveTo(uint32_t at, plat::Point p) { Button(at, plat::EventType::MouseMove, p); }
};

TEST(BacklogScreenTest, TheScrollbarMapsThePointerOntoThePages) {
  // The expected tops fit (y - 50) * (count - 1) / 336, rounded down, with y held to 50..386. For
  // 10 pages, y 218 gives 168 * 9 / 336 = 4.5, so 4; y 385 gives 8.97, so 8, and 386 is the first
  // to reach 9. A single page always gives 0.
  const struct {
    int32_t count, y, top;
  } cases[] = {{10, 0, 0}, {10, 50, 0}, {10, 218, 4}, {10, 385, 8}, {10, 386, 9}, {10, 470, 9}, {1, 300, 0}, {2, 385, 0},
               {2, 386, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(CBacklogScreen::TopFromPointer(c.count, c.y), c.top) << c.count << " pages, y " << c.y;
  // The thumb travels from 26 to 362, the same 336 pixels, and the last page puts it at the bottom
  // whether there are 10 pages or 2.
  EXPECT_EQ(CBacklogScreen::ThumbY(0, 10), 26);
  EXPECT_EQ(CBacklogScreen::ThumbY(9, 10), 362);
  EXPECT_EQ(CBacklogScreen::ThumbY(1, 2), 362);
}

TEST(BacklogScreenTest, KeysWheelAndMousePageThroughTheHistory) {
  BacklogStory s;
  ASSERT_TRUE(s.StartAndOpen(12));
  ASSERT_EQ(s.Screen()->count, 12);
  EXPECT_EQ(s.Screen()->top, 11) << "it opens at the newest page";
  // The steps share one open screen, so each expected top follows from the one before and
  // reordering them changes the results. Page keys move by 5 and stop at the ends: 4 goes to 0,
  // and 10 goes to 11 without closing, because the screen was not yet on the newest page.
  const struct {
    const char* what;
    std::function<void(BacklogStory&, uint32_t)> input;
    int32_t top;
  } steps[] = {
      {"Up", [](BacklogStory& st, uint32_t t) { st.Key(t, plat::vk::Up); }, 10},
      {"wheel up", [](BacklogStory& st, uint32_t t) { st.Wheel(t, 120); }, 9},
      {"Page Up", [](BacklogStory& st, uint32_t t) { st.Key(t, plat::vk::Prior); }, 4},
      {"Page Up past the oldest", [](BacklogStory& st, uint32_t t) { st.Key(t, plat::vk::Prior); }, 0},
      {"Up at the oldest", [](BacklogStory& st, uint32_t t) { st.Key(t, plat::vk::Up); }, 0},
      {"wheel up at the oldest", [](BacklogStory& st, uint32_t t) { st.Wheel(t, 120); }, 0},
      {"End", [](BacklogStory& st, uint32_t t) { st.Key(t, plat::vk::End); }, 11},
      {"Home", [](BacklogStory& st, uint32_t t) { st.Key(t, plat::vk::Home); }, 0},
      {"Page Down", [](BacklogStory& st, uint32_t t) { st.Key(t, plat::vk::Next); }, 5},
      {"Down", [](BacklogStory& st, uint32_t t) { st.Key(t, plat::vk::Down); }, 6},
      {"wheel down", [](BacklogStory& st, uint32_t t) { st.Wheel(t, -120); }, 7},
      {"scroll-down button", [](BacklogStory& st, uint32_t t) { st.Click(t, kScrollDownAt.x, kScrollDownAt.y); }, 8},
      {"scroll-up button", [](BacklogStory& st, uint32_t t) { st.Click(t, kScrollUpAt.x, kScrollUpAt.y); }, 7},
      {"scrollbar at the bottom", [](BacklogStory& st, uint32_t t) { st.Click(t, kScrollbarX, 440); }, 11},
      {"scrollbar at the top", [](BacklogStory& st, uint32_t t) { st.Click(t, kScrollbarX, 30); }, 0},
      {"joystick up at the oldest",
       [](BacklogStory& st, uint32_t t) {
         // The stick is pushed to the -100 end of its range and centred 60 ms later, within the
         // step's 150 ms, so the next step starts with it at rest.
         st.At(t, [&st] { st.h.platform.joystick.Set(plat::JoystickReading{0, 0, -100, -100, 100, -100, 100}); });
         st.At(t + 60, [&st] { st.h.platform.joystick.Set(plat::JoystickReading{0, 0, 0, -100, 100, -100, 100}); });
       },
       0},
      {"Page Down", [](BacklogStory& st, uint32_t t) { st.Key(t, plat::vk::Next); }, 5},
      {"Page Down", [](BacklogStory& st, uint32_t t) { st.Key(t, plat::vk::Next); }, 10},
      {"Page Down to the newest", [](BacklogStory& st, uint32_t t) { st.Key(t, plat::vk::Next); }, 11},
  };
  for (const auto& step : steps) {
    step.input(s, s.Now() + 5);
    s.RunFor(150);
    // Stops the test before Screen() is used if a step closed the screen by mistake.
    ASSERT_TRUE(s.Open()) << step.what;
    EXPECT_EQ(s.Screen()->top, step.top) << step.what;
  }
  // The table leaves the screen on page 11, the newest, where one more step down means close.
  s.Key(s.Now() + 5, plat::vk::Down);
  EXPECT_TRUE(s.RunUntilClosed()) << "Down on the newest page closes the screen";
}

TEST(BacklogScreenTest, EveryWayOutClosesTheScreen) {
  const struct {
    const char* how;
    std::function<void(BacklogStory&, uint32_t)> input;
  } cases[] = {
      {"wheel down on the newest page", [](BacklogStory& s, uint32_t t) { s.Wheel(t, -120); }},
      {"Page Down on the newest page", [](BacklogStory& s, uint32_t t) { s.Key(t, plat::vk::Next); }},
      {"Esc", [](BacklogStory& s, uint32_t t) { s.Key(t, plat::vk::Escape); }},
      {"right button", [](BacklogStory& s, uint32_t t) { s.Click(t, 300, 200, 2); }},
      {"joystick button 2",
       [](BacklogStory& s, uint32_t t) {
         s.At(t, [&s] { s.h.platform.joystick.SetButtons(2); });
         s.At(t + 60, [&s] { s.h.platform.joystick.SetButtons(0); });
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // A fresh program for each way out, so no input or state carries over from the case before.
    BacklogStory s;
    ASSERT_TRUE(s.Start());
    s.RunFor(20);
    s.LogPages(3);
    // Read before the screen opens, since opening sets it to 0; this is why the case does not use
    // StartAndOpen.
    const uint8_t input = g_mainWnd->inputEnabled;
    ASSERT_TRUE(g_mainWnd->OpenBacklogScreen());
    ASSERT_TRUE(s.RunUntilRunning());
    EXPECT_EQ(g_mainWnd->inputEnabled, 0) << "the game takes no input under the screen";
    c.input(s, s.Now() + 5);
    EXPECT_TRUE(s.RunUntilClosed());
    EXPECT_EQ(g_mainWnd->inputEnabled, input) << "the game's input comes back";
  }
}

TEST(BacklogScreenTest, WithOnePageTheScrollItemsMoveNothing) {
  BacklogStory s;
  ASSERT_TRUE(s.StartAndOpen(1));
  ASSERT_EQ(s.Screen()->count, 1);
  EXPECT_EQ(s.Screen()->top, 0);
  // The one page is also the newest, yet clicking the scroll-down button leaves the screen open,
  // unlike the wheel step below.
  for (plat::Point p : {kScrollUpAt, kScrollDownAt, plat::Point{kScrollbarX, 440}}) {
    s.Click(s.Now() + 5, p.x, p.y);
    s.RunFor(100);
    ASSERT_TRUE(s.Open());
    EXPECT_EQ(s.Screen()->top, 0);
  }
  s.Wheel(s.Now() + 5, -120);
  EXPECT_TRUE(s.RunUntilClosed()) << "the only page is the newest";
}

TEST(BacklogScreenTest, DraggingTheThumbFollowsTheMouseUntilTheRelease) {
  BacklogStory s;
  ASSERT_TRUE(s.StartAndOpen(10));
  // y 100 on 10 pages gives 50 * 9 / 336 = 1.3, so page 1: the press itself already moves the
  // thumb.
  s.Button(s.Now() + 5, plat::EventType::ButtonDown, plat::Point{kScrollbarX, 100});
  s.RunFor(20);
  EXPECT_EQ(s.Screen()->top, 1);
  EXPECT_EQ(s.Screen()->dragging, 1);
  s.MoveTo(s.Now() + 5, plat::Point{300, 218});  // off the scrollbar: the drag goes on
  s.RunFor(20);
  EXPECT_EQ(s.Screen()->top, 4);
  // Below the 480 pixel high window; the position is held to the end of the track, which is page
  // 9.
  s.MoveTo(s.Now() + 5, plat::Point{300, 600});
  s.RunFor(20);
  EXPECT_EQ(s.Screen()->top, 9);
  s.Button(s.Now() + 5, plat::EventType::ButtonUp, plat::Point{300, 600});
  s.RunFor(20);
  // y 50 would give page 0 if the drag were still on, so staying at 9 proves the release.
  s.MoveTo(s.Now() + 5, plat::Point{300, 50});
  s.RunFor(20);
  EXPECT_EQ(s.Screen()->top, 9) << "the release ended the drag";
  EXPECT_EQ(s.Screen()->dragging, 0);
}

TEST(BacklogScreenTest, APageWithAVoiceReplaysItAndOnlySuchPagesHaveAButton) {
  // Pages 0 and 2 carry voices; page 1 none.
  const auto voice = [](int n) { return n == 1 ? std::string() : "V" + std::to_string(n); };
  BacklogStory s;
  // Message 3 is the open one, so the history holds pages 0 to 2.
  ASSERT_TRUE(s.StartAndOpen(3, voice));
  // The screen opens at page 2; from Home, row n shows page n, as the expected items assume.
  s.Key(s.Now() + 5, plat::vk::Home);
  s.RunFor(60);
  ASSERT_EQ(s.Screen()->top, 0);
  // A row with a voice answers its own number. Row 1 has a page without a voice, and rows 3 and 4
  // have no page.
  const int32_t expected[] = {0, kNoItem, 2, kNoItem, kNoItem};
  for (int row = 0; row < CBacklogScreen::kRows; ++row)
    EXPECT_EQ(s.Screen()->FilterItem(row), expected[row]) << "row " << row;
  // Channel 40 is where the replay is heard; silence now shows that the later sound comes from the
  // click.
  EXPECT_FALSE(s.Sound().IsChannelPlaying(40));
  s.Click(s.Now() + 5, VoiceButtonAt(2).x, VoiceButtonAt(2).y);
  s.RunFor(60);
  EXPECT_TRUE(s.Sound().IsChannelPlaying(40)) << "the voice of page 2 replays";
  s.Key(s.Now() + 5, plat::vk::Escape);
  ASSERT_TRUE(s.RunUntilClosed());
  EXPECT_FALSE(s.Sound().IsChannelPlaying(40)) << "closing stops the replayed voice";

  // Pages 0 and 2 still carry their voice names, so it is this flag that takes the buttons away on
  // reopening.
  s.h.app->voiceAvailable = 0;
  ASSERT_TRUE(g_mainWnd->OpenBacklogScreen());
  ASSERT_TRUE(s.RunUntilRunning());
  for (int row = 0; row < CBacklogScreen::kRows; ++row)
    EXPECT_EQ(s.Screen()->FilterItem(row), kNoItem) << "no voice archive, row " << row;
}

TEST(BacklogScreenTest, ALoopingEffectFallsSilentWhileTheHistoryIsOpen) {
  BacklogStory s;
  ASSERT_TRUE(s.Start());
  s.RunFor(20);
  s.LogPages(2);
  // One second of 16-bit mono at 22050 samples a second: 22050 samples are 44100 bytes, hence the
  // size times 2 below.
  const std::vector<int16_t> tone(22050, 1000);
  plat::WaveFormat format{1, 1, 22050, 44100, 2, 16, 0};
  CSoundManager& m = s.Sound();
  ASSERT_TRUE(m.CreateChannelBuffers(3, format, reinterpret_cast<const uint8_t*>(tone.data()),
                                     static_cast<uint32_t>(tone.size() * 2)));
  // The effect loops, so its silence under the screen cannot be the sound running out.
  m.PlayChannel(3, true, false);
  ASSERT_TRUE(m.IsChannelPlaying(3));
  ASSERT_TRUE(g_mainWnd->OpenBacklogScreen());
  ASSERT_TRUE(s.RunUntilRunning());
  EXPECT_FALSE(m.IsChannelPlaying(3));
  s.Key(s.Now() + 5, plat::vk::Escape);
  ASSERT_TRUE(s.RunUntilClosed());
  EXPECT_TRUE(m.IsChannelPlaying(3)) << "the loop plays again once the screen has closed";
}

TEST(BacklogScreenTest, TheGameOpensTheHistoryByWheelPageUpAndHomeWhenAllowedAndThereIsHistory) {
  const struct {
    const char* how;
    std::function<void(BacklogStory&, uint32_t)> input;
  } cases[] = {
      {"wheel up", [](BacklogStory& s, uint32_t t) { s.Wheel(t, 120); }},
      {"Page Up", [](BacklogStory& s, uint32_t t) { s.Key(t, plat::vk::Prior); }},
      {"Home", [](BacklogStory& s, uint32_t t) { s.Key(t, plat::vk::Home); }},
  };
  for (const auto& c : cases) {
    const struct {
      const char* what;
      int pages;
      uint8_t allowed;
      bool opens;
    } states[] = {{"with history", 2, 1, true}, {"without history", 0, 1, false}, {"not allowed", 2, 0, false}};
    for (const auto& st : states) {
      SCOPED_TRACE(std::string(c.how) + " " + st.what);
      BacklogStory s;
      ASSERT_TRUE(s.Start());
      s.RunFor(20);
      s.LogPages(st.pages);
      g_mainWnd->backlogAllowed = st.allowed;
      c.input(s, s.Now() + 5);
      // A fixed time rather than RunUntilRunning, because two of the three states expect the
      // screen to stay closed.
      s.RunFor(100);
      EXPECT_EQ(s.Open(), st.opens);
    }
  }
}

}  // namespace
