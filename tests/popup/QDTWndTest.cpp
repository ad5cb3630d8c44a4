// The popup window base: the frame tiled from a 48 x 40 picture, the picture frame, failed
// loads, and the border the player drags the window by.
#include <gtest/gtest.h>

#include <memory>

#include "popup/PopupSettings.h"
#include "popup/QDTWnd.h"
#include "resource/Surface.h"

namespace {

// Tile of the 3 x 3 grid that a pixel at (x, y) of a w x h frame comes from: column 0, 1, 2
// by x (16-pixel sides), row 0, 1, 2 by y (10-pixel top and bottom).
int ExpectedTile(int x, int y, int w, int h) {
  const int column = x < 16 ? 0 : x >= w - 16 ? 2 : 1;
  const int row = y < 10 ? 0 : y >= h - 10 ? 2 : 1;
  return row * 3 + column + 1;
}

// A 48 x 40 frame picture whose pixels carry their tile's number in blue and their place
// inside the tile in green and red, so that a wrongly placed tile or offset shows.
std::unique_ptr<CSurface> FramePicture() {
  auto s = std::make_unique<CSurface>();
  EXPECT_TRUE(s->Create32(48, 40, 0));
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 48; ++x) {
      uint8_t* p = s->ColourRow(y) + x * 4;
      p[0] = static_cast<uint8_t>(ExpectedTile(x, y, 48, 40));
      p[1] = static_cast<uint8_t>(x % 16);
      p[2] = static_cast<uint8_t>(y < 10 ? y : (y - 10) % 20);
    }
  return s;
}

std::unique_ptr<CSurface> Picture(int w, int h) {
  auto s = std::make_unique<CSurface>();
  EXPECT_TRUE(s->Create32(w, h, 0));
  s->Fill(1, 2, 3);
  return s;
}

void ExpectTiled(const CSurface& frame, int w, int h) {
  ASSERT_EQ(frame.Width(), w);
  ASSERT_EQ(frame.Height(), h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = frame.ColourRow(y) + x * 4;
      ASSERT_EQ(p[0], ExpectedTile(x, y, w, h)) << "at " << x << ", " << y << " of " << w << " x " << h;
      ASSERT_EQ(p[1], x % 16) << "at " << x << ", " << y;
      const int inTile = y < 10 ? y : y >= h - 10 ? y - (h - 10) : (y - 10) % 20;
      ASSERT_EQ(p[2], inTile) << "at " << x << ", " << y;
    }
}

TEST(QDTWndTest, ATiledFrameIsBuiltAtTheSizeBroughtToWholeTiles) {
  const struct {
    int width, height, tiledWidth, tiledHeight;
  } cases[] = {{100, 70, 96, 60}, {20, 20, 48, 40}, {48, 40, 48, 40}, {80, 100, 80, 100}};
  for (const auto& c : cases) {
    PopupSettings::Window settings;
    CQDTWnd wnd(settings);
    EXPECT_TRUE(wnd.Resize(c.width, c.height)) << "no frame yet: the size is kept";
    ASSERT_TRUE(wnd.BuildFrame(1, "FRAME", FramePicture()));
    EXPECT_EQ(wnd.FrameStyle(), 1);
    EXPECT_EQ(settings.frameName, "FRAME");
    ASSERT_NE(wnd.FrameSurface(), nullptr);
    ExpectTiled(*wnd.FrameSurface(), c.tiledWidth, c.tiledHeight);
    ASSERT_NE(wnd.Canvas(), nullptr);
    ExpectTiled(*wnd.Canvas(), c.tiledWidth, c.tiledHeight);
  }
  // Resizing a tiled window rebuilds the frame and the canvas.
  PopupSettings::Window settings;
  CQDTWnd wnd(settings);
  ASSERT_TRUE(wnd.BuildFrame(1, "FRAME", FramePicture()));
  ASSERT_TRUE(wnd.Resize(130, 95));
  EXPECT_EQ(wnd.Width(), 128);
  EXPECT_EQ(wnd.Height(), 80);
  ExpectTiled(*wnd.FrameSurface(), 128, 80);
  ExpectTiled(*wnd.Canvas(), 128, 80);
}

TEST(QDTWndTest, APictureFrameKeepsThePictureAndAFailedLoadLeavesNoFrame) {
  PopupSettings::Window settings;
  CQDTWnd wnd(settings);
  wnd.Resize(300, 300);
  ASSERT_TRUE(wnd.BuildFrame(0, "PLATE", Picture(120, 70)));
  EXPECT_EQ(wnd.FrameStyle(), 0);
  EXPECT_EQ(wnd.Width(), 120);
  EXPECT_EQ(wnd.Height(), 70);
  EXPECT_TRUE(wnd.Resize(200, 200));
  EXPECT_EQ(wnd.Width(), 120) << "a picture frame keeps the picture's size";
  ASSERT_NE(wnd.Canvas(), nullptr);
  EXPECT_EQ(wnd.Canvas()->Width(), 120);
  EXPECT_EQ(wnd.Canvas()->ColourRow(5)[5 * 4], 3) << "the canvas shows the frame";

  EXPECT_FALSE(wnd.BuildFrame(1, "MISSING", nullptr));
  EXPECT_EQ(wnd.FrameStyle(), 2);
  EXPECT_EQ(wnd.Canvas(), nullptr);
  EXPECT_EQ(wnd.FrameSurface(), nullptr);
  EXPECT_TRUE(settings.frameName.empty());
  EXPECT_FALSE(wnd.LoadFrame(1, "FRAME", nullptr)) << "no archive: no picture";

  wnd.shown = 1;
  EXPECT_FALSE(wnd.BuildFrame(1, "FRAME", FramePicture())) << "refused while shown";
  EXPECT_EQ(wnd.FrameStyle(), 2);
}

TEST(QDTWndTest, TheBorderIsTheWindowOutsideItsInnerRectangle) {
  const struct {
    uint8_t style;
    plat::Point point;
    bool onBorder;
  } cases[] = {
      {1, {0, 0}, true},    {1, {15, 30}, true},  {1, {16, 30}, false}, {1, {79, 30}, false},
      {1, {80, 30}, true},  {1, {40, 9}, true},   {1, {40, 10}, false}, {1, {40, 49}, false},
      {1, {40, 50}, true},  {1, {95, 59}, true},  {1, {96, 30}, false}, {1, {-1, 30}, false},
      {0, {40, 10}, true},  {0, {40, 15}, true},  {0, {40, 16}, false}, {0, {40, 44}, true},
  };
  for (const auto& c : cases) {
    PopupSettings::Window settings;
    CQDTWnd wnd(settings);
    wnd.Resize(96, 60);
    ASSERT_TRUE(wnd.BuildFrame(c.style, "FRAME", c.style == 1 ? FramePicture() : Picture(96, 60)));
    EXPECT_EQ(wnd.OnBorder(c.point), c.onBorder)
        << "style " << int{c.style} << " at " << c.point.x << ", " << c.point.y;
  }
}

}  // namespace
