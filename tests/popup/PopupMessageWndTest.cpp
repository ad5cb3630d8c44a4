// The popup text window: its text buffer, wait icon strip, text area after a resize, and the
// text it logs into the popup history only while the history is switched on.
#include <gtest/gtest.h>

#include <memory>

#include "popup/PopupBackLogWnd.h"
#include "popup/PopupMessageWnd.h"
#include "popup/PopupSettings.h"
#include "resource/Surface.h"

namespace {

std::unique_ptr<CSurface> Solid(int w, int h) {
  auto s = std::make_unique<CSurface>();
  EXPECT_TRUE(s->Create32(w, h, 0));
  s->Fill(1, 2, 3);
  return s;
}

TEST(PopupMessageWndTest, TheTextBufferAndTheWaitIcon) {
  PopupSettings::Window settings;
  CPopupMessageWnd wnd(settings);
  EXPECT_EQ(wnd.GetKind(), 0);
  ASSERT_TRUE(wnd.AllocTextBuffer(10));
  EXPECT_EQ(wnd.textLines, 10);
  ASSERT_EQ(wnd.TextBuffer().size(), 2560u);
  for (uint8_t b : wnd.TextBuffer()) ASSERT_EQ(b, 0);
  EXPECT_EQ(settings.textLines, 10);
  EXPECT_FALSE(wnd.AllocTextBuffer(-1));
  EXPECT_EQ(wnd.textLines, 0);
  EXPECT_TRUE(wnd.TextBuffer().empty());

  ASSERT_TRUE(wnd.SetWaitStrip("WAIT", Solid(64, 16)));
  EXPECT_EQ(wnd.WaitIconFrames(), 4);
  EXPECT_EQ(settings.waitIcon, "WAIT");
  EXPECT_FALSE(wnd.SetWaitStrip("NOPE", nullptr));
  EXPECT_FALSE(wnd.SetWaitIcon("NOPE", nullptr));
  EXPECT_EQ(wnd.WaitIconFrames(), 4) << "a missing strip keeps the one in use";
  wnd.SetWaitIconPos(30, 40, 2);
  EXPECT_EQ(wnd.waitIconPos.x, 30);
  EXPECT_EQ(settings.waitIconFrame, 2);
  wnd.ClearWaitIcon();
  EXPECT_EQ(wnd.WaitIconFrames(), 0);
  EXPECT_TRUE(settings.waitIcon.empty());
}

TEST(PopupMessageWndTest, ATiledResizePutsTheCursorAtTheTextAreasTopLeft) {
  PopupSettings::Window settings;
  CPopupMessageWnd wnd(settings);
  auto frame = std::make_unique<CSurface>();
  ASSERT_TRUE(frame->Create32(48, 40, 0));
  ASSERT_TRUE(wnd.BuildFrame(1, "FRAME", std::move(frame)));
  wnd.cursor = plat::Point{99, 99};
  ASSERT_TRUE(wnd.Resize(200, 100));
  EXPECT_EQ(wnd.Width(), 192);
  EXPECT_EQ(wnd.textArea.left, wnd.margins.left);
  EXPECT_EQ(wnd.textArea.top, wnd.margins.top);
  EXPECT_EQ(wnd.cursor.x, wnd.textArea.left);
  EXPECT_EQ(wnd.cursor.y, wnd.textArea.top);
}

TEST(PopupMessageWndTest, TextReachesTheHistoryOnlyWhileItIsSwitchedOn) {
  PopupSettings::Window settings;
  CPopupBackLogWnd history;
  CPopupMessageWnd wnd(settings, &history);
  wnd.LogText("hi");
  EXPECT_TRUE(history.Line(0).text.empty());
  EXPECT_EQ(history.dirty, 0);
  wnd.historyOn = true;
  wnd.LogText("hi");
  EXPECT_EQ(history.Line(0).text, "\t16hi") << "logged at the window's font size";
  CPopupMessageWnd alone(settings);
  alone.historyOn = true;
  alone.LogText("x");  // no history: nothing happens
}

}  // namespace
