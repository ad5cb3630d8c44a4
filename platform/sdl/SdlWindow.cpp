// The SDL back end's window.
#include "platform/sdl/SdlWindow.h"

#include <cstring>

#include "platform/FrameScroll.h"
#include "platform/IconFile.h"

namespace plat::sdl {

DisplayInfo SdlWindow::Desktop() {
  SDL_DisplayMode mode{};
  // These values stand when SDL can't tell the desktop's mode.
  DisplayInfo info{1024, 768, 32};
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    info.width = mode.w;
    info.height = mode.h;
    const int bpp = SDL_BITSPERPIXEL(mode.format);
    // SDL counts 24 bits for formats that pad each pixel to 32, so 24 and more are reported as 32,
    // while a 16-bit desktop stays 16.
    info.bitsPerPixel = bpp >= 24 ? 32 : bpp;
  }
  return info;
}

bool SdlWindow::HasMode(int width, int height, int bpp) {
  return width == kScreenWidth && height == kScreenHeight && bpp == Desktop().bitsPerPixel;
}

bool SdlWindow::Create(const std::string& title, bool fullScreen, int x, int y) {
  // The window stays hidden until Show, so nothing appears if ChoosePresentPath fails below.
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // An OpenGL window where there is OpenGL, so that the renderer of full screen never has to
  // make the window anew; the window mode does not use it.
  window_ = SDL_CreateWindow(title.c_str(), x, y, kScreenWidth, kScreenHeight, flags | SDL_WINDOW_OPENGL);
  if (!window_) window_ = SDL_CreateWindow(title.c_str(), x, y, kScreenWidth, kScreenHeight, flags);
  if (!window_) return false;
  {
    std::lock_guard<std::mutex> lock(frameMutex_);
    // Four bytes a pixel, 640 * 480 * 4 = 1228800, all black. Until this has run, frame_ is empty,
    // and Present, ScrollPicture and ShowVideoLayer return without doing anything.
    frame_.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight * 4, 0);
  }
  fullScreen_ = fullScreen;
  if (!ChoosePresentPath()) {
    Destroy();
    return false;
  }
  return true;
}

void SdlWindow::Destroy() {
  DropRenderer();
  // The framebuffer belongs to the window and goes with it, so the pointer is only forgotten, not
  // freed.
  surface_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

bool SdlWindow::SetFullScreen(bool on) {
  if (!window_) return false;
  // On failure fullScreen_ and the present path stay as they were.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
  if (!on) SDL_SetWindowSize(window_, kScreenWidth, kScreenHeight);
  fullScreen_ = on;
  return ChoosePresentPath();
}

void SdlWindow::SetPosition(int x, int y) {
  if (window_ && !fullScreen_) SDL_SetWindowPosition(window_, x, y);
}

Point SdlWindow::GetPosition() {
  Point p;
  if (window_) SDL_GetWindowPosition(window_, &p.x, &p.y);
  return p;
}

void SdlWindow::Show() {
  if (window_) SDL_ShowWindow(window_);
  dirty_ = true;
}

void SdlWindow::Minimize() {
  if (window_) SDL_MinimizeWindow(window_);
}

void SdlWindow::Restore() {
  if (window_) SDL_RestoreWindow(window_);
}

void SdlWindow::Raise() {
  if (!window_) return;
  if (IsMinimized()) SDL_RestoreWindow(window_);
  SDL_RaiseWindow(window_);
}

void SdlWindow::SetIcon(const std::vector<uint8_t>& pixels) {
  if (!window_ || pixels.size() != static_cast<size_t>(kIconSize) * kIconSize * 4) return;
  // The surface borrows the caller's pixels instead of copying them, so they must outlive it; SDL
  // keeps its own copy of the icon, which is why the surface can be freed at once.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels.data()), kIconSize, kIconSize,
                                                         32, kIconSize * 4, SDL_PIXELFORMAT_BGRA32);
  if (!icon) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

// The pixels point at the top-left of the whole picture, not of the rectangle, unlike in
// ShowVideoLayer. For left 10, top 5 and a pitch of 2560, reading starts at byte 5 * 2560 + 40 =
// 12840.
void SdlWindow::Present(const Rect& rectIn, const uint8_t* pixels, int pitch) {
  const Rect rect = Intersect(rectIn, Rect{0, 0, kScreenWidth, kScreenHeight});
  if (rect.IsEmpty() || !pixels) return;
  std::lock_guard<std::mutex> lock(frameMutex_);
  if (frame_.empty()) return;
  const size_t rowBytes = static_cast<size_t>(rect.Width()) * 4;
  for (int y = rect.top; y < rect.bottom; ++y)
    std::memcpy(&frame_[(static_cast<size_t>(y) * kScreenWidth + rect.left) * 4],
                pixels + static_cast<ptrdiff_t>(y) * pitch + static_cast<ptrdiff_t>(rect.left) * 4, rowBytes);
  changed_ = Union(changed_, rect);
  dirty_ = true;
}

Region SdlWindow::ScrollPicture(int dx, int dy) {
  std::lock_guard<std::mutex> lock(frameMutex_);
  if (frame_.empty()) return Region{};
  // The frame is moved in place; the returned region is what the move left without picture, for
  // the caller to draw.
  Region uncovered = ScrollFrame(frame_.data(), dx, dy);
  wholeFrameChanged_ = true;
  dirty_ = true;
  return uncovered;
}

void SdlWindow::ShowVideoLayer(const Rect& rectIn, const uint8_t* pixels, int pitch) {
  const Rect rect = Intersect(rectIn, Rect{0, 0, kScreenWidth, kScreenHeight});
  std::lock_guard<std::mutex> lock(frameMutex_);
  if (frame_.empty()) return;
  layer_.resize(frame_.size());
  // Set even when pixels is null: the layer then shows what layer_ already holds there.
  layerRect_ = rect;
  if (!rect.IsEmpty() && pixels) {
    // The pixels point at the unclipped rectangle's top-left.
    const size_t rowBytes = static_cast<size_t>(rect.Width()) * 4;
    // With rectIn.top at -10, rect.top is 0 and copying starts at the source's row 10.
    for (int y = rect.top; y < rect.bottom; ++y)
      std::memcpy(&layer_[(static_cast<size_t>(y) * kScreenWidth + rect.left) * 4],
                  pixels + static_cast<ptrdiff_t>(y - rectIn.top) * pitch +
                      static_cast<ptrdiff_t>(rect.left - rectIn.left) * 4,
                  rowBytes);
  }
  layerShown_ = true;
  dirty_ = true;
}

void SdlWindow::HideVideoLayer() {
  std::lock_guard<std::mutex> lock(frameMutex_);
  layerShown_ = false;
  // The framebuffer or texture still holds the layer's pixels, so the frame must be copied over
  // them again.
  wholeFrameChanged_ = true;
  dirty_ = true;
}

void SdlWindow::Flush() {
  // The flag is cleared before the lock is taken: a Present that comes later sets it again and is
  // shown by the next Flush, so no change is lost.
  if (!window_ || !dirty_.exchange(false)) return;
  std::lock_guard<std::mutex> lock(frameMutex_);
  const Rect changed = wholeFrameChanged_ ? Rect{0, 0, kScreenWidth, kScreenHeight} : changed_;
  changed_ = Rect{};
  wholeFrameChanged_ = false;
  // While shown, the layer is drawn again on each pass, since the frame's changed part may have
  // covered it.
  const Rect layer = layerShown_ ? layerRect_ : Rect{};
  if (surface_) {
    SDL_Rect parts[2];
    int count = 0;
    for (const Rect& r : {changed, layer}) {
      // The framebuffer may be smaller than the frame after a resize; clipping keeps the copy
      // inside both.
      const Rect part = Intersect(r, Rect{0, 0, surface_->w, surface_->h});
      if (part.IsEmpty()) continue;
      CopyToSurface(part);
      parts[count++] = SDL_Rect{part.left, part.top, part.Width(), part.Height()};
    }
    if (count > 0) SDL_UpdateWindowSurfaceRects(window_, parts, count);
    return;
  }
  if (!renderer_) return;
  auto upload = [&](const std::vector<uint8_t>& from, const Rect& r) {
    if (r.IsEmpty()) return;
    const SDL_Rect sr{r.left, r.top, r.Width(), r.Height()};
    SDL_UpdateTexture(texture_, &sr, &from[(static_cast<size_t>(r.top) * kScreenWidth + r.left) * 4], kScreenWidth * 4);
  };
  upload(frame_, changed);
  // Frame and layer share one texture, so the layer must be uploaded second to lie on top.
  upload(layer_, layer);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // The back buffer can't be relied on after a present, so the whole texture is drawn even when
  // little was uploaded.
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void SdlWindow::MarkDirty() {
  {
    std::lock_guard<std::mutex> lock(frameMutex_);
    wholeFrameChanged_ = true;
    // A resized window has a new framebuffer.
    if (surface_) surface_ = SDL_GetWindowSurface(window_);
  }
  dirty_ = true;
}

Point SdlWindow::CursorPos() {
  int wx = 0, wy = 0;
  SDL_GetMouseState(&wx, &wy);
  if (!renderer_) return {wx, wy};
  float lx = 0, ly = 0;
  // On a 1920x1080 desktop the scale is 2.25 with bars 240 wide, so window x 960 becomes (960 -
  // 240) / 2.25 = 320. Over the left bar the result is negative.
  SDL_RenderWindowToLogical(renderer_, wx, wy, &lx, &ly);
  return {static_cast<int>(lx), static_cast<int>(ly)};
}

void SdlWindow::SetCursorPos(Point p) {
  if (!window_) return;
  int wx = p.x, wy = p.y;
  if (renderer_) SDL_RenderLogicalToWindow(renderer_, static_cast<float>(p.x), static_cast<float>(p.y), &wx, &wy);
  SDL_WarpMouseInWindow(window_, wx, wy);
}

void SdlWindow::ClipCursor(const Rect* r) {
  if (!window_) return;
  if (!r) {
    SDL_SetWindowMouseRect(window_, nullptr);
    return;
  }
  int l = r->left, t = r->top, rr = r->right, b = r->bottom;
  if (renderer_) {
    // Both corners are converted, so the size scales too: on 1920x1080 the full picture becomes x
    // 240, y 0, 1440 by 1080.
    SDL_RenderLogicalToWindow(renderer_, static_cast<float>(r->left), static_cast<float>(r->top), &l, &t);
    SDL_RenderLogicalToWindow(renderer_, static_cast<float>(r->right), static_cast<float>(r->bottom), &rr, &b);
  }
  SDL_Rect sr{l, t, rr - l, b - t};
  SDL_SetWindowMouseRect(window_, &sr);
}

bool SdlWindow::ChoosePresentPath() {
  std::lock_guard<std::mutex> lock(frameMutex_);
  wholeFrameChanged_ = true;
  dirty_ = true;
  if (!fullScreen_) {
    // SDL doesn't allow a renderer and a window framebuffer on the same window, so the renderer
    // goes before the framebuffer is asked for.
    DropRenderer();
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_) return true;
  }
  surface_ = nullptr;
  if (renderer_) return true;
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) return false;
  SDL_RenderSetLogicalSize(renderer_, kScreenWidth, kScreenHeight);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                               kScreenHeight);
  // Flush relies on a renderer having its texture, so neither is kept without the other.
  if (!texture_) DropRenderer();
  return texture_ != nullptr;
}

void SdlWindow::DropRenderer() {
  // Destroying a renderer frees its textures as well, so the texture has to go first.
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  texture_ = nullptr;
  renderer_ = nullptr;
}

void SdlWindow::CopyToSurface(const Rect& part) {
  if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return;
  auto copy = [&](const std::vector<uint8_t>& from, const Rect& r) {
    if (r.IsEmpty()) return;
    // Source and target offsets differ with the framebuffer's depth: left 10 is 40 bytes into the
    // frame's row but 20 into a 16-bit framebuffer's.
    SDL_ConvertPixels(r.Width(), r.Height(), SDL_PIXELFORMAT_ARGB8888,
                      &from[(static_cast<size_t>(r.top) * kScreenWidth + r.left) * 4], kScreenWidth * 4,
                      surface_->format->format,
                      static_cast<uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(r.top) * surface_->pitch +
                          static_cast<ptrdiff_t>(r.left) * surface_->format->BytesPerPixel,
                      surface_->pitch);
  };
  copy(frame_, part);
  if (layerShown_) copy(layer_, Intersect(part, layerRect_));
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
}

}  // namespace plat::sdl
