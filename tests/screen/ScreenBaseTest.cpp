// The screen base: input gating, hit testing, keyboard navigation, movers, stretching and the
// button strip layout.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/Keys.h"
#include "platform/test/TestPlatform.h"
#include "resource/Surface.h"
#include "screen/ScreenBase.h"

namespace {

// A screen that logs its looks and actions: "N5" normal, "H5+" hover by the player, "P5+"
// pressed, "S5" selected; "tab" for the Tab handler.
class RecordingScreen : public CScreenBase {
 public:
  // Without a filter every item passes unchanged. A test disables an item by having the filter
  // return kNoItem for it.
  int32_t FilterItem(int32_t item) override { return filter ? filter(item) : item; }
  void OnItemSelected(int32_t item) override { log.push_back("S" + std::to_string(item)); }
  void DrawItemNormal(int32_t item, bool u) override { Add("N", item, u); }
  void DrawItemHover(int32_t item, bool u) override { Add("H", item, u); }
  void DrawItemPressed(int32_t item, bool u) override { Add("P", item, u); }
  void OnTabPressed(int, int, unsigned) override { log.push_back("tab"); }

  // Loaded and running, with item 7 on the mask at (10..19, 10..19).
  void Start() {
    Load();
    // The state is set by hand after Load, so a test can feed input at once without playing an
    // opening. The mask is cleared before the square is written, because clearing afterwards would
    // wipe item 7 again.
    state = screen_state::kRunning;
    ClearHitMask();
    // The mask is one flat array of rows 640 wide, so point (12, 10) is entry 10 * 640 + 12 =
    // 6412.
    for (int y = 10; y < 20; ++y)
      for (int x = 10; x < 20; ++x) hitMask[static_cast<size_t>(y) * 640 + x] = 7;
  }
  std::string Log() const {
    std::string s;
    for (const std::string& e : log) s += (s.empty() ? "" : " ") + e;
    return s;
  }

  // Entries stay in call order, so comparing the joined log checks the sequence of looks as well
  // as their number. A test with several phases clears it in between.
  std::vector<std::string> log;
  std::function<int32_t(int32_t)> filter;

 private:
  void Add(const char* look, int32_t item, bool user) { log.push_back(look + std::to_string(item) + (user ? "+" : "")); }
};

class ScreenBaseTest : public ::testing::Test {
 protected:
  void SetUp() override { platform.Install(); }
  // The services are replaced before the fixture, and the platform member with it, is destroyed.
  // Otherwise the global services would still refer to a dead object when the next test starts.
  void TearDown() override { plat::Install(plat::Services{}); }
  plat::test::TestPlatform platform;
};

const plat::Point kOnItem{12, 12};
const plat::Point kOffItem{300, 300};

TEST_F(ScreenBaseTest, InputReachesTheScreenOnlyUnderItsConditions) {
  // The values index Case::reaches and drive the loop from kKey to kMove, so their order must
  // match the columns of the table.
  enum Action { kKey, kLeftClick, kRightClick, kMove };
  struct Case {
    const char* what;
    int32_t state;
    uint8_t active, left, right, latch;
    bool reaches[4];  // key, left click, right click, mouse move
  };
  // Each row differs from "running" or "busy" in one condition. A held button blocks the keys and
  // the other button but not its own click, and only the right one also blocks moves. The latch
  // stops both clicks but lets the Tab key and moves through.
  const Case cases[] = {
      {"running", screen_state::kRunning, 1, 0, 0, 0, {true, true, true, true}},
      {"busy", screen_state::kBusy, 1, 0, 0, 0, {true, true, true, true}},
      {"opening", screen_state::kOpening, 1, 0, 0, 0, {false, false, false, false}},
      {"closing", screen_state::kClosing, 1, 0, 0, 0, {false, false, false, false}},
      {"inactive", screen_state::kRunning, 0, 0, 0, 0, {false, false, false, false}},
      {"right held", screen_state::kRunning, 1, 0, 1, 0, {false, false, true, false}},
      {"left held", screen_state::kRunning, 1, 1, 0, 0, {false, true, false, true}},
      {"key latched", screen_state::kRunning, 1, 0, 0, 1, {true, false, false, true}},
  };
  for (const Case& c : cases) {
    for (int action = kKey; action <= kMove; ++action) {
      // A new screen for each pair of condition and action keeps the log and the held flags of one
      // input from affecting the next.
      RecordingScreen s;
      s.Start();
      // A hover look to drop makes the right press visible.
      s.hoverItem = 7;
      // The last mouse position lies away from kOnItem, so the move below is a real change of
      // position.
      s.lastMouse = kOffItem;
      s.state = c.state;
      s.active = c.active;
      s.leftHeld = c.left;
      s.rightHeld = c.right;
      s.keyLatch = c.latch;
      switch (action) {
        case kKey: s.OnKeyDown(plat::vk::Tab, 1, 0); break;
        case kLeftClick: s.OnLButtonDown(0, &kOnItem); break;
        case kRightClick: s.OnRButtonDown(0, &kOnItem); break;
        // The hover set above has to go first: moving onto item 7 while it is already the hover
        // item would log nothing, and the move would look blocked.
        case kMove: s.hoverItem = kNoItem; s.OnMouseMove(0, &kOnItem); break;
      }
      // Only whether anything was logged counts here; the exact looks are checked by the tests
      // below.
      EXPECT_EQ(!s.log.empty(), c.reaches[action]) << c.what << ", action " << action << ": " << s.Log();
    }
  }
}

TEST_F(ScreenBaseTest, AnyKeyDownLatchesUntilItsKeyUp) {
  RecordingScreen s;
  s.Start();
  s.OnKeyDown(plat::vk::Letter('A'), 1, 0);  // a key without a handler
  s.OnLButtonDown(0, &kOnItem);
  EXPECT_EQ(s.Log(), "") << "a left click while a key is down does nothing";
  s.OnKeyUp(plat::vk::Letter('A'), 1, 0);
  s.OnLButtonDown(0, &kOnItem);
  EXPECT_EQ(s.Log(), "P7+ S7");

  // Return fires once per press: the second key-down without a key-up is ignored.
  s.log.clear();
  s.OnKeyDown(plat::vk::Return, 1, 0);
  s.OnKeyDown(plat::vk::Return, 2, 0);
  s.OnKeyUp(plat::vk::Return, 1, 0);
  s.OnKeyDown(plat::vk::Return, 1, 0);
  // Two of the three key-downs act, each giving "P7+ S7". The H7 between them has no plus, so the
  // return to the hover look is not reported as the player's doing. Return acts on item 7 because
  // the click before made it the current one.
  EXPECT_EQ(s.Log(), "P7+ S7 H7 P7+ S7");
}

TEST_F(ScreenBaseTest, HitTestReadsTheMaskThenTheItemRectangles) {
  RecordingScreen s;
  s.Start();
  // Left and top edges belong to a rectangle, right and bottom edges do not: this one covers x and
  // y from 20 to 39. The rectangles overlap on purpose, to show which one wins.
  s.itemRects[5] = ScreenItemRect{20, 20, 40, 40, 1};
  s.itemRects[6] = ScreenItemRect{30, 30, 50, 50, 1};
  // This one would contain (100, 50) if it counted, so the 255 expected there also proves that
  // rectangles not in use are skipped.
  s.itemRects[8] = ScreenItemRect{0, 0, 600, 400, 0};  // not in use
  s.itemRects[9] = ScreenItemRect{5, 5, 100, 100, 1};
  s.hitMask[15 * 640 + 15] = 7;
  struct Case {
    plat::Point p;
    int32_t item;
  };
  const Case cases[] = {
      {{15, 15}, 7},     // the mask wins over rectangle 9
      {{25, 25}, 9},     // mask 255: the last matching rectangle
      {{35, 35}, 9},     // 5, 6 and 9 match; 9 is the last
      {{40, 25}, 9},     // on the right edge of 5: only 9
      {{100, 50}, 255},  // on the right edge of 9
      {{700, 35}, 255},  // outside the mask and every rectangle
  };
  for (const Case& c : cases) EXPECT_EQ(s.HitTest(&c.p), c.item) << c.p.x << "," << c.p.y;
  EXPECT_EQ(s.HitTest(nullptr), 255);
  // With 9 out of use, (45, 45) lies past the edge of 5 at 40 but inside 6, which reaches to 49.
  s.itemRects[9].inUse = 0;
  const plat::Point between{45, 45};
  EXPECT_EQ(s.HitTest(&between), 6);
}

TEST_F(ScreenBaseTest, KeyboardNavigationFollowsLinksAndAlternates) {
  struct Case {
    const char* what;
    int32_t focus;
    int32_t defaultItem;
    std::set<int32_t> disabled;
    int32_t result;
    const char* log;
  };
  // Down links: 1 -> 2, 2 -> 3; alternates: 3 -> 4, 2 -> 1, 4 -> 3.
  const Case cases[] = {
      {"no focus takes the default item", kNoItem, 2, {}, 2, "H2+"},
      {"a plain link", 1, 0, {}, 2, "N1 H2+"},
      {"a disabled item is passed through its alternate", 2, 0, {3}, 4, "N2 H4+"},
      {"a chain that comes back to the focus stops there", 1, 0, {2}, 1, "N1 H1"},
      {"a loop of disabled items ends after 64 tries", 2, 0, {3, 4}, kNoItem, "N2 H255+"},
      {"an item without links (64 and up)", 200, 0, {}, kNoItem, "N200 H255+"},
      {"no focus and no default item", kNoItem, kNoItem, {}, kNoItem, "H255"},
  };
  for (const Case& c : cases) {
    RecordingScreen s;
    s.Start();
    // After the item come four links and then four alternates, one per direction, with Down second
    // in each group. An alternate is tried when the linked item is disabled: from 2 with 3
    // disabled, the link gives 3 and its alternate gives 4.
    s.SetNavLinks(1, 0, 2, 0, 0, 0, 0, 0, 0);
    s.SetNavLinks(2, 0, 3, 0, 0, 0, 1, 0, 0);
    s.SetNavLinks(3, 0, 0, 0, 0, 0, 4, 0, 0);
    s.SetNavLinks(4, 0, 3, 0, 0, 0, 3, 0, 0);
    s.SetDefaultItem(c.defaultItem);
    std::set<int32_t> disabled = c.disabled;
    // The lambda holds its own copy of the set, so the filter does not depend on the lifetime of
    // the local one.
    s.filter = [disabled](int32_t item) { return disabled.count(item) ? kNoItem : item; };
    s.focusItem = c.focus;
    s.OnKeyDown(plat::vk::Down, 1, 0);
    EXPECT_EQ(s.focusItem, c.result) << c.what;
    EXPECT_EQ(s.Log(), c.log) << c.what;
  }
  RecordingScreen s;
  // Links exist for items 0 to 63 only, so 64 is the first number refused.
  EXPECT_FALSE(s.SetNavLinks(64, 1, 1, 1, 1, 1, 1, 1, 1));
}

TEST_F(ScreenBaseTest, EscWithoutACancelItemSelectsNone) {
  RecordingScreen s;
  s.Start();
  s.OnKeyDown(plat::vk::Escape, 1, 0);
  // With no cancel item set, 255 goes through the same press and selection as a real item, so
  // OnItemSelected must be ready to receive it.
  EXPECT_EQ(s.Log(), "P255+ S255");
  EXPECT_EQ(s.keyLatch, 1);
  s.OnKeyUp(plat::vk::Escape, 1, 0);
  EXPECT_EQ(s.keyLatch, 0);
}

TEST_F(ScreenBaseTest, MouseMovesChangeHoverOnlyOnNewItems) {
  RecordingScreen s;
  s.Start();
  s.OnMouseMove(0, &kOnItem);
  const plat::Point sameItem{13, 13};
  // The test carries lastMouse forward itself, so each move starts where the previous one ended.
  // The step from (12, 12) to (13, 13) stays on item 7 and adds nothing to the log.
  s.lastMouse = kOnItem;
  s.OnMouseMove(0, &sameItem);
  s.lastMouse = sameItem;
  s.OnMouseMove(0, &kOffItem);
  EXPECT_EQ(s.Log(), "H7+ N7");
  EXPECT_EQ(s.hoverItem, kNoItem);
}

// --- movers ------------------------------------------------------------------------------

uint32_t Pixel(const CSurface& s, int x, int y) {
  const uint8_t* p = s.ColourRow(y) + x * 4;
  return p[0] | p[1] << 8 | p[2] << 16;
}

// Sets up a running screen with a patterned backdrop in slot 0 and a red 10 x 10 sprite in slot 1.
// The pattern stores x and y in each pixel, and as both stay below 256 no two pixels are equal.
// Background restored at the wrong place is therefore noticed, which a plain colour would hide.
struct MoverScene {
  MoverScene() {
    backdrop.Create32(200, 200, 0);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) {
        uint8_t* p = backdrop.ColourRow(y) + x * 4;
        p[0] = static_cast<uint8_t>(x);
        p[1] = static_cast<uint8_t>(y);
        p[2] = 0x40;
      }
    sprite.Create32(10, 10, 0);
    sprite.Fill(255, 0, 0);
    screen.Start();
    screen.AttachSurface(0, &backdrop);
    screen.AttachSurface(1, &sprite);
  }
  // True when every backdrop pixel outside (x, y, 10, 10) shows the original pattern.
  bool CleanOutside(int x, int y) const {
    for (int j = 0; j < 200; ++j)
      for (int i = 0; i < 200; ++i) {
        if (i >= x && i < x + 10 && j >= y && j < y + 10) continue;
        if (Pixel(backdrop, i, j) != (0x400000u | j << 8 | i)) return false;
      }
    return true;
  }
  // The surfaces are declared before the screen, so they are destroyed after it and the attached
  // pointers stay valid for the screen's whole life.
  CSurface backdrop, sprite;
  RecordingScreen screen;
};

TEST_F(ScreenBaseTest, AMoverLeavesNoTraceAlongADiagonal) {
  MoverScene m;
  // StartMoverRect takes no time, so this update first gives the screen its clock; the mover then
  // counts from 1000.
  m.screen.Update(1000, nullptr);
  ASSERT_TRUE(m.screen.StartMoverRect(1, 0, 0, 10, 10, 0, 0, 100, 100, 100, 0));
  // Steps of 7 ms move the sprite about 7 pixels, less than its width of 10, so successive
  // positions overlap. The last pass is at 1105, just after the end at 1100.
  for (uint32_t t = 1000; t <= 1110; t += 7) m.screen.Update(t, nullptr);
  EXPECT_EQ(m.screen.moversRunning, 0);
  EXPECT_EQ(Pixel(m.backdrop, 105, 105), 0xFF0000u) << "the sprite lands on its end point";
  EXPECT_TRUE(m.CleanOutside(100, 100)) << "the saved background covers the whole swept area";
}

TEST_F(ScreenBaseTest, AMoverWaitsForItsDelayAcrossAClockWrap) {
  MoverScene m;
  // Sixteen milliseconds before the 32-bit clock wraps: start + 30 is 14, a smaller number than
  // start. Only unsigned differences give the right elapsed time here.
  const uint32_t start = 0xFFFFFFF0u;
  m.screen.Update(start, nullptr);
  ASSERT_TRUE(m.screen.StartMoverRect(1, 0, 0, 10, 10, 20, 20, 120, 20, 100, 50));
  m.screen.Update(start + 30, nullptr);  // still in its delay, after the wrap of the clock
  EXPECT_EQ(m.screen.moversRunning, 1);
  EXPECT_EQ(Pixel(m.backdrop, 25, 25), 0xFF0000u) << "shown at its start point";
  EXPECT_TRUE(m.CleanOutside(20, 20));
  // Of the 100 ms elapsed 50 are delay, leaving half of the duration: 20 + 100 * 50 / 100 = 70.
  m.screen.Update(start + 100, nullptr);  // halfway
  EXPECT_EQ(m.screen.movers[0].currentX, 70);
  m.screen.Update(start + 151, nullptr);
  EXPECT_EQ(m.screen.moversRunning, 0);
  EXPECT_TRUE(m.CleanOutside(120, 20));
}

TEST_F(ScreenBaseTest, ShortAndFinishedMoversLandOnTheirEndPoints) {
  MoverScene m;
  m.screen.Update(5000, nullptr);
  m.screen.StartMoverRect(1, 0, 0, 10, 10, 0, 0, 50, 0, 0, 0);      // duration 0
  m.screen.StartMoverRect(1, 0, 0, 10, 10, 0, 100, 150, 100, 1000, 0);
  m.screen.Update(5001, nullptr);
  EXPECT_EQ(Pixel(m.backdrop, 55, 5), 0xFF0000u);
  EXPECT_EQ(m.screen.moversRunning, 1);
  // Only 1 ms of the second mover's 1000 has passed, so reaching x 150 depends on this call and
  // not on the clock.
  m.screen.FinishMovers();
  EXPECT_EQ(m.screen.moversRunning, 0);
  EXPECT_EQ(Pixel(m.backdrop, 155, 105), 0xFF0000u);
  // Row 105 is 0x69, so the untouched pattern at this point is 0x40691E.
  EXPECT_EQ(Pixel(m.backdrop, 30, 105), 0x406900u | 30u) << "the path is restored";
}

// --- drawing ------------------------------------------------------------------------------

TEST_F(ScreenBaseTest, StretchingUpFillsExactlyTheDestination) {
  RecordingScreen s;
  CSurface small, target;
  small.Create32(4, 4, 0);
  small.Fill(0, 200, 0);
  target.Create32(100, 100, 0);
  target.Fill(0, 0, 90);
  s.AttachSurface(1, &small);
  s.AttachSurface(2, &target);
  ASSERT_TRUE(s.StretchBlit(1, 0, 0, 4, 4, 2, 10, 20, 40, 60));
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      // A 40 x 60 area at (10, 20) ends before x 50 and y 80. Checking every pixel catches both a
      // gap at the far edges and a write beyond them.
      const bool inside = x >= 10 && x < 50 && y >= 20 && y < 80;
      ASSERT_EQ(Pixel(target, x, y), inside ? 0x00C800u : 0x00005Au) << x << "," << y;
    }
  EXPECT_FALSE(s.StretchBlit(1, 0, 0, 4, 4, 3, 0, 0, 8, 8)) << "an empty slot";
}

TEST_F(ScreenBaseTest, ButtonLooksAreLaidOutSideBySideInRows) {
  RecordingScreen s;
  CSurface background, sheet, strip;
  background.Create32(200, 200, 0);
  sheet.Create32(64, 16, 0);
  // A cell holds its place on the screen first, then its source corner and its size. The place is
  // handed on to the finished look as destX and destY.
  sheet.cells[1] = PictureCell{50, 60, 0, 0, 10, 8};
  sheet.cells[2] = PictureCell{50, 60, 10, 0, 10, 8};
  sheet.cells[3] = PictureCell{70, 60, 20, 0, 12, 9};
  strip.Create32(64, 64, 0);
  s.AttachSurface(3, &background);
  s.AttachSurface(4, &sheet);
  s.AttachSurface(5, &strip);
  ScreenButton first, second;
  // The arguments are the background slot, the sheet slot and one cell per look; -1 leaves that
  // look undefined.
  ASSERT_TRUE(SetButtonParts(&first, 3, 4, 1, 2, -1, -1));
  ASSERT_TRUE(SetButtonParts(&second, 3, 4, 3, -1, -1, -1));
  ASSERT_TRUE(s.BuildButtonImages(5, &first));
  // Every button starts a new row below the earlier ones, so the order of these calls fixes the
  // positions. The first row is 8 high, which puts this button at y 8; its height of 9 moves the
  // next row to 17. The strip width is that of the widest row, 10 + 10 = 20.
  ASSERT_TRUE(s.BuildButtonImages(5, &second));
  struct Case {
    const SpriteDesc& look;
    int srcX, srcY, w, h, destX, destY;
  };
  const Case cases[] = {
      {first.looks[0], 0, 0, 10, 8, 50, 60},
      {first.looks[1], 10, 0, 10, 8, 50, 60},
      {second.looks[0], 0, 8, 12, 9, 70, 60},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.look.slot, 5);
    EXPECT_EQ(c.look.srcX, c.srcX);
    EXPECT_EQ(c.look.srcY, c.srcY);
    EXPECT_EQ(c.look.width, c.w);
    EXPECT_EQ(c.look.height, c.h);
    EXPECT_EQ(c.look.destX, c.destX);
    EXPECT_EQ(c.look.destY, c.destY);
  }
  EXPECT_EQ(first.parts[2].defined, 0);
  EXPECT_EQ(s.buttonStripWidth, 20);
  EXPECT_EQ(s.buttonStripNextRow, 17);
  ScreenButton broken;
  SetButtonParts(&broken, 3, 9, 1, -1, -1, -1);  // slot 9 is empty
  EXPECT_FALSE(s.BuildButtonImages(5, &broken));
}

TEST_F(ScreenBaseTest, SlotsRefuseBadNumbersAndSizes) {
  RecordingScreen s;
  EXPECT_FALSE(s.CreateSurface(32, 10, 10));
  EXPECT_FALSE(s.CreateSurface(-1, 10, 10));
  // A size of zero fails without leaving a half-made surface, as the empty slot afterwards shows.
  EXPECT_FALSE(s.CreateSurface(3, 0, 10));
  EXPECT_EQ(s.SlotSurface(3), nullptr);
  ASSERT_TRUE(s.CreateSurface(3, 8, 4));
  const CSurface* made = s.SlotSurface(3);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->hasAlpha);
  EXPECT_EQ(made->AlphaPlane()[0], 0) << "created transparent";
  EXPECT_FALSE(s.AttachSurface(3, nullptr));
  // Slot 3 is valid as source and as destination, so the mode alone causes the refusal.
  EXPECT_FALSE(s.Blit(2, 3, 0, 0, 4, 4, 3, 0, 0)) << "mode 2";
  EXPECT_FALSE(s.Blit(0, 3, 0, 0, 4, 4, 7, 0, 0)) << "empty destination";
  SpriteDesc d;
  EXPECT_FALSE(s.GetCellDesc(&d, 0, 1)) << "slot 0 has no cells to give";
  EXPECT_FALSE(s.GetCellDesc(&d, 3, 513));
  s.Reset();
  EXPECT_EQ(s.SlotSurface(3), nullptr);
}

}  // namespace
