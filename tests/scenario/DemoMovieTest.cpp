// The demo's movie scene played by the real program on the test back end: its movie comes
// from the game folder's "MOVIE" subfolder and plays to its end in the middle of the screen,
// frame by frame, with its tone; the play timer measured it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/AppHarness.h"
#include "support/ProgramParts.h"
#include "tools/lib/scenario/ScenarioAssembler.h"

namespace {

// The brightness (sum of the three colours) of a shown frame's pixel.
int Brightness(const plat::test::PresentRecord& r, int x, int y) {
  const uint8_t* p = &r.pixels[(static_cast<size_t>(y) * r.rect.Width() + x) * 4];
  return p[0] + p[1] + p[2];
}

TEST(DemoGame, ItsMoviePlaysToItsEndWithItsSound) {
  const std::filesystem::path demo = std::filesystem::path(VELTHARN_BINARY_DIR) / "demo";
  ASSERT_TRUE(std::filesystem::is_regular_file(demo / "MOVIE" / "OPENING.AVI")) << "build the demo first";
  AppHarness h;
  h.CopyGame(demo.string());
  // Only the movie scene: a later volume of the scenario archive holds a start that calls it.
  const tool::scn::AsmResult start =
      tool::scn::Assemble("HoldVariables 255\nSetVariable 9, 1\nCallScenario \"MOVIE\"\nEnd\n");
  ASSERT_TRUE(start.ok);
  h.folder.Write("ISF1/START.ISF", std::string(start.file.begin(), start.file.end()));
  h.platform.sound.MixToClock();
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.RunUntilEnd());
  EXPECT_TRUE(h.platform.messageBox.calls.empty()) << h.platform.messageBox.calls[0].text;
  EXPECT_EQ(StoryVariable(9), 1) << "the scene's own checks";
  EXPECT_NEAR(StoryVariable(81), 3000, 200) << "the play timer ran with the movie";

  // 45 frames at 15 a second (demo/parts/movie.cmake), at (160, 120) in their own size.
  const auto frames = h.platform.window.VideoFrames();
  ASSERT_EQ(frames.size(), 45u);
  for (const auto& f : frames) {
    EXPECT_EQ(f.rect.left, 160);
    EXPECT_EQ(f.rect.top, 120);
    EXPECT_EQ(f.rect.Width(), 320);
    EXPECT_EQ(f.rect.Height(), 240);
  }
  EXPECT_NEAR(frames.back().time - frames.front().time, 44 * 1000.0 / 15, 5.0);
  // The bar along the bottom counts the frames: its right end lights up in the last frame only.
  const int barY = 235, barEnd = 317;
  EXPECT_GT(Brightness(frames.front(), 2, barY), 600);
  EXPECT_LT(Brightness(frames.front(), barEnd, barY), 200);
  EXPECT_GT(Brightness(frames.back(), barEnd, barY), 600);
  EXPECT_FALSE(h.platform.window.VideoLayerShown());
  int16_t loudest = 0;
  for (int16_t s : h.platform.sound.output) loudest = std::max<int16_t>(loudest, s);
  EXPECT_GT(loudest, 1000) << "the movie's tone was heard (at the music level)";
}

}  // namespace
