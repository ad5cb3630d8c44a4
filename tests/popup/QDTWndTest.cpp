// The popup window base: the frame tiled from a 48 x 40 picture, the picture frame, failed
// loads, the border the player drags the window by, the drag itself, keys and wheel for the
// main window, and the picture a shown window composes.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/Keys.h"
#include "popup/PopupSettings.h"
#include "popup/QDTWnd.h"
#include "resource/Surface.h"

namespace {

// Tile of the 3 x 3 grid that a pixel at (x, y) of a w x h frame comes from: column 0, 1, 2
// by x (16-pixel sides), row 0, 1, 2 by y (10-pixel top and bottom).
int ExpectedTile(int x, int y, int w, int h) {
  // Tile numbers run from 1 to 9 by rows: pixel (20, 35) of a 48 x 40 frame has column 1 and row
  // 2, so it belongs to tile 2 * 3 + 1 + 1 = 8. Zero is no tile, which lets a black pixel that was
  // never written show.
  const int column = x < 16 ? 0 : x >= w - 16 ? 2 : 1;
  const int row = y < 10 ? 0 : y >= h - 10 ? 2 : 1;
  return row * 3 + column + 1;
}

// A 48 x 40 frame picture whose pixels carry their tile's number in blue and their place
// inside the tile in green and red, so that a wrongly placed tile or offset shows.
std::unique_ptr<CSurface> FramePicture() {
  auto s = std::make_unique<CSurface>();
  EXPECT_TRUE(s->Create32(48, 40, 0));
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 48; ++x) {
      uint8_t* p = s->ColourRow(y) + x * 4;
      p[0] = static_cast<uint8_t>(ExpectedTile(x, y, 48, 40));
      p[1] = static_cast<uint8_t>(x % 16);
      // The middle row is 20 pixels high and the bottom row starts at 30, where (30 - 10) % 20 is
      // 0 again, so one formula numbers both: y = 35 gives 5.
      p[2] = static_cast<uint8_t>(y < 10 ? y : (y - 10) % 20);
    }
  return s;
}

std::unique_ptr<CSurface> Picture(int w, int h) {
  auto s = std::make_unique<CSurface>();
  EXPECT_TRUE(s->Create32(w, h, 0));
  s->Fill(1, 2, 3);
  return s;
}

void ExpectTiled(const CSurface& frame, int w, int h) {
  // In a void helper an ASSERT leaves just the helper, so the calling test goes on after a
  // mismatch. The size is checked first because the loops below read w x h pixels.
  ASSERT_EQ(frame.Width(), w);
  ASSERT_EQ(frame.Height(), h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = frame.ColourRow(y) + x * 4;
      ASSERT_EQ(p[0], ExpectedTile(x, y, w, h)) << "at " << x << ", " << y << " of " << w << " x " << h;
      ASSERT_EQ(p[1], x % 16) << "at " << x << ", " << y;
      const int inTile = y < 10 ? y : y >= h - 10 ? y - (h - 10) : (y - 10) % 20;
      ASSERT_EQ(p[2], inTile) << "at " << x << ", " << y;
    }
}

TEST(QDTWndTest, ATiledFrameIsBuiltAtTheSizeBroughtToWholeTiles) {
  // Sizes round down to whole tiles, 16 wide and 20 high: 100 / 16 = 6 gives 96 and 70 / 20 = 3
  // gives 60. The floor is 48 x 40, the size of the frame picture itself, where the middle tiles
  // appear once.
  const struct {
    int width, height, tiledWidth, tiledHeight;
  } cases[] = {{100, 70, 96, 60}, {20, 20, 48, 40}, {48, 40, 48, 40}, {80, 100, 80, 100}};
  for (const auto& c : cases) {
    PopupSettings::Window settings;
    CQDTWnd wnd(settings);
    EXPECT_TRUE(wnd.Resize(c.width, c.height)) << "no frame yet: the size is kept";
    ASSERT_TRUE(wnd.BuildFrame(1, "FRAME", FramePicture()));
    EXPECT_EQ(wnd.FrameStyle(), 1);
    EXPECT_EQ(settings.frameName, "FRAME");
    ASSERT_NE(wnd.FrameSurface(), nullptr);
    ExpectTiled(*wnd.FrameSurface(), c.tiledWidth, c.tiledHeight);
    ASSERT_NE(wnd.Canvas(), nullptr);
    ExpectTiled(*wnd.Canvas(), c.tiledWidth, c.tiledHeight);
  }
  // Resizing a tiled window rebuilds the frame and the canvas.
  PopupSettings::Window settings;
  CQDTWnd wnd(settings);
  ASSERT_TRUE(wnd.BuildFrame(1, "FRAME", FramePicture()));
  ASSERT_TRUE(wnd.Resize(130, 95));
  EXPECT_EQ(wnd.Width(), 128);
  EXPECT_EQ(wnd.Height(), 80);
  ExpectTiled(*wnd.FrameSurface(), 128, 80);
  ExpectTiled(*wnd.Canvas(), 128, 80);
}

TEST(QDTWndTest, APictureFrameKeepsThePictureAndAFailedLoadLeavesNoFrame) {
  PopupSettings::Window settings;
  CQDTWnd wnd(settings);
  wnd.Resize(300, 300);
  // Neither 120 nor 70 is a whole number of tiles, so keeping them shows that style 0 skips the
  // rounding as well as the size asked for before.
  ASSERT_TRUE(wnd.BuildFrame(0, "PLATE", Picture(120, 70)));
  EXPECT_EQ(wnd.FrameStyle(), 0);
  EXPECT_EQ(wnd.Width(), 120);
  EXPECT_EQ(wnd.Height(), 70);
  EXPECT_TRUE(wnd.Resize(200, 200));
  EXPECT_EQ(wnd.Width(), 120) << "a picture frame keeps the picture's size";
  ASSERT_NE(wnd.Canvas(), nullptr);
  EXPECT_EQ(wnd.Canvas()->Width(), 120);
  EXPECT_EQ(wnd.Canvas()->ColourRow(5)[5 * 4], 3) << "the canvas shows the frame";

  // A failed build is destructive: the plate built above goes too, the style becomes 2 and the
  // stored name is emptied, so a caller can't rely on the previous frame afterwards.
  EXPECT_FALSE(wnd.BuildFrame(1, "MISSING", nullptr));
  EXPECT_EQ(wnd.FrameStyle(), 2);
  EXPECT_EQ(wnd.Canvas(), nullptr);
  EXPECT_EQ(wnd.FrameSurface(), nullptr);
  EXPECT_TRUE(settings.frameName.empty());
  EXPECT_FALSE(wnd.LoadFrame(1, "FRAME", nullptr)) << "no archive: no picture";

  // The picture offered next would build a frame on a hidden window, so the refusal comes from
  // this flag alone. Frames have to be built before a window is shown.
  wnd.shown = 1;
  EXPECT_FALSE(wnd.BuildFrame(1, "FRAME", FramePicture())) << "refused while shown";
  EXPECT_EQ(wnd.FrameStyle(), 2);
}

TEST(QDTWndTest, TheBorderIsTheWindowOutsideItsInnerRectangle) {
  // Right and bottom edges are exclusive. At 96 x 60 the tiled inner rectangle is x 16 to 79 and y
  // 10 to 49, so (80, 30) is border and (79, 30) is not. Style 0 has a 16-pixel margin above and
  // below, so y = 15 and y = 44 are border but 16 is not. Points outside the window, such as (96,
  // 30), belong to no border.
  const struct {
    uint8_t style;
    plat::Point point;
    bool onBorder;
  } cases[] = {
      {1, {0, 0}, true},    {1, {15, 30}, true},  {1, {16, 30}, false}, {1, {79, 30}, false},
      {1, {80, 30}, true},  {1, {40, 9}, true},   {1, {40, 10}, false}, {1, {40, 49}, false},
      {1, {40, 50}, true},  {1, {95, 59}, true},  {1, {96, 30}, false}, {1, {-1, 30}, false},
      {0, {40, 10}, true},  {0, {40, 15}, true},  {0, {40, 16}, false}, {0, {40, 44}, true},
  };
  for (const auto& c : cases) {
    PopupSettings::Window settings;
    CQDTWnd wnd(settings);
    wnd.Resize(96, 60);
    ASSERT_TRUE(wnd.BuildFrame(c.style, "FRAME", c.style == 1 ? FramePicture() : Picture(96, 60)));
    EXPECT_EQ(wnd.OnBorder(c.point), c.onBorder)
        << "style " << int{c.style} << " at " << c.point.x << ", " << c.point.y;
  }
}

// A window that counts what reaches its own mouse operations.
class CountingWnd : public CQDTWnd {
 public:
  using CQDTWnd::CQDTWnd;
  // The overrides do not call the base versions, so the counters show which events the Handle
  // functions pass on after the drag logic has taken its share.
  int OnClickDown(plat::Point) override { return ++downs; }
  void OnClickUp(plat::Point) override { ++ups; }
  void OnMouseMoveInside(plat::Point) override { ++moves; }
  int downs = 0, ups = 0, moves = 0;
};

// A shown 96 x 60 tiled window at (100, 50); the frame's inner rectangle is (16, 10, 80, 50).
void ShowAt100x50(CQDTWnd& wnd) {
  // The order matters: BuildFrame refuses a shown window, so shown is set last. SetPosition merely
  // records the place for a movable window and MoveTo puts it there; both get the same point
  // because a later SetMovable(false) brings the window back to the recorded one.
  wnd.Resize(96, 60);
  ASSERT_TRUE(wnd.BuildFrame(1, "FRAME", FramePicture()));
  wnd.SetPosition(100, 50);
  wnd.MoveTo(100, 50);
  wnd.shown = 1;
}

TEST(QDTWndTest, TheBorderDragsAMovableWindowAndEverythingElseIsAClick) {
  namespace vk = plat::vk;
  enum Cancel { kNone, kEscape, kControl, kAlt };
  // A finished drag swallows both press and release, hence 0, 0. After a cancel the drag is gone
  // when the button comes up, so that release counts as an ordinary one: 0 presses but 1 release.
  const struct {
    const char* what;
    bool movable;
    plat::Point down;
    Cancel cancel;
    bool dragged;  // a drag started
    plat::Point landsAt;
    int clickDowns, clickUps;
  } cases[] = {
      {"border, movable", true, {5, 5}, kNone, true, {120, 60}, 0, 0},
      {"bottom border, movable", true, {40, 55}, kNone, true, {120, 60}, 0, 0},
      {"inside, movable", true, {40, 30}, kNone, false, {100, 50}, 1, 1},
      {"border, not movable", false, {5, 5}, kNone, false, {100, 50}, 1, 1},
      {"Esc cancels", true, {5, 5}, kEscape, true, {100, 50}, 0, 1},
      {"Ctrl cancels", true, {5, 5}, kControl, true, {100, 50}, 0, 1},
      {"Alt cancels", true, {5, 5}, kAlt, true, {100, 50}, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PopupSettings::Window settings;
    CountingWnd wnd(settings);
    ShowAt100x50(wnd);
    // Set by hand because no Paint runs here; without it the moves of the cases that do not drag
    // would be dropped.
    wnd.mouseTracking = 1;
    std::vector<plat::Rect> repaints;
    wnd.windowHooks.repaint = [&](const plat::Rect& r) { repaints.push_back(r); };
    wnd.SetMovable(c.movable);
    wnd.HandleLButtonDown(c.down);
    EXPECT_EQ(wnd.drag.dragging, c.dragged ? 1 : 0);
    EXPECT_EQ(wnd.captured, c.dragged ? 1 : 0);
    // The move lies 20 right and 10 down of the press (outside the window while captured).
    const plat::Point to{c.down.x + 20, c.down.y + 10};
    wnd.HandleMouseMove(to);
    if (c.dragged) {
      EXPECT_EQ(wnd.drag.outlineShown, 1);
      EXPECT_EQ(wnd.drag.firstOutline, 0);
      EXPECT_EQ(wnd.drag.moved, 1);
      // The grip point stays under the mouse: pressed at (5, 5) and moved to (25, 15), the
      // window's corner goes to 100 + 25 - 5 = 120 and 50 + 15 - 5 = 60.
      const plat::Rect outline = wnd.drag.outline;
      EXPECT_EQ(outline.left, 120);
      EXPECT_EQ(outline.top, 60);
      EXPECT_EQ(outline.Width(), 96);
      EXPECT_EQ(outline.Height(), 60);
      EXPECT_EQ(wnd.moves, 0) << "a drag's moves are the outline's";
    } else {
      EXPECT_EQ(wnd.moves, 1);
    }
    switch (c.cancel) {
      case kEscape: wnd.HandleKeyDown(vk::Escape); break;
      case kControl: wnd.HandleKeyDown(vk::Control); break;
      case kAlt: wnd.HandleSysKeyDown(vk::Menu); break;
      case kNone: break;
    }
    if (c.cancel != kNone) {
      EXPECT_EQ(wnd.drag.dragging, 0);
      EXPECT_EQ(wnd.drag.outlineShown, 0) << "the outline is erased";
      EXPECT_EQ(wnd.captured, 0);
    }
    wnd.HandleLButtonUp(to);
    EXPECT_EQ(wnd.drag.dragging, 0);
    EXPECT_EQ(wnd.drag.outlineShown, 0);
    EXPECT_EQ(wnd.captured, 0);
    EXPECT_EQ(settings.x, c.landsAt.x);
    EXPECT_EQ(settings.y, c.landsAt.y);
    const bool moved = c.landsAt.x != 100;
    EXPECT_EQ(wnd.mouseTracking, moved ? 0 : 1) << "moving stops the mouse tracking until the next paint";
    EXPECT_EQ(repaints.size(), moved ? 1u : 0u);
    EXPECT_EQ(wnd.downs, c.clickDowns);
    EXPECT_EQ(wnd.ups, c.clickUps);
  }
}

TEST(QDTWndTest, MovesReachTheWindowOnlyWhileTrackingAndNothingReachesAHiddenOne) {
  PopupSettings::Window settings;
  CountingWnd wnd(settings);
  ShowAt100x50(wnd);
  wnd.HandleMouseMove({40, 30});
  EXPECT_EQ(wnd.moves, 0) << "no paint yet: no tracking";
  wnd.mouseTracking = 1;
  wnd.HandleMouseMove({40, 30});
  EXPECT_EQ(wnd.moves, 1);

  wnd.shown = 0;
  // One press lies on the border and one inside, so that both the drag path and the click path are
  // shown to stop at a hidden window.
  wnd.HandleLButtonDown({5, 5});
  wnd.HandleLButtonDown({40, 30});
  wnd.HandleMouseMove({40, 30});
  wnd.HandleLButtonUp({40, 30});
  EXPECT_EQ(wnd.drag.dragging, 0);
  EXPECT_EQ(wnd.downs + wnd.ups, 0);
  EXPECT_EQ(wnd.moves, 1);
  wnd.MoveTo(10, 10);
  EXPECT_EQ(settings.x, 10) << "a hidden window still keeps its place";
  EXPECT_EQ(wnd.mouseTracking, 1);
}

TEST(QDTWndTest, KeysAndTheWheelGoOnToTheMainWindow) {
  namespace vk = plat::vk;
  // The handedOn flag concerns the key going down. Esc and Ctrl, which cancel drags, are kept back
  // even with no drag running, and so is a key pressed with Alt. The release is handed on in all
  // six cases, so the main window can see a release whose press it never got.
  const struct {
    int key;
    bool system;
    bool handedOn;
  } cases[] = {
      {vk::KeyA, false, true},   {vk::Return, false, true}, {vk::F1, false, true},
      {vk::Escape, false, false}, {vk::Control, false, false}, {vk::KeyA, true, false},
  };
  for (const auto& c : cases) {
    PopupSettings::Window settings;
    CQDTWnd wnd(settings);
    ShowAt100x50(wnd);
    std::vector<std::pair<int, bool>> keys;
    wnd.windowHooks.key = [&](int key, bool down) { keys.emplace_back(key, down); };
    if (c.system) {
      wnd.HandleSysKeyDown(c.key);
    } else {
      wnd.HandleKeyDown(c.key);
    }
    wnd.HandleKeyUp(c.key);
    std::vector<std::pair<int, bool>> expected;
    if (c.handedOn) expected.emplace_back(c.key, true);
    expected.emplace_back(c.key, false);
    EXPECT_EQ(keys, expected) << "key " << c.key << (c.system ? " with Alt" : "");
  }
  PopupSettings::Window settings;
  CQDTWnd wnd(settings);
  ShowAt100x50(wnd);
  std::vector<int> wheel;
  wnd.windowHooks.wheel = [&](unsigned, int delta) { wheel.push_back(delta); };
  wnd.HandleMouseWheel(0, -120);
  wnd.shown = 0;
  wnd.HandleMouseWheel(0, 120);
  EXPECT_EQ(wheel, std::vector<int>{-120});
}

// A picture frame of 16 x 12 in one colour whose left half is transparent (black under the
// mask, as the colour key leaves it).
std::unique_ptr<CSurface> HalfClear(uint8_t blue) {
  auto s = std::make_unique<CSurface>();
  EXPECT_TRUE(s->Create32(16, 12, 0));
  s->Fill(0, 0, blue);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 8; ++x) {
      uint8_t* p = s->ColourRow(y) + x * 4;
      p[0] = p[1] = p[2] = 0;
      // A set bit means transparent. The colour beneath is black, so a Paint that ignored the mask
      // would draw black here and fail the checks on red and green, which expect at least 10 and
      // 20.
      s->SetMaskBit(x, y, true);
    }
  return s;
}

TEST(QDTWndTest, APaintComposesTheScreenTheFramesBetweenAndTheCanvas) {
  // The screen: red x, green y. This window at (10, 20); another, opaque and 6 x 8, at (8, 24)
  // covers its columns 0-3 from row 4 on.
  auto screen = std::make_unique<CSurface>();
  ASSERT_TRUE(screen->Create32(64, 48, 0));
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t* p = screen->ColourRow(y) + x * 4;
      p[1] = static_cast<uint8_t>(y);
      p[2] = static_cast<uint8_t>(x);
    }
  PopupSettings::Window settings, otherSettings;
  CQDTWnd wnd(settings), other(otherSettings);
  ASSERT_TRUE(wnd.BuildFrame(0, "TOP", HalfClear(200)));
  // This window spans x 8 to 13 and y 24 to 31 on the screen, which is x -2 to 3 and y 4 to 11
  // inside the first one. It reaches the last row, so the check below needs no lower limit.
  ASSERT_TRUE(other.BuildFrame(0, "BELOW", Picture(6, 8)));  // blue 3
  wnd.MoveTo(10, 20);
  other.MoveTo(8, 24);
  wnd.shown = other.shown = 1;
  auto page = std::make_unique<CSurface>();
  ASSERT_TRUE(page->Create32(16, 12, 0));
  page->Fill(0, 0, 77);

  // Expected blue at (x, y) of the window: the canvas's opaque half, else the other window's
  // frame where it lies, else the screen (blue 0, red and green its place).
  auto check = [&](const CSurface& target, bool withOther, uint8_t opaqueBlue, const char* what) {
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x) {
        const uint8_t* p = target.ColourRow(y) + x * 4;
        const bool overOther = withOther && x < 4 && y >= 4;
        if (x >= 8) {
          ASSERT_EQ(p[0], opaqueBlue) << what << " at " << x << ", " << y;
        } else if (overOther) {
          ASSERT_EQ(p[0], 3) << what << " at " << x << ", " << y;
        } else {
          ASSERT_EQ(p[0], 0) << what << " at " << x << ", " << y;
          ASSERT_EQ(p[2], x + 10) << what << " at " << x << ", " << y;
          ASSERT_EQ(p[1], y + 20) << what << " at " << x << ", " << y;
        }
      }
  };
  auto target = std::make_unique<CSurface>();
  ASSERT_TRUE(target->Create32(16, 12, 0));
  wnd.Paint({0, 0, 16, 12}, screen.get(), *target, {&other});
  check(*target, true, 200, "with the window between");
  EXPECT_EQ(wnd.painted, 1);
  EXPECT_EQ(wnd.mouseTracking, 1);

  // The window set by RepaintOver is drawn beneath once.
  std::vector<plat::Rect> repaints;
  wnd.windowHooks.repaint = [&](const plat::Rect& r) { repaints.push_back(r); };
  // RepaintOver does not paint: it remembers the window and asks for a repaint of the whole 16 x
  // 12 area. The next Paint uses the pointer and clears it, so the other window must live until
  // then. The Paint after that falls back to the screen.
  wnd.RepaintOver(&other);
  ASSERT_EQ(repaints.size(), 1u);
  EXPECT_EQ(repaints[0].right, 16);
  EXPECT_EQ(repaints[0].bottom, 12);
  EXPECT_EQ(wnd.windowBeneath, &other);
  wnd.Paint({0, 0, 16, 12}, screen.get(), *target);
  check(*target, true, 200, "over the window beneath");
  EXPECT_EQ(wnd.windowBeneath, nullptr);
  wnd.Paint({0, 0, 16, 12}, screen.get(), *target);
  check(*target, false, 200, "after it");

  // The history's page in place of the canvas; without a page the canvas stays.
  wnd.paintedByHistory = 1;
  wnd.Paint({0, 0, 16, 12}, screen.get(), *target);
  check(*target, false, 200, "history on, no page");
  // The page replaces the canvas as a whole, so the left half, transparent on the canvas, shows 77
  // as well. The pointer is borrowed: the test still owns the page and keeps it alive through the
  // paints.
  wnd.historyPage = page.get();
  wnd.Paint({0, 0, 16, 12}, screen.get(), *target);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(target->ColourRow(y)[x * 4], 77) << "page at " << x << ", " << y;

  // Only the area asked for is composed.
  target->Fill(0, 0, 9);
  wnd.paintedByHistory = 0;
  // The rectangle is left, top, right, bottom with exclusive ends, and its right edge 40 lies
  // beyond the 16-pixel target, so Paint has to clip it. Rows 2 and 3 change from column 10 on;
  // the rest keeps the 9.
  wnd.Paint({10, 2, 40, 4}, screen.get(), *target);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool inside = x >= 10 && y >= 2 && y < 4;
      ASSERT_EQ(target->ColourRow(y)[x * 4], inside ? 200 : 9) << "at " << x << ", " << y;
    }

  // A hidden window composes nothing.
  target->Fill(0, 0, 9);
  wnd.shown = 0;
  // Earlier paints left this at 1, so it is cleared to show that Paint on a hidden window does not
  // set it.
  wnd.painted = 0;
  wnd.Paint({0, 0, 16, 12}, screen.get(), *target);
  EXPECT_EQ(target->ColourRow(0)[0], 9);
  EXPECT_EQ(wnd.painted, 0);
}

}  // namespace
