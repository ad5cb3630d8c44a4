// The overlay animation player: frame sequences by ticks of whole 17 ms frames, loops, random
// durations, start, stop and resume, saved backgrounds, and the animated pages.
#include <gtest/gtest.h>

#include <vector>

#include "StageFixture.h"
#include "stage/AnimationSet.h"

namespace {

using namespace stagetest;

constexpr int kSheet = 5;
constexpr int kLayerX = 100;
constexpr int kLayerY = 50;

// Colour of cell k of the sheet (cells 10 x 10 side by side).
uint32_t CellColour(int k) { return 0x200000u * static_cast<uint32_t>(k + 1) + 0x33; }

class AnimationTest : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    SetUpOldAndNew();
    // The sheet: cells 0-3; the pixel (5, 5) of cells 0 and 2 is transparent.
    CSurface* sheet = MakePage(kSheet, 40, 10, [](int x, int) { return CellColour(x / 10); });
    for (int k : {0, 2}) SetPixel(*sheet, k * 10 + 5, 5, 0);
    sheet->UpdateMaskFromColour(plat::Rect{0, 0, 40, 10});
  }

  CAnimationSet& Set() { return stage->animations; }

  // Template 0 with the frames' durations and random flags, started as layer 0 and closed.
  void StartLayer(const std::vector<int>& durations, const std::vector<int>& random = {}, uint8_t loop = 0,
                  uint8_t saveBackground = 0, int startFrame = 0) {
    CAnimationSet& set = Set();
    set.fileOpen = 1;
    AnimationTemplate& t = set.templates[0];
    t = AnimationTemplate{};
    t.valid = 1;
    t.saveBackground = saveBackground;
    t.frameCount = static_cast<uint8_t>(durations.size());
    t.x = kLayerX;
    t.y = kLayerY;
    t.width = 10;
    t.height = 10;
    t.sourcePage = kSheet;
    for (size_t f = 0; f < durations.size(); ++f)
      t.frames[f] = AnimationFrame{static_cast<uint16_t>(10 * f), 0, static_cast<uint16_t>(durations[f]),
                                   static_cast<uint8_t>(f < random.size() ? random[f] : 0)};
    ASSERT_TRUE(set.StartLayerFromTemplate(0, 0, startFrame, 3));
    set.Close();
    set.SetLoop(0, loop);
    set.StartLayers(0, 0);
  }

  CAnimationLayer& Layer() { return Set().layers[0]; }
  // The frame the displayed page shows: the cell whose colour lies at the layer's (0, 0).
  int ShownCell() {
    const uint32_t c = PixelOf(*stage->GetPage(0), kLayerX, kLayerY);
    for (int k = 0; k < 4; ++k)
      if (c == CellColour(k)) return k;
    return -1;
  }
};

TEST_F(AnimationTest, FramesFollowTheTicks) {
  struct Case {
    const char* what;
    std::vector<int> durations;
    std::vector<int> random;
    uint8_t loop;
    uint32_t units;              // 17 ms frames per tick
    std::vector<int> frames;     // after each tick
    bool playingAtEnd;
  } cases[] = {
      // 100 ms frames end at the first tick past 100 ms: 6 x 17 = 102.
      {"three frames, no loop", {100, 100, 100}, {}, 0, 1, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2}, false},
      {"looping", {34, 34, 34}, {}, 1, 1, {0, 0, 1, 1, 1, 2, 2, 2, 0, 0, 0, 1}, true},
      {"a long tick moves one frame", {100, 100, 100}, {}, 1, 10, {1, 2, 0, 1}, true},
      {"exactly the duration stays", {17, 17}, {}, 1, 1, {0, 1, 1, 0}, true},
      {"random of 1 ms lasts one tick", {1, 1, 1}, {1, 1, 1}, 1, 1, {1, 2, 0, 1}, true},
      {"random of 0 ms lasts one tick", {0, 0, 0}, {1, 1, 1}, 1, 1, {1, 2, 0, 1}, true},
      {"one frame, no loop, stops after its time", {50}, {}, 0, 2, {0, 0}, false},
      {"one frame looping", {50}, {}, 1, 2, {0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    StartLayer(c.durations, c.random, c.loop);
    ASSERT_EQ(Layer().frame, 0) << c.what;
    EXPECT_EQ(ShownCell(), 0) << c.what;
    std::vector<int> seen;
    for (size_t i = 0; i < c.frames.size(); ++i) {
      Set().Tick(c.units);
      seen.push_back(Layer().frame);
    }
    EXPECT_EQ(seen, c.frames) << c.what;
    EXPECT_EQ(ShownCell(), c.frames.back()) << c.what;
    EXPECT_EQ(Layer().playing != 0, c.playingAtEnd) << c.what;
  }
}

TEST_F(AnimationTest, RandomDurationsStayWithinTheStoredOne) {
  plat::SeedRandom(12345);
  StartLayer({1000}, {1}, 1);
  for (int i = 0; i < 50; ++i) {
    Layer().frame = 0;
    Layer().NextDuration();
    EXPECT_GE(Layer().duration, 1);
    EXPECT_LE(Layer().duration, 1000);
  }
}

TEST_F(AnimationTest, StartStopResume) {
  StartLayer({34, 34, 34}, {}, 0, 0, 1);
  EXPECT_EQ(Layer().frame, 1) << "the start frame";
  for (int i = 0; i < 9; ++i) Set().Tick(1);
  EXPECT_EQ(Layer().frame, 2);
  EXPECT_EQ(Layer().playing, 0) << "stopped on the last frame";
  Set().ResumeLayers(0, 0);
  EXPECT_EQ(Layer().frame, 0) << "resuming on the last frame starts again at frame 0";
  EXPECT_EQ(ShownCell(), 0);
  Set().Tick(3);
  EXPECT_EQ(Layer().frame, 1);
  Set().StopLayers(1, 0, 0);
  EXPECT_EQ(Layer().frame, 1) << "kept";
  Set().ResumeLayers(0, 0);
  EXPECT_EQ(Layer().frame, 1) << "resumed where it stopped";
  Set().StopLayers(0, 0, 0);
  EXPECT_EQ(Layer().frame, 1) << "back to the start frame (1)";
  EXPECT_EQ(ShownCell(), 1);
  Set().Tick(10);
  EXPECT_EQ(Layer().frame, 1) << "a stopped layer does not advance";
}

TEST_F(AnimationTest, RefusedCallsChangeNothing) {
  StartLayer({34, 34, 34});
  CAnimationSet& set = Set();
  set.SetLoop(0, 2);
  EXPECT_EQ(Layer().loop, 0) << "SetLoop with 2";
  set.SetLoop(16, 1);
  set.StopLayers(0, 0, 0);
  set.fileOpen = 1;
  set.StartLayers(0, 0);
  EXPECT_EQ(Layer().playing, 0) << "StartLayers while a file is open";
  set.fileOpen = 0;
  for (auto [first, last] : {std::pair{1, 0}, {-1, 0}, {0, 16}}) {
    set.StartLayers(first, last);
    EXPECT_EQ(Layer().playing, 0) << first << ".." << last;
  }
  EXPECT_FALSE(set.StartLayerFromTemplate(1, 0, 0, 0)) << "no file open";
  set.fileOpen = 1;
  EXPECT_FALSE(set.StartLayerFromTemplate(1, 3, 0, 0)) << "template 3 is not valid";
  EXPECT_FALSE(set.StartLayerFromTemplate(16, 0, 0, 0));
  EXPECT_FALSE(set.StartLayerFromTemplate(-1, 0, 0, 0));
  EXPECT_FALSE(set.AnyPlaying());
}

TEST_F(AnimationTest, StartFramesOutsideTheFramesBecomeZero) {
  for (int start : {3, 200, -1, -255}) {
    StartLayer({34, 34, 34}, {}, 0, 0, start);
    EXPECT_EQ(Layer().startFrame, 0) << start;
    EXPECT_EQ(Layer().frame, 0) << start;
  }
}

TEST_F(AnimationTest, SavedBackgroundShowsThroughTransparentPixels) {
  // The pixel (5, 5) of frames 0 and 2 is transparent: it must show the page as it was before
  // the layer, not what frame 1 drew there.
  const uint32_t before = PixelOf(*stage->GetPage(0), kLayerX + 5, kLayerY + 5);
  StartLayer({17, 17, 17}, {}, 0, 1);
  EXPECT_EQ(PixelOf(*stage->GetPage(0), kLayerX + 5, kLayerY + 5), before);
  Set().Tick(2);
  EXPECT_EQ(PixelOf(*stage->GetPage(0), kLayerX + 5, kLayerY + 5), CellColour(1));
  Set().Tick(2);
  EXPECT_EQ(PixelOf(*stage->GetPage(0), kLayerX + 5, kLayerY + 5), before);
  EXPECT_EQ(platform.window.PixelAt(kLayerX + 5, kLayerY + 5), before) << "the layer's rectangle is repainted";

  // Without a saved background the frames are copied opaque.
  StartLayer({17, 17, 17}, {}, 0, 0);
  EXPECT_EQ(PixelOf(*stage->GetPage(0), kLayerX + 5, kLayerY + 5), 0u);
}

TEST_F(AnimationTest, SavedBackgroundOfARectangleBeyondThePage) {
  // A rectangle far larger than the page keeps only what lies on the page.
  CAnimationSet& set = Set();
  set.fileOpen = 1;
  AnimationTemplate& t = set.templates[1];
  t.valid = 1;
  t.saveBackground = 1;
  t.frameCount = 1;
  t.x = 600;
  t.y = 400;
  t.width = 65535;
  t.height = 65535;
  t.sourcePage = kSheet;
  ASSERT_TRUE(set.StartLayerFromTemplate(1, 1, 0, 0));
  ASSERT_NE(set.layers[1].background, nullptr);
  EXPECT_EQ(set.layers[1].background->Width(), 40);
  EXPECT_EQ(set.layers[1].background->Height(), 80);
  set.MoveLayer(1, 700, 0);
  EXPECT_EQ(set.layers[1].background, nullptr) << "off the page nothing is saved";
  set.Close();
  set.StartLayers(1, 1);
  EXPECT_EQ(set.layers[1].playing, 1);
}

TEST_F(AnimationTest, AnimatedPages) {
  StartLayer({34, 34});
  CAnimationSet& set = Set();
  EXPECT_TRUE(set.IsPageUsed(kSheet));
  EXPECT_FALSE(set.IsPageUsed(2));
  stage->FreeAnimatedPage(kSheet + 128);
  EXPECT_EQ(stage->GetPage(kSheet), nullptr);
  EXPECT_EQ(Layer().valid, 0) << "the layers of a freed page are reset";
  EXPECT_FALSE(set.AnyPlaying());

  StartLayer({34, 34});  // its sheet page is gone: the layer runs and draws nothing
  Set().Tick(3);
  EXPECT_EQ(Layer().frame, 1);
  MakePage(kSheet, 40, 10, [](int x, int) { return CellColour(x / 10); });
  stage->FreeAllAnimatedPages();
  EXPECT_EQ(stage->GetPage(kSheet), nullptr);
  EXPECT_NE(stage->GetPage(2), nullptr) << "pages no layer uses stay";
  EXPECT_EQ(Layer().valid, 0);

  // Page 0 never receives a sheet (it is freed all the same); without a picture archive
  // nothing opens either.
  EXPECT_FALSE(stage->LoadAnimatedPage(128, "ANY"));
  EXPECT_EQ(set.fileOpen, 0);
  EXPECT_EQ(stage->GetPage(0), nullptr);
  EXPECT_FALSE(stage->LoadAnimatedPage(2, "ANY"));
  EXPECT_EQ(stage->GetPage(2), nullptr) << "the page is freed first";
  EXPECT_FALSE(stage->LoadAnimatedPage(-1, "ANY"));
}

}  // namespace
