// The popup choice window: item icons and the icon strip, the hover moved by the arrow keys,
// picks and cancels by mouse and keys, and the icon look of each item state.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/Keys.h"
#include "popup/PopupSelectWnd.h"
#include "popup/PopupSettings.h"
#include "resource/Surface.h"

namespace {
namespace vk = plat::vk;

// Fill takes blue as its last argument, while a pixel's first byte is blue, so the tests read this
// value back at ColourRow(y)[x * 4].
std::unique_ptr<CSurface> Solid(int w, int h, uint8_t blue) {
  auto s = std::make_unique<CSurface>();
  EXPECT_TRUE(s->Create32(w, h, 0));
  s->Fill(0, 0, blue);
  return s;
}

// An icon strip of 8-pixel cells, 3 columns by 2 rows: the cell at column c, row r is blue
// 10 * (r + 1) + c.
std::unique_ptr<CSurface> Strip() {
  auto s = std::make_unique<CSurface>();
  EXPECT_TRUE(s->Create32(24, 16, 0));
  // Integer division picks the cell: pixel (17, 9) lies in column 17 / 8 = 2 and row 9 / 8 = 1, so
  // its blue is 10 * 2 + 2 = 22. The six values differ, so one pixel is enough to name its cell.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x) s->ColourRow(y)[x * 4] = static_cast<uint8_t>(10 * (y / 8 + 1) + x / 8);
  plat::Rect all{0, 0, 24, 16};
  s->UpdateMaskFromColour(all);
  return s;
}

struct Picks {
  std::vector<std::pair<int32_t, int32_t>> stored;
  int ended = 0, clicks = 0;
};

// The lambdas hold picks by reference, so it must be alive whenever a call on wnd can run a hook.
void Wire(CPopupSelectWnd& wnd, Picks& picks) {
  wnd.hooks.storeResult = [&picks](int32_t variable, int32_t value) { picks.stored.emplace_back(variable, value); };
  wnd.hooks.endCommand = [&picks] { ++picks.ended; };
  wnd.hooks.clickThrough = [&picks] { ++picks.clicks; };
}

TEST(PopupSelectWndTest, ItemIconsAndTheIconStrip) {
  PopupSettings::Window settings;
  CPopupSelectWnd wnd(settings);
  EXPECT_EQ(wnd.GetKind(), 2);
  wnd.SetItemIcon(3, 1, 40, 50);
  EXPECT_EQ(wnd.items[3].present, 1);
  EXPECT_EQ(wnd.items[3].iconRow, 1);
  EXPECT_EQ(wnd.items[3].x, 40);
  EXPECT_EQ(settings.itemIcons[3].present, 1) << "the settings record follows";
  EXPECT_EQ(settings.itemIcons[3].y, 50);
  // Valid indexes run from 0 to 31. The loop below scans the whole array, so an index that wrapped
  // round into it would show as a second present item.
  for (int item : {32, 255, -1}) wnd.SetItemIcon(item, 1, 1, 1);  // ignored
  for (int i = 0; i < 32; ++i) EXPECT_EQ(wnd.items[static_cast<size_t>(i)].present, i == 3 ? 1 : 0) << i;

  ASSERT_TRUE(wnd.SetIconStrip("ICONS", 8, Strip()));
  EXPECT_EQ(wnd.iconCellSize, 8);
  EXPECT_EQ(settings.iconPicture, "ICONS");
  // A null strip counts as a failed load: the call returns false and takes the earlier strip and
  // its name away instead of keeping them.
  EXPECT_FALSE(wnd.SetIconStrip("MISSING", 8, nullptr));
  EXPECT_EQ(wnd.IconStrip(), nullptr) << "a missing strip leaves none";
  EXPECT_TRUE(settings.iconPicture.empty());
  EXPECT_FALSE(wnd.SetIconPicture("ICONS", 8, nullptr));
}

TEST(PopupSelectWndTest, ArrowKeysMoveTheHoverToTheNearestItemInTheirDirection) {
  // Icon items on a grid:   0 (20,20)   1 (60,20)   2 (100,20)
  //                         3 (20,60)               4 (100,60)
  // The nearest along the arrow wins, then the one least off its line; with none ahead the
  // farthest behind.
  const plat::Point places[] = {{20, 20}, {60, 20}, {100, 20}, {20, 60}, {100, 60}};
  // From 3 with Right, item 1 is 40 ahead and item 4 is 80 ahead, so 1 wins although 4 lies on the
  // same line. From 1 with Down, 3 and 4 tie on both distances and the lower index wins. From 2
  // with Right nothing is ahead; 0 and 3 both lie 80 behind, and 0 is the one on the line.
  const struct {
    int from, key, to;
  } cases[] = {
      {-1, vk::Down, 0},  // nothing hovered: item 0
      {0, vk::Right, 1}, {1, vk::Right, 2}, {2, vk::Right, 0}, {0, vk::Down, 3}, {3, vk::Up, 0},
      {4, vk::Up, 2},    {3, vk::Right, 1}, {4, vk::Left, 1},  {1, vk::Down, 3}, {0, vk::Up, 3},
      {0, vk::Left, 2},  {2, vk::Down, 4},
  };
  for (const auto& c : cases) {
    PopupSettings::Window settings;
    CPopupSelectWnd wnd(settings);
    wnd.iconMode = 1;
    for (int i = 0; i < 5; ++i) wnd.SetItemIcon(i, 0, places[i].x, places[i].y);
    wnd.hoverItem = c.from;
    EXPECT_TRUE(wnd.OnKeyDown(c.key));
    EXPECT_EQ(wnd.hoverItem, c.to) << "from " << c.from << " key " << c.key;
    EXPECT_EQ(wnd.items[static_cast<size_t>(c.to)].state, 1);
    if (c.from >= 0) {
      EXPECT_EQ(wnd.items[static_cast<size_t>(c.from)].state, 0);
    }
  }
  PopupSettings::Window settings;
  CPopupSelectWnd single(settings);
  single.SetItemIcon(5, 0, 30, 30);
  single.hoverItem = 5;
  for (int key : {vk::Up, vk::Down, vk::Left, vk::Right}) {
    single.OnKeyDown(key);
    EXPECT_EQ(single.hoverItem, 5) << "one item keeps the hover";
  }
  EXPECT_FALSE(single.OnKeyDown(vk::Escape)) << "other keys go to the main window";
}

TEST(PopupSelectWndTest, APickStoresTheItemAndTheRightButtonCancels) {
  PopupSettings::Window settings;
  CPopupSelectWnd wnd(settings);
  Picks picks;
  Wire(wnd, picks);
  wnd.iconCellSize = 8;
  wnd.iconMode = 1;
  wnd.SetItemIcon(0, 0, 20, 20);
  wnd.SetItemIcon(1, 0, 40, 20);
  wnd.resultVariable = 7;

  // Not waiting: a click only reaches the main window.
  wnd.OnClickDown({22, 22});
  wnd.OnClickUp({22, 22});
  EXPECT_EQ(picks.clicks, 1);
  EXPECT_TRUE(picks.stored.empty());

  // Released away from the pressed item: no pick.
  wnd.active = 1;
  wnd.OnClickDown({22, 22});
  EXPECT_EQ(wnd.pressedItem, 0);
  wnd.OnClickUp({42, 22});
  EXPECT_TRUE(picks.stored.empty());
  EXPECT_EQ(wnd.active, 1);

  // Item 1 covers x 40 to 47 and y 20 to 27 with its 8-pixel cell. Press and release are different
  // points near its edges, so a pick depends on both hitting the same item, not on the mouse
  // standing still.
  wnd.OnClickDown({41, 27});
  wnd.OnClickUp({47, 21});
  ASSERT_EQ(picks.stored.size(), 1u);
  EXPECT_EQ(picks.stored[0], std::make_pair(7, 1));
  EXPECT_EQ(picks.ended, 1);
  EXPECT_EQ(wnd.active, 0);

  wnd.OnRightButtonDown();
  EXPECT_EQ(picks.stored.size(), 1u) << "no choice waits: nothing to cancel";
  // The pick above cleared active, so a new waiting choice is set up by hand. Cancelling it stores
  // -1 in the same result variable, a value no item index can have.
  wnd.active = 1;
  wnd.OnMouseMoveInside({21, 21});
  EXPECT_EQ(wnd.hoverItem, 0);
  EXPECT_EQ(wnd.capturing, 1);
  wnd.OnRightButtonDown();
  ASSERT_EQ(picks.stored.size(), 2u);
  EXPECT_EQ(picks.stored[1], std::make_pair(7, -1));
  EXPECT_EQ(wnd.hoverItem, -1);
  EXPECT_EQ(wnd.active, 0);

  // Enter presses the hovered item of a waiting choice.
  wnd.active = 1;
  wnd.OnMouseMoveInside({41, 21});
  EXPECT_TRUE(wnd.OnKeyDown(vk::Return));
  EXPECT_EQ(wnd.pressedItem, 1);
}

TEST(PopupSelectWndTest, AShownIconItemTakesTheStripCellOfItsState) {
  PopupSettings::Window settings;
  CPopupSelectWnd wnd(settings);
  wnd.Resize(96, 60);
  ASSERT_TRUE(wnd.BuildFrame(0, "PLATE", Solid(96, 60, 200)));
  ASSERT_TRUE(wnd.SetIconStrip("ICONS", 8, Strip()));
  wnd.iconMode = 1;
  wnd.shown = 1;
  wnd.SetItemIcon(0, 1, 20, 20);  // row 1: blue 20 + column
  // Samples pixel (24, 24), inside the icon's 20 to 27 square, and fetches the canvas afresh at
  // each call. The normal look is the strip's last column, so row 1 gives 10 * 2 + 2 = 22 before
  // the mouse arrives.
  auto blue = [&] { return wnd.Canvas()->ColourRow(24)[24 * 4]; };
  EXPECT_EQ(blue(), 22) << "normal: column 2";
  wnd.OnMouseMoveInside({21, 21});
  EXPECT_EQ(blue(), 20) << "hovered: column 0";
  wnd.OnClickDown({21, 21});
  EXPECT_EQ(blue(), 21) << "pressed: column 1";
  wnd.ResetItemStates();
  EXPECT_EQ(blue(), 22);
  EXPECT_EQ(wnd.hoverItem, -1);
  EXPECT_EQ(wnd.Canvas()->ColourRow(5)[5 * 4], 200) << "outside the icon the frame shows";
}

}  // namespace
