// The demo's screenshot scene played by the real program on the test back end: the dialog opens
// on the game folder's "BMP" folder, OK writes the shown page there, and the file reads back
// as a 24-bit bottom-up picture of the page.
#include <gtest/gtest.h>

#include <filesystem>

#include "resource/Surface.h"
#include "stage/Stage.h"
#include "support/AppHarness.h"
#include "support/ProgramParts.h"
#include "tools/lib/ArchivePacker.h"
#include "tools/lib/scenario/ScenarioAssembler.h"

namespace {

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST(DemoGame, ItsScreenshotIsSavedThroughTheDialog) {
  const std::filesystem::path demo = std::filesystem::path(VELTHARN_BINARY_DIR) / "demo";
  ASSERT_TRUE(std::filesystem::is_regular_file(demo / "PELIDRAV.SUF")) << "build the demo first";
  AppHarness h;
  h.CopyGame(demo.string());
  // Only the screenshot scene: a later volume of the scenario archive holds a start that calls it.
  const tool::scn::AsmResult start = tool::scn::Assemble("HoldVariables 255\nCallScenario \"SHOT\"\nEnd\n");
  ASSERT_TRUE(start.ok);
  h.folder.Write("ISF1/START.ISF", std::string(start.file.begin(), start.file.end()));
  std::string proposed;
  h.platform.dialogs.Inspect([&](const plat::imgui::CImGuiDialogRunner& r) {
    ASSERT_NE(r.Find("path"), nullptr);
    proposed = r.Find("path")->text;
  });
  h.platform.dialogs.Click("OK");
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.RunUntilEnd());
  EXPECT_TRUE(h.platform.messageBox.calls.empty()) << h.platform.messageBox.calls[0].text;
  EXPECT_EQ(h.platform.dialogs.titles, std::vector<std::string>{"Screen save"});
  EXPECT_TRUE(h.platform.dialogs.missing.empty());
  const std::string file = h.folder.Path() + "BMP/SHOT000.bmp";
  EXPECT_EQ(proposed, file);

  std::vector<uint8_t> bmp;
  ASSERT_TRUE(tool::ReadFile(file, &bmp));
  ASSERT_EQ(bmp.size(), 54u + 640 * 3 * 480);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(U32(bmp, 18), 640u);
  EXPECT_EQ(U32(bmp, 22), 480u);
  EXPECT_EQ(bmp[28], 24);
  // Rows from the bottom up, blue, green, red: the page the scene showed.
  const CSurface* page = TheStage()->GetPage(2);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->bitDepth, 32);
  size_t differing = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint8_t* p = page->ColourRow(479 - y) + 4 * x;
      const uint8_t* q = &bmp[54 + (static_cast<size_t>(y) * 640 + x) * 3];
      differing += p[0] != q[0] || p[1] != q[1] || p[2] != q[2];
    }
  EXPECT_EQ(differing, 0u);
  // The room's wall and floor (demo/pictures/BG01.txt) are in the picture.
  const uint8_t* wall = &bmp[54 + (static_cast<size_t>(479 - 10) * 640 + 10) * 3];
  EXPECT_EQ(wall[2], 180);
  EXPECT_EQ(wall[1], 160);
  EXPECT_EQ(wall[0], 130);
}

}  // namespace
