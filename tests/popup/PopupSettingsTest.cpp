// The popup windows' settings for a window that is not on the screen: the size brought to whole
// frame tiles, and the position rules of windows the player may or may not drag.
#include <gtest/gtest.h>

#include "popup/PopupSettings.h"

namespace {
using Window = PopupSettings::Window;

TEST(PopupSettingsTest, ATiledFrameBringsTheSizeGivenBeforeToWholeTiles) {
  const struct {
    int width, height, tiledWidth, tiledHeight;
  } cases[] = {{100, 70, 96, 60}, {20, 20, 48, 40}, {48, 40, 48, 40}, {-5, 0, 48, 40}};
  for (const auto& c : cases) {
    Window w;
    w.Resize(c.width, c.height);
    EXPECT_EQ(w.width, c.width) << "no frame yet: kept as given";
    w.SetFrame(1, "FRAME", 48, 40);
    EXPECT_EQ(w.frameStyle, 1);
    EXPECT_EQ(w.width, c.tiledWidth) << c.width << " x " << c.height;
    EXPECT_EQ(w.height, c.tiledHeight) << c.width << " x " << c.height;
    w.Resize(c.width + 31, c.height + 39);  // later sizes are tiled too
    EXPECT_EQ(w.width % 16, 0);
    EXPECT_EQ(w.height % 20, 0);
  }
  Window picture;
  picture.SetFrame(0, "FRAME", 200, 120);
  picture.Resize(300, 300);
  EXPECT_EQ(picture.width, 200) << "a picture frame keeps the picture's size";
  EXPECT_EQ(picture.height, 120);
}

TEST(PopupSettingsTest, AWindowThatMayNotBeDraggedStaysAtThePositionAskedFor) {
  Window w;
  w.SetPosition(10, 20);
  EXPECT_EQ(w.x, 0) << "a movable window only records the position";
  w.SetMovable(false);
  EXPECT_EQ(w.x, 10);
  EXPECT_EQ(w.y, 20);
  w.MoveTo(50, 50);
  EXPECT_EQ(w.x, 10) << "refused away from the position asked for";
  w.SetPosition(30, 40);
  EXPECT_EQ(w.x, 30) << "a fixed window goes where it is asked";
  w.SetMovable(true);
  w.MoveTo(50, 50);
  EXPECT_EQ(w.x, 50);
  EXPECT_EQ(w.y, 50);
}

}  // namespace
