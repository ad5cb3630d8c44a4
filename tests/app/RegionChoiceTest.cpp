// The main window's region choices: hit tests by rectangle and hit map, arrow navigation by
// geometry and by explicit links, the hit map painted from masks and pages (odd widths, parts
// outside the map), and the commands that fill the regions and start or poll a choice.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/MainWnd.h"
#include "core/KeyState.h"
#include "platform/Keys.h"
#include "resource/Surface.h"
#include "scenario/ScenarioEngine.h"
#include "screen/StoryFixture.h"

namespace {
using screentest::ScreenFixture;
using screentest::Story;

// Checks how a point or an arrow key is turned into a region number, first by calling the window
// directly and then through scripts. The fixture tests fill the window's region, link and page
// arrays by hand, and switch regions on and off through engine variables that the window reads at
// each query. A hit map, once painted or loaded, gives region numbers per pixel beside the
// rectangles. The command tests run a small story and read its outcome back from script variables,
// so the script has to reach the command before a click is sent.
constexpr int kUp = plat::vk::Up, kDown = plat::vk::Down, kLeft = plat::vk::Left, kRight = plat::vk::Right;

class RegionTest : public ScreenFixture {
 protected:
  void SetUp() override {
    Start();
    w = g_mainWnd;
    // The regions' conditions live at variables 100 and up, so the array has to be large enough
    // before a region is enabled.
    w->engine->Variables().SetSize(1000);
  }
  // Region i enabled while variable 100 + i is not 0.
  void Region(int i, int left, int top, int right, int bottom, bool on = true) {
    ChoiceRegion& r = w->choiceRegions[static_cast<size_t>(i)];
    // Condition kind 1 reads a variable, here 100 + i; the scripts further down use kind 0, which
    // reads a flag.
    r = ChoiceRegion{left, top, right, bottom, 1, static_cast<uint16_t>(100 + i), 0, 0, 0, 0};
    Enable(i, on);
    // The count only grows, so regions may be added in any order: adding region 2 makes it 3.
    // Regions at or above the count are ignored by the hit test.
    w->regionCount = static_cast<uint8_t>(std::max<int>(w->regionCount, i + 1));
  }
  // Changes the variable and not the region, so the next query sees it without the region being
  // stored again.
  void Enable(int i, bool on) { w->engine->SetVariable(100 + i, on ? 1 : 0); }
  // An 8-bit page of the given size, every pixel from `pixel` (x, y).
  template <typename F>
  void Page8(int page, int width, int height, F pixel) {
    auto s = std::make_unique<CSurface>();
    // The palette can stay black because hit-map painting is tested on pixel indexes, not on
    // colours.
    const std::vector<uint8_t> palette(256 * 4, 0);
    ASSERT_TRUE(s->Create8(width, height, palette.data()));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) s->ColourRow(y)[x] = static_cast<uint8_t>(pixel(x, y));
    w->stage->pages[static_cast<size_t>(page)] = std::move(s);
  }

  // A grid: 0 and 1 on the top row, 2 and 3 below them, 4 and 5 (the same rectangle) below 2,
  // and 6 beside 4 touching its column only at an edge.
  void Grid() {
    Region(0, 0, 0, 100, 50);
    Region(1, 200, 0, 300, 50);
    Region(2, 0, 100, 100, 150);
    Region(3, 200, 100, 300, 150);
    Region(4, 0, 200, 100, 250);
    Region(5, 0, 200, 100, 250);
    // Its left edge, 100, equals the right edge of 4; the right edge is exclusive, so the two
    // share no column.
    Region(6, 100, 300, 200, 350);
  }

  CMainWnd* w = nullptr;
};

TEST_F(RegionTest, ArrowsFindTheNearestRegionBesideTheCurrentOneWithTiesToTheHigherNumber) {
  Grid();
  const struct {
    int current, key, disabled, expected;
    const char* why;
  } cases[] = {
      {0, kDown, -1, 2, "the nearest top below"},
      {0, kUp, -1, 5, "nothing above: the wrap takes the largest top, 5 over 4"},
      {0, kRight, -1, 1, "the row's next"},
      {0, kLeft, -1, 1, "nothing left: wraps to the right end"},
      {2, kDown, -1, 5, "a tie of equal tops goes to the higher number"},
      {3, kRight, -1, 2, "wraps to the row's start"},
      {3, kUp, -1, 1, "only its own column"},
      {3, kDown, -1, 1, "nothing below: the smallest top of its column"},
      {4, kDown, -1, 0, "6 touches the column at an edge only: not beside it"},
      {0, kDown, 2, 5, "a disabled region is passed over"},
      {2, kDown, 2, 2, "a disabled current region stays"},
      {-1, kDown, -1, -1, "no current region"},
      {1, kDown, -1, 3, ""},
  };
  for (const auto& c : cases) {
    // Re-enables what the previous case disabled; a disabled value of -1 matches no region and
    // leaves all seven on.
    for (int i = 0; i <= 6; ++i) Enable(i, i != c.disabled);
    // For 0 and Down with 2 disabled, the next top in the column is 200, shared by 4 and 5, and
    // the higher number 5 wins.
    EXPECT_EQ(w->FindRegionInDirection(c.current, c.key), c.expected)
        << "from " << c.current << " key " << c.key << ": " << c.why;
  }
}

TEST_F(RegionTest, ExplicitLinksFollowTheAlternatesPastDisabledRegions) {
  // Empty rectangles give geometry nothing to work with, so the answers below can come only from
  // the links.
  for (int i = 0; i < 4; ++i) Region(i, 0, 0, 0, 0);
  auto link = [&](int region, int right, int alternateRight) {
    RegionNeighbours& n = w->regionNeighbours[static_cast<size_t>(region)];
    // Slot 3 is the one read for the right arrow; the record counts only once valid is set.
    n.links[3] = static_cast<uint8_t>(right);
    n.alternates[3] = static_cast<uint8_t>(alternateRight);
    n.valid = 1;
  };
  link(0, 1, 0);
  link(1, 1, 2);  // 1 disabled: its alternate leads on to 2
  link(2, 2, 0);
  int next = -9;
  EXPECT_FALSE(w->FindNeighbour(3, kRight, &next)) << "no record set";
  EXPECT_TRUE(w->FindNeighbour(0, kRight, &next));
  EXPECT_EQ(next, 1);
  Enable(1, false);
  EXPECT_TRUE(w->FindNeighbour(0, kRight, &next));
  EXPECT_EQ(next, 2);
  // The walk goes 0 to 1 (disabled), by its alternate to 2 (disabled), and by that one's alternate
  // back to 0, where it has to stop and not circle.
  Enable(2, false);
  EXPECT_TRUE(w->FindNeighbour(0, kRight, &next));
  EXPECT_EQ(next, 0) << "the walk came back: the current region stays";
  link(0, 255, 255);  // -1 as the script's command stores it
  EXPECT_TRUE(w->FindNeighbour(0, kRight, &next));
  EXPECT_EQ(next, 0) << "a link to no region leads nowhere";
}

TEST_F(RegionTest, TheFirstArrowTakesTheRegionUnderThePointerAndNoEnabledRegionLeavesItAlone) {
  Grid();
  h.platform.window.cursor = plat::Point{50, 120};  // over region 2
  w->MoveRegionSelection(kDown);
  // Regions 4 and 5 tie as the nearest tops below 2, so the higher number is taken.
  EXPECT_EQ(w->choiceCurrent, 5) << "from 2, not from the default";
  EXPECT_EQ(w->choiceRegions[5].highlighted, 1);
  w->MoveRegionSelection(kUp);
  EXPECT_EQ(w->choiceCurrent, 2) << "later arrows go on from the current region";
  EXPECT_EQ(w->choiceRegions[5].highlighted, 0);
  for (int i = 0; i <= 6; ++i) Enable(i, false);
  // With nothing enabled the selection keeps its old value and is not reset to -1.
  w->MoveRegionSelection(kDown);
  EXPECT_EQ(w->choiceCurrent, 2);
}

TEST_F(RegionTest, HitTestsTakeTheLowestEnabledRegionByRectangleOrMap) {
  Region(0, 10, 10, 60, 60);
  Region(1, 0, 0, 100, 100);
  Region(2, -1, -1, 0, 0);  // the corner a simulated click reports
  // An empty rectangle contains no point, so region 3 can be hit only through the map.
  Region(3, 0, 0, 0, 0);
  EXPECT_EQ(w->HitTestRegion(20, 20), 0) << "overlapping: the lower number";
  EXPECT_EQ(w->HitTestRegion(5, 5), 1);
  EXPECT_EQ(w->HitTestRegion(-1, -1), 2);
  EXPECT_EQ(w->HitTestRegion(100, 100), -1) << "right and bottom are outside";
  Enable(0, false);
  EXPECT_EQ(w->HitTestRegion(20, 20), 1);
  Page8(7, 640, 480, [](int x, int y) { return x >= 300 && x < 310 && y >= 300 && y < 305 ? 1 : 0; });
  // With the last argument 0, zero pixels are written too, as 0; the map therefore holds 3 inside
  // the small block and 0 elsewhere.
  w->PaintHitMap(7, 0, 0, 640, 480, 0, 0, 3, 0);
  EXPECT_EQ(w->HitTestRegion(305, 302), 3);
  EXPECT_EQ(w->HitTestRegion(305, 310), -1) << "map bytes of 0 are region 0, which is disabled";
  EXPECT_EQ(w->GetHitMapValue(640, 0), -1);
  EXPECT_EQ(w->GetHitMapValue(0, -1), -1);
  // Region 3 is still enabled and still in the map, but a count of 3 admits only 0 to 2.
  w->regionCount = 3;
  EXPECT_EQ(w->HitTestRegion(305, 302), -1) << "only regions below the count take part";
}

TEST_F(RegionTest, PaintingTheMapFromPagesReadsRowsAtTheirStrideAndStaysInsideTheMap) {
  // 5 x 3 (rows padded to 8 bytes): the pixel value is 1 + column on odd rows, 0 on even ones.
  Page8(8, 5, 3, [](int x, int y) { return y % 2 ? 1 + x : 0; });
  // Reading the rows as 5 bytes each would start row 1 in the padding of row 0 and shift the
  // result.
  w->PaintHitMap(8, 0, 0, 5, 3, 0, 0, 9, 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(w->GetHitMapValue(x, y), y % 2 ? 9 : 0) << x << "," << y;
  // Opaque only: zero pixels leave what was there.
  Page8(8, 5, 3, [](int x, int) { return x == 2 ? 1 : 0; });
  // The last argument 1 skips zero pixels: column 2 becomes 4, while (1, 1) keeps the 9 painted
  // before.
  w->PaintHitMap(8, 0, 0, 5, 3, 0, 0, 4, 1);
  EXPECT_EQ(w->GetHitMapValue(2, 0), 4);
  EXPECT_EQ(w->GetHitMapValue(1, 1), 9);
  // A 32-bit page: any non-zero pixel.
  auto s = std::make_unique<CSurface>();
  ASSERT_TRUE(s->Create32(3, 2, 0, true));
  std::memset(s->ColourRow(1), 0x10, 3 * 4);
  w->stage->pages[9] = std::move(s);
  // Map row 10 takes the page's zero row and map row 11 the filled one.
  w->PaintHitMap(9, 0, 10, 3, 12, 0, 10, 6, 0);
  EXPECT_EQ(w->GetHitMapValue(1, 10), 0);
  EXPECT_EQ(w->GetHitMapValue(1, 11), 6);
  // Rectangles reaching past the map or the page: clipped, nothing else written.
  Page8(10, 8, 8, [](int, int) { return 1; });
  w->PaintHitMap(10, 636, 476, 100, 100, 636, 476, 7, 0);
  // Placed at -4, -4, only the page's pixels 4 to 7 fall on the map, at 0 to 3 in each direction.
  w->PaintHitMap(10, -4, -4, 8, 8, -4, -4, 7, 0);
  EXPECT_EQ(w->GetHitMapValue(639, 479), 0) << "past the page's own 8 x 8: a zero pixel";
  EXPECT_EQ(w->GetHitMapValue(0, 0), 7);
  EXPECT_EQ(w->GetHitMapValue(3, 3), 7);
  EXPECT_EQ(w->GetHitMapValue(4, 4), 0);
  // An empty page does nothing.
  w->PaintHitMap(11, 0, 0, 640, 480, 0, 0, 5, 0);
  EXPECT_EQ(w->GetHitMapValue(3, 3), 7);
  w->FreeHitMap();
  // -1 means there is no map or the point is outside it, which differs from 0, the number of a
  // real region.
  EXPECT_EQ(w->GetHitMapValue(3, 3), -1);
}

TEST_F(RegionTest, LoadingTheMapFromAMaskClipsItToTheMap) {
  // 7 x 2 (a width that pads): the red value of each pixel is its region number.
  tool::Image mask = screentest::Solid(7, 2, 0, 0, 0);
  for (int x = 0; x < 7; ++x) {
    // Row 0 holds 1 to 7 and row 1 holds 20 to 26, so a value tells which mask pixel it came from.
    mask.At(x, 0)[0] = static_cast<uint8_t>(1 + x);
    mask.At(x, 1)[0] = static_cast<uint8_t>(20 + x);
  }
  Mask("MAP", mask);
  ASSERT_TRUE(w->LoadHitMap("MAP", 10, 20));
  EXPECT_EQ(w->GetHitMapValue(10, 20), 1);
  EXPECT_EQ(w->GetHitMapValue(16, 20), 7);
  EXPECT_EQ(w->GetHitMapValue(10, 21), 20) << "the second row starts a stride on";
  // One column past the mask's seven: inside the map but not covered, hence 0 and not -1.
  EXPECT_EQ(w->GetHitMapValue(17, 20), 0);
  ASSERT_TRUE(w->LoadHitMap("MAP", 636, 479));
  // Map column 639 is mask column 3, whose value is 1 + 3; the mask's second row would be row 480,
  // below the map.
  EXPECT_EQ(w->GetHitMapValue(639, 479), 4);
  ASSERT_TRUE(w->LoadHitMap("MAP", -5, -1)) << "a map placed partly above and left of the screen";
  // With the origin at -5, -1 the map's first pixel is mask pixel (5, 1), which is 20 + 5.
  EXPECT_EQ(w->GetHitMapValue(0, 0), 25);
  EXPECT_EQ(w->GetHitMapValue(1, 0), 26);
  EXPECT_EQ(w->GetHitMapValue(2, 0), 0);
  EXPECT_FALSE(w->LoadHitMap("MAP", 641, 0));
  EXPECT_FALSE(w->LoadHitMap("NONE", 0, 0));
  EXPECT_FALSE(w->LoadHitMap("", 0, 0));
}

// --- the commands ------------------------------------------------------------------------------

TEST(RegionCommandsTest, RegionsAndLinksAreStoredByTheirNumbersModulo64) {
  // Modulo 64, 70 becomes region 6, 65 becomes 1 and 66 becomes 2; the remainder of -65 is -1,
  // which still means no region.
  Story s(
      "SetChoiceRegion 70, 1, 2, 3, 4, 1, 300, #102030\n"
      "SetRegionNeighbours 65, -1, 65, 2, -65, 0, 1, 2, 3\n"
      "ResetChoice 66\n"
      "Halt\n");
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.RunUntilState(255));
  const ChoiceRegion& r = g_mainWnd->choiceRegions[6];
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.bottom, 4);
  EXPECT_EQ(r.conditionKind, 1);
  EXPECT_EQ(r.conditionIndex, 300);
  EXPECT_EQ(r.red, 0x10);
  EXPECT_EQ(r.blue, 0x30);
  const RegionNeighbours& n = g_mainWnd->regionNeighbours[1];
  EXPECT_EQ(n.valid, 1);
  // Links are stored as unsigned bytes, so -1 reads as 255 until it is cast back.
  EXPECT_EQ(static_cast<int8_t>(n.links[0]), -1);
  EXPECT_EQ(n.links[1], 1);
  EXPECT_EQ(static_cast<int8_t>(n.links[3]), -1) << "-65 keeps its sign";
  EXPECT_EQ(g_mainWnd->choiceDefault, 2);
  EXPECT_EQ(g_mainWnd->choiceCurrent, -1);
}

// Regions 1 and 2 side by side, enabled by flag 5; a blocking choice (flags given) into
// variables 10 (the region) and 11 (how), then variable 12 := 1.
std::string BlockingStory(int flagBits) {
  // Flag 5 has to be set or neither region could be chosen. Variable 12 is written only after the
  // choice lets the story go on, so it marks the end of the wait.
  return "HoldFlags 255\nSetFlag 5, 1\n"
         "SetChoiceRegion 1, 100, 100, 200, 200, 0, 5, #FFFFFF\n"
         "SetChoiceRegion 2, 300, 100, 400, 200, 0, 5, #FFFFFF\n"
         "WaitChoiceRegion 10, 11, 3, " +
         std::to_string(flagBits) + "\nSetVariable 12, 1\nHalt\n";
}

TEST(RegionCommandsTest, ABlockingChoiceEndsWithTheClickedRegionOrTheRightButtonsCancel) {
  const struct {
    int flagBits, x, y, button, region, how;
    bool ends;
  } cases[] = {
      {2, 350, 150, 1, 2, 1, true},
      {2, 50, 50, 1, -1, 1, true},   // outside every region
      {3, 150, 150, 2, 1, -1, true},  // the right button may cancel
      {2, 150, 150, 2, 0, 0, false},  // it may not
  };
  for (const auto& c : cases) {
    Story s(BlockingStory(c.flagBits));
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.RunUntilState(133));
    s.RunFor(50);
    // Bit 0 of the flags, which permits the right button's cancel, shows in the active state:
    // flags 3 give 2, flags 2 give 1.
    EXPECT_EQ(g_mainWnd->choiceActive, c.flagBits & 1 ? 2 : 1);
    // The click is scheduled 10 ms ahead, so it arrives inside the following run, while the choice
    // is waiting.
    s.Click(s.Now() + 10, c.x, c.y, c.button);
    s.RunFor(200);
    EXPECT_EQ(s.Var(12), c.ends ? 1 : 0) << c.flagBits << " button " << c.button;
    // The story is still waiting here, so the region and how variables have no result to check.
    if (!c.ends) continue;
    EXPECT_EQ(s.Var(10), c.region);
    EXPECT_EQ(s.Var(11), c.how);
    EXPECT_EQ(g_mainWnd->choiceActive, 0);
  }
}

TEST(RegionCommandsTest, APollReturnsAtOnceAndReportsTheRegionUnderThePointerAndAClick) {
  // Edge mode (bit 2): a complete click between two polls takes the region.
  Story s(
      "HoldFlags 255\nSetFlag 5, 1\n"
      "SetChoiceRegion 1, 100, 100, 200, 200, 0, 5, #FFFFFF\n"
      "loop:\n"
      "IncVariable 13\n"
      "WaitChoiceRegion 10, 11, 2, 4\n"
      "CompareChain $11 == 2 goto done\n"
      "SetTimer 17\nWaitTimer\nGoto loop\n"
      "done:\nSetVariable 12, 1\nHalt\n");
  // The pointer rests on region 1 from the start, so the polls before the click show that hovering
  // alone takes nothing.
  s.h.platform.window.cursor = plat::Point{150, 150};
  ASSERT_TRUE(s.Start());
  s.RunFor(300);
  // Variable 13 counts the passes through the loop; a poll that blocked would leave it at 1.
  EXPECT_GT(s.Var(13), 3) << "the poll does not wait";
  EXPECT_EQ(s.Var(12), 0);
  EXPECT_EQ(s.Var(11), 0) << "nothing taken yet";
  s.Click(s.Now() + 10, 150, 150);
  s.RunFor(300);
  // The done label is reached only when variable 11 is 2, so this also proves what the poll
  // reported for the click.
  EXPECT_EQ(s.Var(12), 1);
  EXPECT_EQ(s.Var(10), 1);
}

TEST(RegionCommandsTest, AMissingHitMapPictureShowsItsMessageAndTheStoryGoesOn) {
  Story s("LoadHitMap \"NOPE\", 0, 0\nClipCursor 0, 0, 0, 0\nSetVariable 12, 1\nHalt\n");
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.RunUntilState(255));
  EXPECT_EQ(s.Var(12), 1);
  // Has to stop the test on failure, because back() on an empty list is undefined.
  ASSERT_FALSE(s.h.platform.messageBox.calls.empty());
  EXPECT_EQ(s.h.platform.messageBox.calls.back().text, "Failed to load selection layout picture.");
  EXPECT_EQ(g_mainWnd->cursorClip, nullptr) << "four zeros free the cursor with nothing kept";
}

}  // namespace
