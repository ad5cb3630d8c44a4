// The stage and its host: message-skip mode and the closing window as the host tells them, the
// command's end handed to it, repaints through it, and a stage without a host.
#include "StageFixture.h"

namespace {

using namespace stagetest;

TEST_F(StageTest, TransitionsFollowTheHostsSkipModeAndClosingWindow) {
  const struct {
    const char* what;
    bool messageSkip;
    bool quitting;
    bool repaints;
  } rows[] = {
      {"plain", false, false, true},
      {"message skip", true, false, true},
      {"closing", false, true, false},
  };
  uint32_t plainTime = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    SetUpOldAndNew();
    host.messageSkip = r.messageSkip;
    host.quitting = r.quitting;
    const uint32_t start = platform.clock.Now();
    stage->Transition(2, 0, 0, 640, 480, 0, 0, 100, 0, 0, 0, 0, 1);
    const uint32_t took = platform.clock.Now() - start;
    EXPECT_EQ(PixelOf(*stage->GetPage(0), 3, 3), NewColour(3, 3));
    if (!r.messageSkip && !r.quitting) plainTime = took;
    if (r.messageSkip) {
      EXPECT_LT(took, plainTime) << "message skip shortens the effect";
    }
    // A page without a source draws nothing: the command ends through the host, and the
    // screen is repainted unless the window closes.
    const int continued = host.continued;
    const int repaints = host.repaints;
    stage->Transition(9, 0, 0, 640, 480, 0, 0, 100, 0, 0, 0, 0, 1);
    EXPECT_EQ(host.continued, continued + 1);
    EXPECT_EQ(host.repaints > repaints, r.repaints);
    if (r.repaints) {
      EXPECT_EQ(host.lastRepaint.right, 640);
    }
    host.messageSkip = host.quitting = false;
  }
  EXPECT_GT(plainTime, 0u);
}

TEST_F(StageTest, TheHostMakesTheMessageWindowsAndAStageWithoutOneHasNone) {
  EXPECT_NE(FakeStageHost::SetOf(*stage), nullptr);
  CStage bare;
  ASSERT_TRUE(bare.Init());
  EXPECT_EQ(bare.messageWindows, nullptr);
  EXPECT_EQ(bare.GetMessageWindowsVisibility(), 0);
  // Without a host the stage paints straight to the window.
  bare.ShowPage(0, 0, 0);
  platform.window.ClearPresents();
  bare.Transition(9, 0, 0, 640, 480, 0, 0, 100, 0, 0, 0, 0, 1);
  EXPECT_EQ(platform.window.PresentCount(), 1u);
  EXPECT_FALSE(bare.LoadPictureToPage(3, "ANY")) << "no picture archive";
  EXPECT_FALSE(bare.DrawSaveThumbnail(0, 0, 0, 0)) << "no save file";
}

}  // namespace
