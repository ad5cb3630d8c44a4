// The main window's cursor manager: the arrow as its default, cursor files from the window's
// data archive, the wait cursor of a message window's click wait, and the shape a screen
// gives back.
#include <gtest/gtest.h>

#include "app/MainWnd.h"
#include "platform/test/TestPlatform.h"
#include "resource/CursorManager.h"
#include "screen/ScreenBase.h"
#include "screen/StoryFixture.h"
#include "support/AppHarness.h"
#include "tools/lib/CursorWriter.h"

namespace {

// An 8 x 4 still cursor of one opaque colour.
std::vector<uint8_t> Still() {
  tool::Image im;
  im.width = 8;
  im.height = 4;
  for (int i = 0; i < im.width * im.height; ++i) im.rgba.insert(im.rgba.end(), {255, 0, 0, 255});
  return tool::WriteCursor({{im, 8, 3, 2}});
}

TEST(CursorManagerWindowTest, TheWindowMakesTheArrowTheDefault) {
  AppHarness h;
  ASSERT_TRUE(h.Start());
  ASSERT_NE(g_mainWnd->cursorManager, nullptr);
  CCursorManager& m = *g_mainWnd->cursorManager;
  EXPECT_EQ(m.defaultSlot, 12);
  EXPECT_EQ(h.platform.cursors.shown, m.cursors[12]);
  EXPECT_EQ(h.platform.cursors.made[m.cursors[12] - 1].shape, plat::SystemCursor::Arrow);
  h.Exit();
}

TEST(CursorManagerWindowTest, CursorFilesComeFromTheDataArchive) {
  AppHarness h;
  const std::vector<uint8_t> file = Still();
  h.folder.Write("DATA/HAND.CUR", std::string(file.begin(), file.end()));
  ASSERT_TRUE(h.Start());
  CCursorManager& m = *g_mainWnd->cursorManager;
  EXPECT_TRUE(m.LoadCursorFile(31, "hand.cur"));
  ASSERT_NE(m.cursors[45], plat::kNoCursor);
  EXPECT_EQ(h.platform.cursors.made[m.cursors[45] - 1].pictures.images[0].width, 8);
  EXPECT_FALSE(m.LoadCursorFile(30, "NONE.CUR"));
  ASSERT_EQ(h.platform.messageBox.calls.size(), 1u);
  EXPECT_EQ(h.platform.messageBox.calls[0].text, "Fail to open NONE.CUR") << "the archive reports a missing file";
  h.Exit();
  EXPECT_EQ(h.platform.cursors.Live(), 0u) << "the window's cursors are released with it";
}

TEST(CursorManagerWindowTest, AMessageWindowsClickWaitShowsShapeZeroUntilItEnds) {
  screentest::Story s(std::string(screentest::kOpenWindow) + "PrintText 0, \"A\" wait \"B\" wait \"C\"\nHalt\n");
  ASSERT_TRUE(s.Start());
  CCursorManager& m = *g_mainWnd->cursorManager;
  const std::vector<uint8_t> file = Still();
  ASSERT_TRUE(m.LoadCursorBytes(0, file.data(), file.size()));
  s.RunFor(400);
  ASSERT_TRUE(g_mainWnd->stage->IsAnyMessageWindowWaiting());
  EXPECT_EQ(m.overrideSlot, 14) << "the wait itself sets the wait cursor";
  EXPECT_EQ(s.h.platform.cursors.shown, m.cursors[14]);

  // A move with the left button up sets the shape on screen again.
  const int sets = s.h.platform.cursors.setCount;
  plat::Event move;
  move.type = plat::EventType::MouseMove;
  move.pos = plat::Point{300, 200};
  s.h.platform.events.PushAt(s.Now() + 5, move);
  s.RunFor(50);
  EXPECT_GT(s.h.platform.cursors.setCount, sets);
  EXPECT_EQ(s.h.platform.cursors.shown, m.cursors[14]);

  // A click ends the wait and the override with it; so does a key.
  s.Click(s.Now() + 5);
  s.RunFor(60);
  EXPECT_EQ(m.overrideSlot, -1);
  EXPECT_EQ(s.h.platform.cursors.shown, m.cursors[12]) << "the arrow again";
  s.RunFor(400);
  ASSERT_TRUE(g_mainWnd->stage->IsAnyMessageWindowWaiting());
  EXPECT_EQ(m.overrideSlot, 14);
  // The main window's own update shows shape 0 while a window waits and ends it once none does.
  m.EndOverride();
  g_mainWnd->UpdateCursorShape();
  EXPECT_EQ(m.overrideSlot, 14);
  EXPECT_EQ(s.h.platform.cursors.shown, m.cursors[14]);
  s.Key(s.Now() + 5, plat::vk::Return);
  s.RunFor(300);
  ASSERT_FALSE(g_mainWnd->stage->IsAnyMessageWindowWaiting());
  EXPECT_EQ(m.overrideSlot, -1);
  EXPECT_EQ(s.h.platform.cursors.shown, m.cursors[12]);
  m.SetOverrideCursor(0);
  g_mainWnd->UpdateCursorShape();
  EXPECT_EQ(m.overrideSlot, -1);
  EXPECT_EQ(s.h.platform.cursors.shown, m.cursors[12]) << "the arrow again";
}

TEST(CursorManagerWindowTest, AScreenGivesBackTheDefaultShapeItFound) {
  AppHarness h;
  ASSERT_TRUE(h.Start());
  CCursorManager& m = *g_mainWnd->cursorManager;
  const std::vector<uint8_t> file = Still();
  ASSERT_TRUE(m.LoadCursorBytes(3, file.data(), file.size()));
  CScreenBase screen;
  AppHarness::AttachHosts(screen);
  ASSERT_TRUE(screen.Load());
  EXPECT_EQ(screen.savedCursor, -2) << "the arrow, by its id";
  screen.SetCursorShape(3);  // what an opening screen shows
  EXPECT_EQ(m.defaultSlot, 17);
  EXPECT_EQ(h.platform.cursors.shown, m.cursors[17]);
  screen.SetCursorShape(screen.savedCursor);  // what its closing gives back
  EXPECT_EQ(m.defaultSlot, 12);
  EXPECT_EQ(h.platform.cursors.shown, m.cursors[12]);
  screen.AttachHosts(nullptr);  // the window and its hosts go with the exit
  h.Exit();
}

}  // namespace
