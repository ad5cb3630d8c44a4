// The scroll view and the shake, step by step on the virtual clock: view offsets, late frames,
// the advance key, right clicks and drags by mode, shake steps with their window scrolls and
// strips, clock wraps and pages freed while they run.
#include <gtest/gtest.h>

#include <vector>

#include "StageFixture.h"

namespace {

using namespace stagetest;

class ViewShakeTest : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    SetUpOldAndNew();
    MakePage(2, 1280, 480, NewColour);  // twice as wide as the screen
  }
  // A pan over the whole of page 2 through the whole screen from (0, 0) to (640, 0).
  bool StartPan(int mode, int duration, plat::Point start = {0, 0}, plat::Point end = {640, 0}) {
    return stage->StartView(mode, 2, {0, 0, 1280, 480}, {0, 0, 640, 480}, start, end, duration);
  }
  uint32_t Now() { return platform.clock.Now(); }
  void Step(uint32_t ms) {
    platform.clock.Advance(ms);
    stage->TickViewAndShake(Now());
  }
  // The page-2 x the window's left column shows, modulo 256 (the pattern's period).
  int ShownLeft() {
    for (int x = 0; x < 256; ++x)
      if (platform.window.PixelAt(0, 0) == NewColour(x, 0) && platform.window.PixelAt(1, 3) == NewColour(x + 1, 3))
        return x;
    return -1;
  }
};

TEST_F(ViewShakeTest, ViewsThatCannotPanAreRefused) {
  struct Case {
    const char* what;
    int page;
    plat::Rect bounds, screen;
  } cases[] = {
      {"bounds inside the rectangle", 2, {0, 0, 640, 480}, {0, 0, 640, 480}},
      {"bounds beyond the page are cut to it", 0, {-100, -100, 2000, 2000}, {0, 0, 640, 480}},
      {"an empty page", 9, {0, 0, 1280, 480}, {0, 0, 640, 480}},
      {"a negative page", -2, {0, 0, 1280, 480}, {0, 0, 640, 480}},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(stage->StartView(0, c.page, c.bounds, c.screen, {0, 0}, {100, 0}, 500)) << c.what;
    EXPECT_EQ(stage->viewActive, 0) << c.what;
    EXPECT_EQ(stage->tickMode, 0) << c.what;
  }
  EXPECT_EQ(platform.window.PresentCount(), 0u) << "nothing visible changed";
  // A screen rectangle reaching outside the window is cut to it.
  ASSERT_TRUE(stage->StartView(5, 2, {0, 0, 1280, 480}, {-50, 100, 700, 300}, {0, 0}, {0, 0}, 500));
  EXPECT_EQ(stage->viewScreenRect.left, 0);
  EXPECT_EQ(stage->viewScreenRect.right, 640);
  EXPECT_EQ(stage->viewWidth, 640);
  EXPECT_EQ(stage->viewHeight, 200);
}

TEST_F(ViewShakeTest, PanOffsetsFrameByFrame) {
  ASSERT_TRUE(StartPan(0, 1000));
  EXPECT_EQ(stage->tickMode, 2);
  EXPECT_EQ(stage->viewActive, 1);
  // Offsets are 640 x elapsed / 1000, rounded down; a step covers at most 200 ms.
  struct StepCase {
    uint32_t dt;
    int left;
  } steps[] = {{17, 10}, {17, 21}, {100, 85}, {1000, 213}, {5, 216}, {0, 216},
                                           {600, 344}, {200, 472}, {200, 600}, {60, 639}, {1, 640}};
  for (const StepCase& s : steps) {
    Step(s.dt);
    EXPECT_EQ(stage->viewSourceRect.left, s.left) << "after " << s.dt;
    EXPECT_EQ(ShownLeft(), s.left % 256) << "after " << s.dt;
  }
  EXPECT_EQ(stage->viewActive, 0) << "the end point ends the view";
  EXPECT_EQ(stage->tickMode, 0);
  // The picture the view showed stays in the displayed page.
  EXPECT_EQ(PixelOf(*stage->GetPage(0), 0, 0), NewColour(640, 0));
  EXPECT_EQ(PixelOf(*stage->GetPage(0), 639, 479), NewColour(1279, 479));
  EXPECT_EQ(ShownLeft(), 640 % 256);
}

TEST_F(ViewShakeTest, ViewAcrossAClockWrap) {
  platform.clock.Set(0xFFFFFFF0u);
  ASSERT_TRUE(StartPan(0, 100));
  Step(50);  // the clock wraps within this step
  EXPECT_EQ(stage->viewSourceRect.left, 320);
  Step(50);
  EXPECT_EQ(stage->viewActive, 0);
}

TEST_F(ViewShakeTest, AdvanceKeyHurriesTheView) {
  platform.events.SetKeyDown(plat::vk::Control, true);
  ASSERT_TRUE(StartPan(0, 60000));
  Step(1);
  EXPECT_EQ(stage->viewActive, 0) << "a view started with the key held reaches its end at the first step";
  EXPECT_EQ(PixelOf(*stage->GetPage(0), 0, 0), NewColour(640, 0));
  platform.events.SetKeyDown(plat::vk::Control, false);
  ASSERT_TRUE(StartPan(0, 1000, {0, 0}, {640, 0}));
  Step(100);
  platform.events.SetKeyDown(plat::vk::Control, true);
  Step(100);
  EXPECT_EQ(stage->viewActive, 0) << "held during the pan, the key ends it where it is";
  EXPECT_EQ(PixelOf(*stage->GetPage(0), 0, 0), NewColour(128, 0));
  platform.events.SetKeyDown(plat::vk::Control, false);
}

TEST_F(ViewShakeTest, RightClicksByMode) {
  struct Case {
    int mode;
    uint32_t before;       // ms of pan before the click
    bool activeAfter;
    int durationAfter;     // -1: not looked at
  } cases[] = {
      {0, 100, true, 1000},    // nothing
      {1, 100, true, 300},     // the 900 ms left in a third
      {1, 970, true, 10},      // 30 ms left: 10 ms
      {1, 998, true, 1},       // 2 ms left: 1 ms
      {2, 100, false, -1},     // ends where it is
      {5, 0, true, 1000},      // nothing
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(StartPan(c.mode, 1000)) << c.mode;
    for (uint32_t t = 0; t < c.before; t += 100) Step(std::min<uint32_t>(100, c.before - t));
    const int left = stage->viewSourceRect.left;
    stage->OnViewClick();
    EXPECT_EQ(stage->viewActive != 0, c.activeAfter) << "mode " << c.mode;
    if (c.durationAfter >= 0) {
      EXPECT_EQ(stage->viewDuration, c.durationAfter) << "mode " << c.mode << " after " << c.before;
    } else {
      EXPECT_EQ(PixelOf(*stage->GetPage(0), 0, 0), NewColour(left, 0)) << "fixed where it was";
    }
    const int duration = stage->viewDuration;
    stage->OnViewClick();
    EXPECT_EQ(stage->viewDuration, duration) << "only the first click counts";
    if (c.mode == 1) {
      for (int t = 0; t < c.durationAfter; t += 100) Step(std::min(100, c.durationAfter - t));
      EXPECT_EQ(stage->viewActive, 0) << "the hurried pan ends on time";
      EXPECT_EQ(stage->viewSourceRect.left, 640);
    }
    stage->StopEffects(2);
  }
}

TEST_F(ViewShakeTest, DragsAndTheirRightClick) {
  platform.window.cursor = {300, 200};
  ASSERT_TRUE(StartPan(3, 1000, {320, 0}, {640, 0}));
  EXPECT_EQ(stage->tickMode, 0) << "a draggable view waits for the mouse";
  const uint32_t left = mouse_flags::kLeft;
  stage->OnViewMouseMove(left, {310, 200});
  EXPECT_EQ(stage->viewSourceRect.left, 320) << "no drag before a press inside";
  EXPECT_TRUE(stage->OnViewButtonDown({310, 200}));
  struct Move {
    uint32_t flags;
    plat::Point to;
    int left;
  } moves[] = {
      {left, {350, 200}, 280},                         // mouse right: the shown part moves left
      {left, {340, 260}, 290},                         // the height cannot move
      {left | mouse_flags::kShift, {100, 200}, 290},   // another key held: no drag
      {left, {600, 200}, 0},                           // cut at the bounds
      {left, {700, 200}, 0},                           // outside the rectangle: the drag ends
      {left, {500, 200}, 0},
  };
  for (const Move& m : moves) {
    stage->OnViewMouseMove(m.flags, m.to);
    EXPECT_EQ(stage->viewSourceRect.left, m.left) << m.to.x << "," << m.to.y;
    EXPECT_EQ(ShownLeft(), m.left % 256);
  }
  EXPECT_FALSE(stage->OnViewButtonDown({700, 10}));
  // Mode 3's right click pans from here to the end at the whole pan's speed: 1000 ms for 320
  // pixels is 3 ms a pixel (integer division first), so 640 pixels take 1920 ms.
  stage->OnViewClick();
  EXPECT_EQ(stage->tickMode, 2);
  EXPECT_EQ(stage->viewDuration, 1920);
  Step(200);
  EXPECT_EQ(stage->viewSourceRect.left, 66);
  stage->OnViewMouseMove(left, {300, 200});
  EXPECT_EQ(stage->viewSourceRect.left, 66) << "no drag after the click";
  stage->StopEffects(255);
}

TEST_F(ViewShakeTest, FreedPagesDuringAView) {
  ASSERT_TRUE(StartPan(0, 1000));
  Step(100);
  EXPECT_TRUE(stage->CreatePage(2, 0, 0));  // the view's page goes
  Step(100);
  stage->Paint(nullptr);
  EXPECT_TRUE(stage->CreatePage(0, 0, 0));  // and the displayed page
  for (int i = 0; i < 4; ++i) Step(200);
  EXPECT_EQ(stage->viewActive, 0) << "the view still runs to its end";
  EXPECT_EQ(platform.window.PixelAt(10, 10), 0u);
}

TEST_F(ViewShakeTest, ACaptureDuringAViewHoldsTheViewsPartAlone) {
  struct Case {
    const char* what;
    int pageWidth, pageHeight, offsetX, offsetY;
  } cases[] = {
      {"a page of the screen's size", 640, 480, 0, 0},
      {"a larger page shown at an offset", 800, 600, 100, 50},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(stage->CreatePage(0, c.pageWidth, c.pageHeight));
    PaintPattern(*stage->GetPage(0), false);
    stage->ShowPage(0, c.offsetX, c.offsetY);
    // A 320 x 240 view at (100, 50) of the screen, showing page 2 from (300, 20).
    ASSERT_TRUE(stage->StartView(5, 2, {0, 0, 1280, 480}, {100, 50, 420, 290}, {300, 20}, {300, 20}, 500)) << c.what;
    std::unique_ptr<CSurface> shot = stage->CaptureScreen();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->Width(), c.pageWidth) << c.what;
    const int x0 = 100 + c.offsetX, y0 = 50 + c.offsetY;
    EXPECT_EQ(PixelOf(*shot, x0, y0), NewColour(300, 20)) << c.what;
    EXPECT_EQ(PixelOf(*shot, x0 + 319, y0 + 239), NewColour(619, 259)) << c.what;
    EXPECT_EQ(PixelOf(*shot, x0 - 1, y0), 0u) << c.what << ": the rest stays black";
    EXPECT_EQ(PixelOf(*shot, x0 + 320, y0 + 239), 0u) << c.what;
    stage->StopEffects(2);
    shot = stage->CaptureScreen();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(PixelOf(*shot, x0 - 1, y0), OldColour(x0 - 1, y0)) << c.what << ": the page once the view is gone";
  }
}

TEST_F(ViewShakeTest, ShakeStepsFrameByFrame) {
  // 2 cycles of (4, 2) in 100 ms: 25 ms a picture, left-up, right-down, left-up, then plain.
  ASSERT_TRUE(stage->StartShake(2, 4, 2, 100));
  EXPECT_EQ(stage->tickMode, 3);
  struct StepCase {
    uint32_t dt;
    int scrolls;       // window scrolls so far
    int shiftX, shiftY;  // the window shows page (x + shiftX, y + shiftY)
    bool shaking;
  } steps[] = {
      {1, 1, 4, 2, true},    {24, 1, 4, 2, true},  {1, 1, 4, 2, true},  // due only once past the step's end
      {1, 2, -4, -2, true},  {26, 3, 4, 2, true},  {26, 3, 0, 0, false},
  };
  for (const StepCase& s : steps) {
    Step(s.dt);
    EXPECT_EQ(static_cast<int>(platform.window.Scrolls().size()), s.scrolls) << "t " << Now();
    EXPECT_EQ(stage->shaking != 0, s.shaking) << "t " << Now();
    for (plat::Point p : {plat::Point{10, 10}, plat::Point{320, 240}, plat::Point{600, 400}})
      EXPECT_EQ(platform.window.PixelAt(p.x, p.y), OldColour(p.x + s.shiftX, p.y + s.shiftY)) << "t " << Now();
    if (s.shaking && s.shiftX > 0) {
      EXPECT_EQ(platform.window.PixelAt(637, 100), 0u) << "the right strip";
      EXPECT_EQ(platform.window.PixelAt(100, 479), 0u) << "the bottom strip";
    } else if (s.shaking) {
      EXPECT_EQ(platform.window.PixelAt(2, 100), 0u) << "the left strip";
      EXPECT_EQ(platform.window.PixelAt(100, 1), 0u) << "the top strip";
    }
    if (s.shaking) {
      // A repaint during the shake draws the same displaced picture.
      const std::vector<uint8_t> before = platform.window.Screen();
      stage->Paint(nullptr);
      EXPECT_EQ(platform.window.Screen(), before) << "t " << Now();
    }
  }
  const auto scrolls = platform.window.Scrolls();
  ASSERT_EQ(scrolls.size(), 3u);
  EXPECT_EQ(scrolls[0].dx, -4);
  EXPECT_EQ(scrolls[0].dy, -2);
  EXPECT_EQ(scrolls[1].dx, 8);
  EXPECT_EQ(scrolls[1].dy, 4);
  EXPECT_EQ(scrolls[2].dx, -8);
  EXPECT_EQ(scrolls[2].dy, -4);
  // The first scroll uncovers the right and bottom strips: 4 x 478 and 640 x 2.
  EXPECT_EQ(scrolls[0].uncovered.Area(), 4 * 478 + 640 * 2);
  EXPECT_EQ(stage->tickMode, 0);
}

TEST_F(ViewShakeTest, OneCycleShowsOnePicture) {
  ASSERT_TRUE(stage->StartShake(1, 8, 0, 100));
  Step(1);
  EXPECT_EQ(platform.window.PixelAt(0, 0), OldColour(8, 0));
  for (int x : {632, 639}) EXPECT_EQ(platform.window.PixelAt(x, 200), 0u) << x;
  EXPECT_EQ(platform.window.PixelAt(631, 200), OldColour(639, 200));
  Step(50);
  EXPECT_TRUE(stage->shaking) << "50 ms is not yet past the picture's time";
  Step(1);
  EXPECT_FALSE(stage->shaking);
  EXPECT_EQ(platform.window.PixelAt(0, 0), OldColour(0, 0));
  EXPECT_EQ(platform.window.PixelAt(639, 200), OldColour(639, 200));
}

TEST_F(ViewShakeTest, PaintRectShowsTheShakeAndTheView) {
  // What a window over the game screen gets: the same displaced picture with its strips, and
  // the view's page inside the view's rectangle.
  auto target = std::make_unique<CSurface>();
  ASSERT_TRUE(target->Create32(20, 20, 0));
  ASSERT_TRUE(stage->StartShake(1, 8, 0, 100));
  Step(1);  // shifted 8 left, the strip at 632-640
  stage->PaintRect(plat::Rect{620, 100, 640, 120}, target.get(), 0, 0);
  EXPECT_EQ(PixelOf(*target, 0, 0), OldColour(628, 100));
  EXPECT_EQ(PixelOf(*target, 11, 0), OldColour(639, 100));
  EXPECT_EQ(PixelOf(*target, 12, 5), 0u) << "the strip";
  stage->StopEffects(3);
  ASSERT_TRUE(stage->StartView(5, 2, {0, 0, 1280, 480}, {100, 100, 300, 300}, {500, 0}, {500, 0}, 100));
  stage->PaintRect(plat::Rect{90, 90, 110, 110}, target.get(), 0, 0);
  EXPECT_EQ(PixelOf(*target, 0, 0), OldColour(90, 90)) << "outside the view: the displayed page";
  EXPECT_EQ(PixelOf(*target, 15, 15), NewColour(505, 5)) << "inside: the view's page where it stands";
}

TEST_F(ViewShakeTest, ShakesRefusedAndShakesAcrossAWrapOrAFreedPage) {
  for (auto [count, dx, dy, duration] : {std::array{3, 0, 0, 100}, {0, 4, 4, 100}, {2, 4, 4, 0}, {2, -3, 0, 100}}) {
    EXPECT_FALSE(stage->StartShake(count, dx, dy, duration)) << count << " " << dx << " " << dy << " " << duration;
    EXPECT_EQ(stage->tickMode, 0);
  }
  platform.clock.Set(0xFFFFFFF0u);
  ASSERT_TRUE(stage->StartShake(2, 4, 0, 100));
  for (int i = 0; i < 10 && stage->shaking; ++i) Step(26);
  EXPECT_FALSE(stage->shaking) << "the shake ends across the clock's wrap";
  ASSERT_TRUE(stage->StartShake(3, 4, 4, 300));
  Step(1);
  EXPECT_TRUE(stage->CreatePage(0, 0, 0));
  for (int i = 0; i < 10 && stage->shaking; ++i) Step(51);
  EXPECT_FALSE(stage->shaking);
  EXPECT_EQ(platform.window.PixelAt(320, 240), 0u);
}

}  // namespace
