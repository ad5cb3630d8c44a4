// The message windows in the stage's pictures: composed over the page in every paint, and kept
// in view through the crossfade and the rule-image transition.
#include <gtest/gtest.h>

#include "app/MainWnd.h"
#include "resource/ArchiveSet.h"
#include "screen/MessageFixture.h"

namespace {
using screentest::MessageFixture;

constexpr int kInWindowX = 30, kInWindowY = 350;

class StageCompositionTest : public MessageFixture {
 protected:
  void SetUp() override {
    StartWithWindow();
    CStage& stage = *g_mainWnd->stage;
    ASSERT_TRUE(stage.CreatePage(0, 640, 480));
    ASSERT_TRUE(stage.CreatePage(2, 640, 480));
    stage.FillPage(0, 200, 0, 0);
    stage.FillPage(2, 0, 200, 0);
    stage.ShowPage(0, 0, 0);
    window->OpenText();
    g_mainWnd->InvalidateAndUpdate(plat::Rect{0, 0, 640, 480});
    windowColour = h.platform.window.PixelAt(kInWindowX, kInWindowY) & 0xFFFFFF;
    ASSERT_NE(windowColour, 0xC80000u) << "the window lies over the page";
    h.platform.window.ClearPresents();
  }
  // Every present that covers the point inside the window shows the window there.
  void ExpectWindowInEveryFrame(const char* what) {
    int frames = 0;
    for (const auto& p : h.platform.window.Presents()) {
      if (!p.rect.Contains(plat::Point{kInWindowX, kInWindowY})) continue;
      ++frames;
      const uint8_t* q =
          &p.pixels[(static_cast<size_t>(kInWindowY - p.rect.top) * p.rect.Width() + (kInWindowX - p.rect.left)) * 4];
      // The frame is blended over whatever page lies below it, which moves it by a level or two;
      // without the window in both pictures the pixel would pass from red to green.
      for (int channel = 0; channel < 3; ++channel) {
        const int want = (windowColour >> (8 * channel)) & 0xFF;
        ASSERT_NEAR(q[channel], want, 3) << what << ", frame " << frames << ", channel " << channel;
      }
    }
    EXPECT_GT(frames, 2) << what;
  }
  uint32_t windowColour = 0;
};

TEST_F(StageCompositionTest, TheCrossfadeKeepsTheWindowsInView) {
  g_mainWnd->stage->Transition(2, 0, 0, 640, 480, 0, 0, 300, 0, 0, 0, 0, 17);
  ExpectWindowInEveryFrame("crossfade");
  EXPECT_EQ(h.platform.window.PixelAt(300, 100) & 0xFFFFFF, 0x00C800u) << "the new page in place";
}

TEST_F(StageCompositionTest, TheRuleImageTransitionKeepsTheWindowsInView) {
  // A 4 x 4 rule image of one value, stored bottom-up after its 1078-byte header.
  std::string bmp(1078, '\0');
  bmp[0] = 'B';
  bmp[1] = 'M';
  bmp[14] = 40;
  bmp[18] = 4;
  bmp[22] = 4;
  bmp.append(16, '\x80');
  h.folder.Write("DATA/FLAT.BMP", bmp);
  g_mainWnd->dataArchive->Open(h.folder.Path(), "DATA", "");
  g_mainWnd->stage->MaskTransition(0, 2, 300, 0, 0, "FLAT.BMP");
  ExpectWindowInEveryFrame("rule image");
}

}  // namespace
