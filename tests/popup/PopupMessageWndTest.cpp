// The popup text window: its text buffer, wait icon strip, text area after a resize, the text
// it logs into the popup history only while the application's history setting is on (padded
// lines, line breaks), the wait icon drawn into the canvas, new pages, and the clicks a shown
// window waits for.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "popup/PopupBackLogWnd.h"
#include "popup/PopupMessageWnd.h"
#include "popup/PopupSettings.h"
#include "resource/Surface.h"

namespace {

// Runs the popup text window by setting its public state, calling its handlers directly and
// reading back canvas pixels, history lines and recorded hook calls. Solid makes one-colour
// surfaces with blue 3, and the wait strips use other blues, so one byte tells whether a pixel
// shows the frame or the icon. ShownWindow bundles a window with its settings, history and repaint
// record. Text is logged only while an application object exists with historyOn set, so the tests
// that expect logged text create an AppWithLanguage first.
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
  // Ten lines of 256 bytes each.
  ASSERT_EQ(wnd.TextBuffer().size(), 2560u);
  for (uint8_t b : wnd.TextBuffer()) ASSERT_EQ(b, 0);
  // The window writes such changes through to the settings it was constructed with, as it does
  // below for the icon's name and frame.
  EXPECT_EQ(settings.textLines, 10);
  // A failed allocation also gives up the buffer held so far, unlike a failed SetWaitStrip, which
  // changes nothing.
  EXPECT_FALSE(wnd.AllocTextBuffer(-1));
  EXPECT_EQ(wnd.textLines, 0);
  EXPECT_TRUE(wnd.TextBuffer().empty());

  ASSERT_TRUE(wnd.SetWaitStrip("WAIT", Solid(64, 16)));
  // A strip 64 wide holds 64 / 16 = 4 frames.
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
  // A position away from the corner, so the checks below prove that Resize moved the cursor.
  wnd.cursor = plat::Point{99, 99};
  ASSERT_TRUE(wnd.Resize(200, 100));
  // The asked width of 200 comes down to 192, the next lower multiple of 16.
  EXPECT_EQ(wnd.Width(), 192);
  EXPECT_EQ(wnd.textArea.left, wnd.margins.left);
  EXPECT_EQ(wnd.textArea.top, wnd.margins.top);
  EXPECT_EQ(wnd.cursor.x, wnd.textArea.left);
  EXPECT_EQ(wnd.cursor.y, wnd.textArea.top);
}

// The application object with the text measures of one language, put back afterwards.
struct AppWithLanguage {
  explicit AppWithLanguage(uint32_t language, uint32_t fixedPitch = 0) {
    languageIndex = language;
    fixedPitchText = fixedPitch;
  }
  ~AppWithLanguage() {
    // The destructor's body runs before app is destroyed, so the application goes away with the
    // old globals back in place.
    languageIndex = savedLanguage;
    fixedPitchText = savedPitch;
  }
  uint32_t savedLanguage = languageIndex, savedPitch = fixedPitchText;
  CGameApp app;  // constructed after the saved values, before the language is set
};

TEST(PopupMessageWndTest, TextReachesTheHistoryOnlyWhileTheSettingIsOn) {
  PopupSettings::Window settings;
  CPopupBackLogWnd history;
  CPopupMessageWnd wnd(settings, &history);
  wnd.LogText("hi");
  EXPECT_TRUE(history.Line(0).text.empty()) << "no application: no setting";
  {
    AppWithLanguage app(0);
    app.app.historyOn = 0;
    wnd.LogText("hi");
    EXPECT_TRUE(history.Line(0).text.empty());
    // With the setting off the history is not touched at all, not even its dirty flag.
    EXPECT_EQ(history.dirty, 0);
    app.app.historyOn = 1;
    wnd.LogText("hi");
    EXPECT_EQ(history.Line(0).text, "\t16hi") << "logged at the window's font size";
    wnd.LogLineBreak();
    wnd.LogText("yo");
    EXPECT_EQ(history.currentLine, 1) << "a line break begins the next line";
    EXPECT_EQ(history.Line(1).text, "\t16yo");
    CPopupMessageWnd alone(settings);
    alone.LogText("x");  // no history: nothing happens
  }
}

TEST(PopupMessageWndTest, APendingPadFillsTheTextAreasWidthWithSpaces) {
  // Spaces of advance a fill width w with ceil(w / a) of them: language 0 at size 16 gives
  // 16 / 2 + 1 = 9, language 1 with fixed pitch 16 / 2 = 8, language 1 without a font 0 + 1;
  // another language measures nothing and pads nothing.
  const struct {
    uint32_t language, fixedPitch;
    // 11 spaces of advance 9 cover 99, so a width of 100 needs a twelfth, while 99 is met exactly
    // by 11.
    int width;
    size_t spaces;
  } cases[] = {
      {0, 0, 100, 12}, {0, 0, 99, 11}, {1, 1, 100, 13}, {1, 1, 96, 12}, {1, 0, 30, 30}, {5, 0, 100, 0}, {0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // historyOn is left as CGameApp sets it; the expected texts need it to start switched on.
    AppWithLanguage app(c.language, c.fixedPitch);
    PopupSettings::Window settings;
    CPopupBackLogWnd history;
    CPopupMessageWnd wnd(settings, &history);
    // The right edge is set from the left one, so the area's width is c.width whatever its
    // position.
    wnd.textArea = plat::Rect{16, 10, 16 + c.width, 50};
    // A request for one pad: the next LogText puts the spaces before its own text and clears the
    // flag.
    wnd.padPending = 1;
    wnd.LogText("ab");
    EXPECT_EQ(history.Line(0).text, "\t16" + std::string(c.spaces, ' ') + "ab")
        << "language " << c.language << " width " << c.width;
    EXPECT_EQ(wnd.padPending, 0);
    wnd.LogText("c");
    EXPECT_EQ(history.Line(0).text, "\t16" + std::string(c.spaces, ' ') + "abc") << "the pad comes once";
  }
}

// A shown 64 x 40 window with the tiled frame of one colour (blue 3) and a wait strip of three
// 16 x 16 frames, blue 10, 11 and 12; repaints are recorded.
struct ShownWindow {
  ShownWindow() {
    // Sized before the frame is built; the icon cases below count on a canvas of 64 x 40.
    EXPECT_TRUE(wnd.Resize(64, 40));
    EXPECT_TRUE(wnd.BuildFrame(1, "FRAME", Solid(48, 40)));
    auto strip = std::make_unique<CSurface>();
    EXPECT_TRUE(strip->Create32(48, 16, 0));
    // Columns 0 to 15 get blue 10, 16 to 31 get 11 and 32 to 47 get 12, so the blue read from the
    // canvas names the frame that was drawn.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 48; ++x) strip->ColourRow(y)[x * 4] = static_cast<uint8_t>(10 + x / 16);
    EXPECT_TRUE(wnd.SetWaitStrip("WAIT", std::move(strip)));
    wnd.textArea = plat::Rect{16, 10, 48, 30};
    wnd.shown = 1;
    // Set last, so repaints records just what happens after the setup. The callback keeps this, so
    // a ShownWindow must stay where it was built and not be copied or moved.
    wnd.windowHooks.repaint = [this](const plat::Rect& r) { repaints.push_back(r); };
  }
  // A pixel takes four bytes with blue first, hence x * 4.
  uint8_t CanvasBlue(int x, int y) const { return wnd.Canvas()->ColourRow(y)[x * 4]; }

  PopupSettings::Window settings;
  CPopupBackLogWnd history;
  // Uses settings and history, which therefore have to be declared before it.
  CPopupMessageWnd wnd{settings, &history};
  std::vector<plat::Rect> repaints;
};

TEST(PopupMessageWndTest, TheWaitIconIsDrawnInsideTheWindow) {
  const struct {
    plat::Point pos;
    uint16_t frame;
    // Where the 16 x 16 icon really lands: x is held to 0 to 64 - 16 = 48 and y to 0 to 40 - 16 =
    // 24, so (100, 100) becomes (48, 24) and (-5, -9) becomes (0, 0).
    plat::Point at;
  } cases[] = {
      {{10, 12}, 0, {10, 12}}, {{-5, -9}, 1, {0, 0}}, {{100, 100}, 2, {48, 24}}, {{48, 24}, 2, {48, 24}},
  };
  for (const auto& c : cases) {
    ShownWindow s;
    s.wnd.SetWaitIconPos(c.pos.x, c.pos.y, c.frame);
    s.wnd.DrawWaitIcon();
    const uint8_t blue = static_cast<uint8_t>(10 + c.frame);
    const std::string where = std::to_string(c.pos.x) + ", " + std::to_string(c.pos.y);
    EXPECT_EQ(s.CanvasBlue(c.at.x, c.at.y), blue) << where;
    // The opposite corner, so the whole icon has to be on the canvas and not just its first pixel.
    EXPECT_EQ(s.CanvasBlue(c.at.x + 15, c.at.y + 15), blue) << where;
    // The pixel beside the icon must still be the frame's; at the left edge there is none to read.
    if (c.at.x > 0) {
      EXPECT_EQ(s.CanvasBlue(c.at.x - 1, c.at.y), 3) << where;
    }
    if (c.at.y + 16 < 40) {
      EXPECT_EQ(s.CanvasBlue(c.at.x, c.at.y + 16), 3) << where;
    }
    ASSERT_EQ(s.repaints.size(), 1u) << where;
    EXPECT_EQ(s.repaints[0].left, c.at.x);
    EXPECT_EQ(s.repaints[0].bottom, c.at.y + 16);
  }
  // A hidden window draws nothing; a picture frame smaller than the icon takes what fits.
  ShownWindow s;
  // The icon would go to (0, 0) here, the position it starts with, so that is the pixel to look
  // at.
  s.wnd.shown = 0;
  s.wnd.DrawWaitIcon();
  EXPECT_EQ(s.CanvasBlue(0, 0), 3);
  PopupSettings::Window settings;
  CPopupMessageWnd small(settings);
  ASSERT_TRUE(small.BuildFrame(0, "TINY", Solid(8, 6)));
  auto strip = Solid(16, 16);
  strip->Fill(0, 0, 50);
  ASSERT_TRUE(small.SetWaitStrip("WAIT", std::move(strip)));
  // The icon is larger than the 8 x 6 canvas in both directions, so no position can hold it. It is
  // put at (0, 0) instead of (4, 4) and cut off at the last pixel, (7, 5).
  small.SetWaitIconPos(4, 4, 0);
  small.shown = 1;
  small.DrawWaitIcon();
  EXPECT_EQ(small.Canvas()->ColourRow(0)[0], 50) << "at 0, 0";
  EXPECT_EQ(small.Canvas()->ColourRow(5)[7 * 4], 50);
}

TEST(PopupMessageWndTest, ANewPageRestoresTheCanvasAndMarksTheHistory) {
  for (const bool logging : {true, false}) {
    AppWithLanguage app(0);
    app.app.historyOn = logging ? 1 : 0;
    ShownWindow s;
    s.wnd.SetWaitIconPos(20, 12, 0);
    s.wnd.DrawWaitIcon();
    // Makes sure the icon is on the canvas, or the check for the restored frame would prove
    // nothing.
    ASSERT_EQ(s.CanvasBlue(20, 12), 10);
    s.wnd.LogText("page one");
    // Moved off the text area's corner, so that NewPage has something to put back.
    s.wnd.cursor = plat::Point{40, 26};
    // Drops the repaint made by the icon; the count below is for NewPage alone.
    s.repaints.clear();
    s.wnd.NewPage();
    EXPECT_EQ(s.wnd.cursor.x, 16);
    EXPECT_EQ(s.wnd.cursor.y, 10);
    EXPECT_EQ(s.CanvasBlue(20, 12), 3) << "the canvas is the frame again";
    ASSERT_EQ(s.repaints.size(), 1u);
    EXPECT_EQ(s.repaints[0].left, 16) << "the text area is repainted";
    EXPECT_EQ(s.repaints[0].bottom, 30);
    EXPECT_EQ(s.history.currentLine, logging ? 1 : 0) << "logging " << logging;
    EXPECT_EQ(s.history.Line(1).pageStart, logging ? 1 : 0) << "logging " << logging;
  }
}

TEST(PopupMessageWndTest, ClicksEndTheWaitAndGoOnToTheMainWindow) {
  // Presses at (30, 20), inside the window and off its border; the window stands at (600, 300),
  // so (50, 20) lies outside it but inside the 640 x 480 game area, (50, 200) outside both.
  const struct {
    const char* what;
    uint8_t mode, clickState;
    bool voiceBusy;
    plat::Point up;
    // With the area's bottom at 30, 12 + 16 + 2 = 30 leaves no room for another line and brings a
    // new page, while 10 + 16 + 2 = 28 still fits.
    int cursorY;
    // State 1 clears pageFull, and voiceEnabled as well if a voice is busy; the other rows leave
    // both at 1.
    uint8_t clickStateAfter, pageFull, voiceEnabled;
    // How often clickThrough and clickHook are called, and whether a new page begins.
    int interrupts, hooks, newPages;
  } cases[] = {
      {"state 0: the click hook only", 1, 0, false, {30, 20}, 10, 0, 1, 1, 0, 1, 0},
      {"state 1, voice idle: the wait ends", 1, 1, false, {30, 20}, 10, 1, 0, 1, 0, 0, 0},
      {"state 1, voice busy: the voice goes off", 1, 1, true, {30, 20}, 10, 1, 0, 0, 0, 0, 0},
      {"state 2, line left", 1, 2, false, {30, 20}, 10, 1, 1, 1, 1, 0, 0},
      {"state 2, last line: a new page", 1, 2, false, {30, 20}, 12, 1, 1, 1, 1, 0, 1},
      {"state 2, released in the game area", 1, 2, false, {50, 20}, 10, 1, 1, 1, 1, 0, 0},
      {"state 2, released outside", 1, 2, false, {50, 200}, 10, 2, 1, 1, 0, 0, 0},
      {"state 0 in text mode 0", 0, 0, false, {30, 20}, 10, 0, 1, 1, 0, 1, 0},
      {"choice mode: the choice window's click", 2, 2, true, {30, 20}, 12, 2, 1, 1, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ShownWindow s;
    s.wnd.MoveTo(600, 300);
    s.wnd.mode = c.mode;
    s.wnd.clickState = c.clickState;
    // The cursor's line reaches the area's bottom (30) when y + 16 + 2 >= 30.
    s.wnd.cursor = plat::Point{30, c.cursorY};
    int interrupts = 0, overrides = 0;
    std::vector<plat::Point> hooks;
    s.wnd.hooks.clickThrough = [&] { ++interrupts; };
    s.wnd.textHooks.endCursorOverride = [&] { ++overrides; };
    s.wnd.textHooks.clickHook = [&](unsigned, int x, int y) { hooks.push_back({x, y}); };
    s.wnd.textHooks.voiceBusy = [&] { return c.voiceBusy; };
    s.wnd.HandleLButtonDown({30, 20});
    EXPECT_EQ(s.wnd.drag.dragging, 0);
    // The mouse is captured by the press only in state 2 and outside choice mode; the release
    // gives it up.
    EXPECT_EQ(s.wnd.captured, c.mode != 2 && c.clickState == 2 ? 1 : 0);
    s.wnd.HandleLButtonUp(c.up);
    EXPECT_EQ(s.wnd.captured, 0);
    EXPECT_EQ(s.wnd.clickState, c.clickStateAfter);
    EXPECT_EQ(s.wnd.pageFull, c.pageFull);
    EXPECT_EQ(s.wnd.voiceEnabled, c.voiceEnabled);
    EXPECT_EQ(interrupts, c.interrupts);
    // A choice window passes the click on but leaves the cursor override alone.
    EXPECT_EQ(overrides, c.mode != 2 ? c.interrupts : 0);
    ASSERT_EQ(hooks.size(), static_cast<size_t>(c.hooks));
    if (c.hooks) {
      // Window coordinates plus the window's place: 600 + 30 and 300 + 20.
      EXPECT_EQ(hooks[0].x, 630) << "the hook gets the game area's point";
      EXPECT_EQ(hooks[0].y, 320);
    }
    EXPECT_EQ(s.wnd.cursor.y, c.newPages ? 10 : c.cursorY);
    if (c.interrupts && c.mode != 2) {
      // The icon was never positioned, so it is drawn at (0, 0) with frame 0, blue 10; a new page
      // then brings back the frame's 3.
      EXPECT_EQ(s.CanvasBlue(0, 0), c.newPages ? 3 : 10) << "the wait icon is drawn (and the page restored)";
    }
  }
}

TEST(PopupMessageWndTest, MovesShowTheMoveCursorOverTheBorder) {
  const struct {
    uint8_t mode;
    bool movable, held;
    plat::Point at;
    // The values passed to borderCursor. An empty list means it was not called, as while the left
    // button is held, which differs from a call with false.
    std::vector<bool> cursors;
  } cases[] = {
      {1, true, false, {2, 20}, {true}},   {1, true, false, {30, 20}, {false}}, {1, false, false, {2, 20}, {false}},
      {1, true, true, {2, 20}, {}},        {2, true, false, {2, 20}, {true}},
  };
  for (const auto& c : cases) {
    ShownWindow s;
    // The move cursor needs both a movable window and a point on the border: x 2 lies on it, x 30
    // does not. Choice mode follows the same rule.
    s.wnd.SetMovable(c.movable);
    s.wnd.mouseTracking = 1;
    s.wnd.mode = c.mode;
    std::vector<bool> cursors;
    s.wnd.windowHooks.borderCursor = [&](bool move) { cursors.push_back(move); };
    s.wnd.leftHeld = c.held ? 1 : 0;
    s.wnd.HandleMouseMove(c.at);
    EXPECT_EQ(cursors, c.cursors) << "mode " << int{c.mode} << " at " << c.at.x << ", " << c.at.y;
  }
}

}  // namespace
