// The popup windows' settings and their rules for a window that is not on the screen.
#include "popup/PopupSettings.h"

#include <algorithm>

// Keeps a window's actual place apart from the one last requested, so a dragged window can return
// to it, and fits its size to the frame style.
void PopupSettings::Window::SetMovable(bool on) {
  movable = on ? 1 : 0;
  if (!on) {
    x = requestedX;
    y = requestedY;
  }
}

void PopupSettings::Window::SetPosition(int px, int py) {
  requestedX = px;
  requestedY = py;
  if (!movable) {
    x = px;
    y = py;
  }
}

void PopupSettings::Window::MoveTo(int px, int py) {
  // A fixed window may still be sent to its requested place.
  if (!movable && (px != requestedX || py != requestedY)) return;
  x = px;
  y = py;
}

void PopupSettings::Window::Resize(int w, int h) {
  switch (frameStyle) {
    case 0: break;  // the picture decides
    case 1:
      // Width 100 becomes 96; width 30 becomes 16 and is raised to 48.
      width = std::max(w / kTileWidth * kTileWidth, kMinWidth);
      height = std::max(h / kTileHeight * kTileHeight, kMinHeight);
      break;
    default:
      width = w;
      height = h;
      break;
  }
}

void PopupSettings::Window::SetFrame(uint8_t style, const std::string& name, int pictureWidth, int pictureHeight) {
  frameName = name;
  if (style == 0) {
    frameStyle = 0;
    width = pictureWidth;
    height = pictureHeight;
  } else {
    frameStyle = 1;
    // The style must be set first, so that the size kept so far is rounded to tiles.
    Resize(width, height);
  }
}
