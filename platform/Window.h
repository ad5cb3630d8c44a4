// The one game window: a 640x480 client area, windowed or desktop full screen.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Region.h"
#include "platform/Types.h"

namespace plat {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

struct DisplayInfo {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 32;
};

class IWindow {
 public:
  virtual ~IWindow() = default;

  // The desktop's size and depth, and whether a width x height mode at that depth can be shown.
  // Full screen scales the 640x480 picture onto the desktop, so such a mode is always offered.
  virtual DisplayInfo Desktop() = 0;
  virtual bool HasMode(int width, int height, int bitsPerPixel) = 0;

  // Creates the window with a 640x480 client area; x, y place it in window mode.
  virtual bool Create(const std::string& title, bool fullScreen, int x, int y) = 0;
  virtual void Destroy() = 0;
  virtual bool Exists() = 0;

  // Switches between window and full screen; false when the display refused the change.
  virtual bool SetFullScreen(bool on) = 0;
  virtual bool IsFullScreen() = 0;
  virtual void SetPosition(int x, int y) = 0;
  virtual Point GetPosition() = 0;
  virtual void Show() = 0;
  virtual void Minimize() = 0;
  virtual void Restore() = 0;
  // Brings the window to the front (restoring it when minimised) and gives it focus.
  virtual void Raise() = 0;
  virtual bool IsVisible() = 0;
  virtual bool IsMinimized() = 0;
  // The window's icon: kIconSize x kIconSize pixels (platform/IconFile.h), B, G, R, A, rows top
  // first; other sizes are ignored.
  virtual void SetIcon(const std::vector<uint8_t>& pixels) = 0;

  // Copies the rectangle of a 640x480 picture (32-bit B, G, R, x rows of `pitch` bytes, `pixels`
  // pointing at the picture's top-left) to the screen. Never blocks on the display and may be
  // called from any thread.
  virtual void Present(const Rect& rect, const uint8_t* pixels, int pitch) = 0;
  // Moves the picture on the screen by (dx, dy) pixels inside the 640x480 client area; the
  // part it uncovers is erased black and returned, in client coordinates, for the caller to
  // draw. Never blocks on the display; any thread.
  virtual Region ScrollPicture(int dx, int dy) = 0;
  // The video layer (a movie's picture): shown over the game's picture in `rect` of the client
  // area, cut to it, until hidden; the game's presents go on underneath it. `pixels` point at
  // the rectangle's top-left, 32-bit B, G, R, x rows of `pitch` bytes. Any thread; never blocks
  // on the display.
  virtual void ShowVideoLayer(const Rect& rect, const uint8_t* pixels, int pitch) = 0;
  virtual void HideVideoLayer() = 0;

  // The pointer in client coordinates (outside the client area it may be negative or beyond).
  virtual Point CursorPos() = 0;
  virtual void SetCursorPos(Point clientPos) = 0;
  // Keeps the pointer inside a client rectangle; null ends clipping.
  virtual void ClipCursor(const Rect* clientRect) = 0;
  virtual void CaptureMouse(bool on) = 0;
};

}  // namespace plat
