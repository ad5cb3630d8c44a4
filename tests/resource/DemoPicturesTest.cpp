// The demo's picture archive, as the build makes it from demo/pictures: every picture loads
// as its source draws it, and a picture reaches the window through the copy to the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/test/TestPlatform.h"
#include "resource/PictureArchive.h"
#include "tools/lib/Drawing.h"

namespace {

// The build gives the test its source and build folders.
const std::string kSourceDir = VELTHARN_SOURCE_DIR;
const std::string kBinaryDir = VELTHARN_BINARY_DIR;

// Draws the source text anew, so the expected pixels come from the drawing and not from the
// archive under test. A drawing error is recorded as a failure with its text, and the picture is
// returned all the same.
tool::DrawnPicture DrawSource(const std::string& name) {
  std::ifstream in(kSourceDir + "/demo/pictures/" + name + ".txt");
  std::stringstream s;
  s << in.rdbuf();
  tool::DrawnPicture p;
  std::string error;
  EXPECT_TRUE(tool::DrawPicture(s.str(), &p, &error)) << name << ": " << error;
  return p;
}

// Opens the built archive for each test. The assertion in SetUp is fatal, so without the archive
// the test body does not run.
class DemoPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.Install();
    archive.Open(kBinaryDir + "/demo/", "QGD", "QGP");
    ASSERT_GE(archive.volumeCount, 1) << "the demo's picture archive is built with the project";
  }
  void TearDown() override { plat::Install(plat::Services{}); }
  plat::test::TestPlatform platform;
  CPictureArchive archive;
};

TEST_F(DemoPicturesTest, EveryPictureLoadsAsItsSourceDrawsIt) {
  for (const char* name : {"TITLE", "BG01", "BG02", "CHARA01", "PANEL"}) {
    const tool::DrawnPicture p = DrawSource(name);
    auto s = archive.LoadPicture(name, false);
    ASSERT_NE(s, nullptr) << name;
    ASSERT_EQ(s->Width(), p.image.width) << name;
    ASSERT_EQ(s->Height(), p.image.height) << name;
    // These two kinds carry transparency as a colour key: source pixels with alpha below 128 load
    // as black. In the other kinds the colour is kept whatever the alpha.
    const bool keyed = p.kind == "full" || p.kind == "256g";
    for (int y = 0; y < s->Height(); ++y)
      for (int x = 0; x < s->Width(); ++x) {
        const uint8_t* q = p.image.At(x, y);
        const bool clear = keyed && q[3] < 128;
        const uint32_t want = clear ? 0 : (uint32_t{q[0]} << 16 | uint32_t{q[1]} << 8 | q[2]);
        ASSERT_EQ(s->PixelRGB(x, y), want) << name << " at " << x << "," << y;
        // The alpha plane has one byte per pixel and no gaps between rows, and it is compared just
        // for pictures that have one.
        if (s->AlphaPlane()) {
          ASSERT_EQ(s->AlphaPlane()[y * s->Width() + x], q[3]) << name;
        }
      }
    // Value 4 of a drawn cell is its width.
    for (size_t i = 0; i < p.cells.size(); ++i) EXPECT_EQ(s->cells[i].width, p.cells[i][4]) << name;
  }
  EXPECT_TRUE(platform.messageBox.calls.empty());
  auto hit = archive.LoadMaskPicture("HITMAP");
  ASSERT_NE(hit, nullptr);
  // A mask picture is read as raw values, row first: point (200, 200) holds 1, (400, 200) holds 2
  // and the corner at (10, 10) holds 0.
  EXPECT_EQ(hit->ColourRow(200)[200], 1);
  EXPECT_EQ(hit->ColourRow(200)[400], 2);
  EXPECT_EQ(hit->ColourRow(10)[10], 0);
}

TEST_F(DemoPicturesTest, APictureReachesTheWindowThroughTheSurface) {
  auto title = archive.LoadPicture("TITLE", false);
  ASSERT_NE(title, nullptr);
  // Drops earlier frames, so the single frame found below comes from this copy.
  platform.window.ClearPresents();
  title->BltToDC(plat::Sys().window, plat::Rect{0, 0, 640, 480}, plat::Point{0, 0});
  const auto frames = platform.window.Presents();
  ASSERT_EQ(frames.size(), 1u);
  const plat::test::PresentRecord& f = frames[0];
  EXPECT_EQ(f.rect.right, 640);
  EXPECT_EQ(f.rect.bottom, 480);
  ASSERT_EQ(f.pixels.size(), 640u * 480 * 4);
  const tool::DrawnPicture source = DrawSource("TITLE");
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint8_t* px = &f.pixels[(static_cast<size_t>(y) * 640 + x) * 4];
      const uint8_t* q = source.image.At(x, y);
      // The window's pixels are stored blue, green, red, while the source has red first, so bytes
      // 0 and 2 change places.
      ASSERT_EQ(px[0], q[2]) << x << "," << y;
      ASSERT_EQ(px[1], q[1]) << x << "," << y;
      ASSERT_EQ(px[2], q[0]) << x << "," << y;
    }
  // The hills in the bottom left, as the source draws them.
  EXPECT_EQ(platform.window.PixelAt(5, 470), 0x1E3C28u);
}

// The speakers' tags (frame pictures 1 and 2, shown above their lines) carry a name on their
// plate: pixels of a colour of their own on the plate's coloured part.
TEST_F(DemoPicturesTest, TheSpeakerTagsCarryTheirNames) {
  for (const char* name : {"FW001", "FW002"}) {
    auto tag = archive.LoadPicture(name, false);
    ASSERT_NE(tag, nullptr) << name;
    const uint32_t plate = tag->PixelRGB(1, 3);
    int letters = 0;
    for (int y = 2; y < 20; ++y)
      for (int x = 0; x < 110; ++x) letters += tag->PixelRGB(x, y) != plate;
    EXPECT_GT(letters, 40) << name << ": the plate is bare";
  }
}

// Nothing but a slider's own track lies where the options screen draws it (from its left end,
// 232 pixels and the knob's width wide, the knob's height high), and the panel alone around it:
// no label and no other control runs into a track.
TEST_F(DemoPicturesTest, TheOptionsScreensSlidersLeaveRoomAroundThem) {
  auto background = archive.LoadPicture("op_h", false);
  auto parts = archive.LoadPicture("op_p", false);
  ASSERT_NE(background, nullptr);
  ASSERT_NE(parts, nullptr);
  const PictureCell& knob = parts->cells[135];
  ASSERT_GT(knob.width, 0);
  const struct {
    const char* slider;
    int left, top;
  } sliders[] = {{"auto forward", 56, 356}, {"text speed", 56, 296}, {"music", 360, 112},
                 {"effects", 360, 168}, {"voice", 360, 224}};
  // The track's two colours (its groove and the line along it) and the panel's, as at the
  // panel's left edge.
  const uint32_t groove = 24u << 16 | 26u << 8 | 40u, line = 120u << 16 | 130u << 8 | 180u;
  const uint32_t panel = background->PixelRGB(24, 300);
  constexpr int kMargin = 4;
  for (const auto& s : sliders) {
    const int right = s.left + 232 + knob.width, bottom = s.top + knob.height;
    for (int y = s.top - kMargin; y < bottom + kMargin; ++y)
      for (int x = s.left - kMargin; x < right + kMargin; ++x) {
        const uint32_t c = background->PixelRGB(x, y);
        const bool track = x >= s.left && x < right && y >= s.top && y < bottom;
        ASSERT_TRUE(track ? c == groove || c == line : c == panel)
            << s.slider << (track ? " track" : " margin") << " at " << x << "," << y << " holds 0x" << std::hex << c;
      }
  }
}

}  // namespace
