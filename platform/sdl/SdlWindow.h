// The SDL back end's window: the 640x480 frame that presents copy into (from any thread), shown
// on the user-interface thread through the window's framebuffer, or scaled by a renderer in
// full screen; the video layer over it; the mouse cursor's position and clip.
#pragma once
#include <SDL2/SDL.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Window.h"

namespace plat::sdl {

class SdlWindow : public IWindow {
 public:
  DisplayInfo Desktop() override;
  // Full screen scales 640x480 onto the desktop, so that mode exists at the desktop's depth.
  bool HasMode(int width, int height, int bpp) override;

  bool Create(const std::string& title, bool fullScreen, int x, int y) override;
  void Destroy() override;
  bool Exists() override { return window_ != nullptr; }

  bool SetFullScreen(bool on) override;
  bool IsFullScreen() override { return fullScreen_; }
  void SetPosition(int x, int y) override;
  Point GetPosition() override;
  void Show() override;
  void Minimize() override;
  void Restore() override;
  void Raise() override;
  bool IsVisible() override { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0; }
  void SetIcon(const std::vector<uint8_t>& pixels) override;
  bool IsMinimized() override { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

  void Present(const Rect& rectIn, const uint8_t* pixels, int pitch) override;

  Region ScrollPicture(int dx, int dy) override;

  void ShowVideoLayer(const Rect& rectIn, const uint8_t* pixels, int pitch) override;
  void HideVideoLayer() override;

  // Shows what changed of the frame, with the video layer over it; runs on the user-interface
  // thread. In a window the frame goes straight into the window's own framebuffer, and only the
  // rectangles that changed since the last time go to the screen (a wait icon's step is a few
  // hundred pixels); full screen scales the picture through the renderer, whose texture takes
  // only what changed.
  void Flush();
  // The window's picture was lost (uncovered, resized): all of it is shown again.
  void MarkDirty();

  Point CursorPos() override;
  void SetCursorPos(Point p) override;
  void ClipCursor(const Rect* r) override;
  void CaptureMouse(bool on) override { SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE); }

 private:
  // The window's own framebuffer in window mode, where the picture is shown at its size; the
  // renderer, which scales and letterboxes it, in full screen and where the window has no
  // framebuffer. The whole frame is shown anew after a change.
  bool ChoosePresentPath();
  void DropRenderer();
  // A part of the frame, with the video layer where it lies over it, into the framebuffer
  // (frameMutex_ held).
  void CopyToSurface(const Rect& part);

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's framebuffer, owned by the window
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::mutex frameMutex_;
  std::vector<uint8_t> frame_;
  std::vector<uint8_t> layer_;  // the video layer, in the frame's layout
  Rect layerRect_;
  bool layerShown_ = false;
  std::atomic<bool> dirty_{false};
  // What the next upload takes from the frame: the bounds of the presents since the last one,
  // or all of it (a scroll, the video layer let go, a new window).
  Rect changed_;
  bool wholeFrameChanged_ = true;
  bool fullScreen_ = false;
};

}  // namespace plat::sdl
