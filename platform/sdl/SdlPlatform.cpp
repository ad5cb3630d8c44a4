// SDL2 implementation of the clock, window, events and message boxes.
#include "platform/sdl/SdlPlatform.h"

#include <SDL2/SDL.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/FrameScroll.h"
#include "platform/CdDrive.h"
#include "platform/Cp1252.h"
#include "platform/Font.h"
#include "platform/IconFile.h"
#include "platform/InstanceLock.h"
#include "platform/Joystick.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "platform/TimerThread.h"
#include "platform/ffmpeg/FfmpegMovies.h"
#include "platform/fluidsynth/FluidSynthOutput.h"
#include "platform/freetype/FreeTypeFonts.h"
#include "platform/imgui/ImGuiDialogHost.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlCursors.h"
#include "platform/sdl/TerminationSignal.h"
#include "platform/sdl/X11Keyboard.h"

namespace plat::sdl {
namespace {


// Polls the SDL events into the game's queue and shows the window's frame (defined below).
void PumpFromBusyLoop();

// The dummy and off-screen video drivers have no display: no input arrives and message boxes
// cannot be shown.
bool IsHeadlessDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
}

// Microseconds since the machine started, time asleep included.
uint64_t MicrosSinceStart() {
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

class SdlClock : public IClock {
 public:
  // Milliseconds since the machine started, as the multimedia clock counts: a start-up value
  // that differs from run to run (the random seed comes from it) and a real wrap after 49.7 days.
  uint32_t Now() override { return static_cast<uint32_t>(MicrosSinceStart() / 1000u); }
  // A short real pause keeps busy-poll loops from burning a core while staying within 1 ms.
  // The blocking effects poll on the user-interface thread: there the window and the live key
  // state are brought up to date every few milliseconds, since no event loop runs meanwhile.
  void Relax() override {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (std::this_thread::get_id() != uiThread_) return;
    const uint32_t now = Now();
    if (now - lastPump_ < 8) return;
    lastPump_ = now;
    PumpFromBusyLoop();
  }
  void Sleep(uint32_t ms) override { SDL_Delay(ms); }

 private:
  std::thread::id uiThread_ = std::this_thread::get_id();
  uint32_t lastPump_ = 0;
};

// SDL scancode to virtual-key code.
struct KeyMapEntry {
  SDL_Scancode scancode;
  int vk;
};

constexpr KeyMapEntry kKeyMap[] = {
    {SDL_SCANCODE_RETURN, vk::Return},     {SDL_SCANCODE_KP_ENTER, vk::Return},
    {SDL_SCANCODE_ESCAPE, vk::Escape},     {SDL_SCANCODE_BACKSPACE, vk::Back},
    {SDL_SCANCODE_TAB, vk::Tab},           {SDL_SCANCODE_SPACE, vk::Space},
    {SDL_SCANCODE_PAGEUP, vk::Prior},      {SDL_SCANCODE_PAGEDOWN, vk::Next},
    {SDL_SCANCODE_END, vk::End},           {SDL_SCANCODE_HOME, vk::Home},
    {SDL_SCANCODE_LEFT, vk::Left},         {SDL_SCANCODE_UP, vk::Up},
    {SDL_SCANCODE_RIGHT, vk::Right},       {SDL_SCANCODE_DOWN, vk::Down},
    {SDL_SCANCODE_INSERT, vk::Insert},     {SDL_SCANCODE_DELETE, vk::Delete},
    {SDL_SCANCODE_PRINTSCREEN, vk::Snapshot}, {SDL_SCANCODE_PAUSE, vk::Pause},
    {SDL_SCANCODE_CAPSLOCK, vk::Capital},  {SDL_SCANCODE_NUMLOCKCLEAR, vk::NumLock},
    {SDL_SCANCODE_SCROLLLOCK, vk::Scroll},
    {SDL_SCANCODE_LSHIFT, vk::LShift},     {SDL_SCANCODE_RSHIFT, vk::RShift},
    {SDL_SCANCODE_LCTRL, vk::LControl},    {SDL_SCANCODE_RCTRL, vk::RControl},
    {SDL_SCANCODE_LALT, vk::LMenu},        {SDL_SCANCODE_RALT, vk::RMenu},
    {SDL_SCANCODE_KP_MULTIPLY, vk::Multiply}, {SDL_SCANCODE_KP_PLUS, vk::Add},
    {SDL_SCANCODE_KP_MINUS, vk::Subtract}, {SDL_SCANCODE_KP_PERIOD, vk::Decimal},
    {SDL_SCANCODE_KP_DIVIDE, vk::Divide},
};

int ScancodeToVk(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return vk::KeyA + (sc - SDL_SCANCODE_A);
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return vk::Key0 + 1 + (sc - SDL_SCANCODE_1);
  if (sc == SDL_SCANCODE_0) return vk::Key0;
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return vk::F1 + (sc - SDL_SCANCODE_F1);
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return vk::Numpad0 + 1 + (sc - SDL_SCANCODE_KP_1);
  if (sc == SDL_SCANCODE_KP_0) return vk::Numpad0;
  for (const KeyMapEntry& e : kKeyMap)
    if (e.scancode == sc) return e.vk;
  return 0;
}

// The generic modifier code of a left/right modifier key (the window sees VK_SHIFT etc.).
int GenericVk(int v) {
  if (v == vk::LShift || v == vk::RShift) return vk::Shift;
  if (v == vk::LControl || v == vk::RControl) return vk::Control;
  if (v == vk::LMenu || v == vk::RMenu) return vk::Menu;
  return v;
}

class SdlWindow : public IWindow {
 public:
  DisplayInfo Desktop() override {
    SDL_DisplayMode mode{};
    DisplayInfo info{1024, 768, 32};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
      info.width = mode.w;
      info.height = mode.h;
      const int bpp = SDL_BITSPERPIXEL(mode.format);
      info.bitsPerPixel = bpp >= 24 ? 32 : bpp;
    }
    return info;
  }
  // Full screen scales 640x480 onto the desktop, so that mode exists at the desktop's depth.
  bool HasMode(int width, int height, int bpp) override {
    return width == kScreenWidth && height == kScreenHeight && bpp == Desktop().bitsPerPixel;
  }

  bool Create(const std::string& title, bool fullScreen, int x, int y) override {
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // An OpenGL window where there is OpenGL, so that the renderer of full screen never has to
    // make the window anew; the window mode does not use it.
    window_ = SDL_CreateWindow(title.c_str(), x, y, kScreenWidth, kScreenHeight, flags | SDL_WINDOW_OPENGL);
    if (!window_) window_ = SDL_CreateWindow(title.c_str(), x, y, kScreenWidth, kScreenHeight, flags);
    if (!window_) return false;
    {
      std::lock_guard<std::mutex> lock(frameMutex_);
      frame_.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight * 4, 0);
    }
    fullScreen_ = fullScreen;
    if (!ChoosePresentPath()) {
      Destroy();
      return false;
    }
    return true;
  }
  void Destroy() override {
    DropRenderer();
    surface_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  bool Exists() override { return window_ != nullptr; }

  bool SetFullScreen(bool on) override {
    if (!window_) return false;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
    if (!on) SDL_SetWindowSize(window_, kScreenWidth, kScreenHeight);
    fullScreen_ = on;
    return ChoosePresentPath();
  }
  bool IsFullScreen() override { return fullScreen_; }
  void SetPosition(int x, int y) override {
    if (window_ && !fullScreen_) SDL_SetWindowPosition(window_, x, y);
  }
  Point GetPosition() override {
    Point p;
    if (window_) SDL_GetWindowPosition(window_, &p.x, &p.y);
    return p;
  }
  void Show() override {
    if (window_) SDL_ShowWindow(window_);
    dirty_ = true;
  }
  void Minimize() override {
    if (window_) SDL_MinimizeWindow(window_);
  }
  void Restore() override {
    if (window_) SDL_RestoreWindow(window_);
  }
  void Raise() override {
    if (!window_) return;
    if (IsMinimized()) SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
  }
  bool IsVisible() override { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0; }
  void SetIcon(const std::vector<uint8_t>& pixels) override {
    if (!window_ || pixels.size() != static_cast<size_t>(kIconSize) * kIconSize * 4) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels.data()), kIconSize, kIconSize,
                                                           32, kIconSize * 4, SDL_PIXELFORMAT_BGRA32);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
  bool IsMinimized() override { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

  void Present(const Rect& rectIn, const uint8_t* pixels, int pitch) override {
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

  Region ScrollPicture(int dx, int dy) override {
    std::lock_guard<std::mutex> lock(frameMutex_);
    if (frame_.empty()) return Region{};
    Region uncovered = ScrollFrame(frame_.data(), dx, dy);
    wholeFrameChanged_ = true;
    dirty_ = true;
    return uncovered;
  }

  void ShowVideoLayer(const Rect& rectIn, const uint8_t* pixels, int pitch) override {
    const Rect rect = Intersect(rectIn, Rect{0, 0, kScreenWidth, kScreenHeight});
    std::lock_guard<std::mutex> lock(frameMutex_);
    if (frame_.empty()) return;
    layer_.resize(frame_.size());
    layerRect_ = rect;
    if (!rect.IsEmpty() && pixels) {
      // The pixels point at the unclipped rectangle's top-left.
      const size_t rowBytes = static_cast<size_t>(rect.Width()) * 4;
      for (int y = rect.top; y < rect.bottom; ++y)
        std::memcpy(&layer_[(static_cast<size_t>(y) * kScreenWidth + rect.left) * 4],
                    pixels + static_cast<ptrdiff_t>(y - rectIn.top) * pitch +
                        static_cast<ptrdiff_t>(rect.left - rectIn.left) * 4,
                    rowBytes);
    }
    layerShown_ = true;
    dirty_ = true;
  }
  void HideVideoLayer() override {
    std::lock_guard<std::mutex> lock(frameMutex_);
    layerShown_ = false;
    wholeFrameChanged_ = true;
    dirty_ = true;
  }

  // Shows what changed of the frame, with the video layer over it; runs on the user-interface
  // thread. In a window the frame goes straight into the window's own framebuffer, and only the
  // rectangles that changed since the last time go to the screen (a wait icon's step is a few
  // hundred pixels); full screen scales the picture through the renderer, whose texture takes
  // only what changed.
  void Flush() {
    if (!window_ || !dirty_.exchange(false)) return;
    std::lock_guard<std::mutex> lock(frameMutex_);
    const Rect changed = wholeFrameChanged_ ? Rect{0, 0, kScreenWidth, kScreenHeight} : changed_;
    changed_ = Rect{};
    wholeFrameChanged_ = false;
    const Rect layer = layerShown_ ? layerRect_ : Rect{};
    if (surface_) {
      SDL_Rect parts[2];
      int count = 0;
      for (const Rect& r : {changed, layer}) {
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
    upload(layer_, layer);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }
  // The window's picture was lost (uncovered, resized): all of it is shown again.
  void MarkDirty() {
    {
      std::lock_guard<std::mutex> lock(frameMutex_);
      wholeFrameChanged_ = true;
      // A resized window has a new framebuffer.
      if (surface_) surface_ = SDL_GetWindowSurface(window_);
    }
    dirty_ = true;
  }

  Point CursorPos() override {
    int wx = 0, wy = 0;
    SDL_GetMouseState(&wx, &wy);
    if (!renderer_) return {wx, wy};
    float lx = 0, ly = 0;
    SDL_RenderWindowToLogical(renderer_, wx, wy, &lx, &ly);
    return {static_cast<int>(lx), static_cast<int>(ly)};
  }
  void SetCursorPos(Point p) override {
    if (!window_) return;
    int wx = p.x, wy = p.y;
    if (renderer_) SDL_RenderLogicalToWindow(renderer_, static_cast<float>(p.x), static_cast<float>(p.y), &wx, &wy);
    SDL_WarpMouseInWindow(window_, wx, wy);
  }
  void ClipCursor(const Rect* r) override {
    if (!window_) return;
    if (!r) {
      SDL_SetWindowMouseRect(window_, nullptr);
      return;
    }
    int l = r->left, t = r->top, rr = r->right, b = r->bottom;
    if (renderer_) {
      SDL_RenderLogicalToWindow(renderer_, static_cast<float>(r->left), static_cast<float>(r->top), &l, &t);
      SDL_RenderLogicalToWindow(renderer_, static_cast<float>(r->right), static_cast<float>(r->bottom), &rr, &b);
    }
    SDL_Rect sr{l, t, rr - l, b - t};
    SDL_SetWindowMouseRect(window_, &sr);
  }
  void CaptureMouse(bool on) override { SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE); }

  // Maps window pixels to the 640x480 picture (full screen scales and letterboxes it).
  Point ToLogical(int x, int y) {
    if (!renderer_) return {x, y};
    float lx = 0, ly = 0;
    SDL_RenderWindowToLogical(renderer_, x, y, &lx, &ly);
    return {static_cast<int>(lx), static_cast<int>(ly)};
  }

 private:
  // The window's own framebuffer in window mode, where the picture is shown at its size; the
  // renderer, which scales and letterboxes it, in full screen and where the window has no
  // framebuffer. The whole frame is shown anew after a change.
  bool ChoosePresentPath() {
    std::lock_guard<std::mutex> lock(frameMutex_);
    wholeFrameChanged_ = true;
    dirty_ = true;
    if (!fullScreen_) {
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
    if (!texture_) DropRenderer();
    return texture_ != nullptr;
  }
  void DropRenderer() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    texture_ = nullptr;
    renderer_ = nullptr;
  }
  // A part of the frame, with the video layer where it lies over it, into the framebuffer
  // (frameMutex_ held).
  void CopyToSurface(const Rect& part) {
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return;
    auto copy = [&](const std::vector<uint8_t>& from, const Rect& r) {
      if (r.IsEmpty()) return;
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

class SdlEvents : public IEvents {
 public:
  explicit SdlEvents(SdlWindow* window) : window_(window), headless_(IsHeadlessDriver()) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) x11_ = std::make_unique<CX11Keyboard>();
    // The scancodes behind each key code, looked up once: the live key state is asked often.
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
      if (const int v = ScancodeToVk(static_cast<SDL_Scancode>(sc))) scancodesOf_[v].push_back(static_cast<SDL_Scancode>(sc));
  }
  friend void PumpFromBusyLoop();

  bool Poll(Event& out) override {
    Pump();
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.empty()) return false;
    Queued& q = queue_.front();
    // From here on the handlers see the key or button as this event leaves it.
    if (q.scancode >= 0) {
      delivered_.keys[q.scancode] = q.down;
      --waiting_.keys[q.scancode];
    }
    for (int b = 0; b < 3; ++b)
      if (q.buttonMask & SDL_BUTTON(b + 1)) --waiting_.buttons[b];
    if (q.down) delivered_.buttons |= q.buttonMask;
    else delivered_.buttons &= ~q.buttonMask;
    out = std::move(q.event);
    queue_.pop_front();
    return true;
  }
  bool Wait(Event& out, uint32_t timeoutMs) override {
    if (Poll(out)) return true;
    if (timeoutMs == 0) return false;
    // The caller counts whole milliseconds of the clock: the wait ends when the clock reaches
    // its value now plus `timeoutMs`, at the start of that millisecond. Signals only raise flags
    // that the next pump turns into events, so no single wait lasts longer than kLongestWaitMs.
    const uint64_t start = MicrosSinceStart();
    const uint64_t end = timeoutMs > kLongestWaitMs ? start + kLongestWaitMs * 1000u
                                                     : (start / 1000u + timeoutMs) * 1000u;
    const auto left = [&] { return std::chrono::microseconds(end - std::min(end, MicrosSinceStart())); };
    if (headless_) {
      // No display to wake the wait: events come only from Post, which notifies.
      {
        std::unique_lock<std::mutex> lock(mutex_);
        posted_.wait_for(lock, left(), [this] { return !queue_.empty(); });
      }
      return Poll(out);
    }
    // The display connection's own wait, in whole milliseconds (Post wakes it with a user
    // event), then the part of a millisecond that is left.
    const auto whole = std::chrono::duration_cast<std::chrono::milliseconds>(left());
    if (whole.count() > 0 && SDL_WaitEventTimeout(nullptr, static_cast<int>(whole.count())) == 1) return Poll(out);
    std::this_thread::sleep_for(left());
    return Poll(out);
  }
  void Post(Event event) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(Queued{std::move(event)});
    }
    posted_.notify_one();
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
  }
  int16_t GetKeyState(int virtualKey) override {
    const int k = virtualKey & 0xFF;
    bool down = false;
    {
      // A key or button with events still waiting behind the one being handled is as the events
      // handed out leave it; any other is as the device has it, which then says the same.
      std::lock_guard<std::mutex> lock(mutex_);
      if (HasWaitingEvents(k)) down = IsDownIn(delivered_.keys.data(), delivered_.buttons, k);
      else down = IsDownOnDevice(k);
    }
    return down ? static_cast<int16_t>(0x8000) : 0;
  }
  int16_t GetAsyncKeyState(int virtualKey) override {
    const int k = virtualKey & 0xFF;
    const bool down = IsDownOnDevice(k);
    std::lock_guard<std::mutex> lock(mutex_);
    int16_t v = down ? static_cast<int16_t>(0x8000) : 0;
    if (pressedSinceQuery_[k]) v |= 1;
    pressedSinceQuery_[k] = false;
    return v;
  }

 private:
  // A waiting event and the key or button state it brings: a scancode (-1 none) or button mask
  // that goes down or up when the event is handed out.
  struct Queued {
    Event event;
    int scancode = -1;
    Uint32 buttonMask = 0;
    bool down = false;
  };
  // The keys (by scancode) and mouse buttons that the events handed out so far leave down.
  struct DeliveredState {
    std::array<Uint8, SDL_NUM_SCANCODES> keys{};
    Uint32 buttons = 0;
  };
  // How many waiting events each key (by scancode) and mouse button (left, middle, right) has.
  struct WaitingEvents {
    std::array<uint16_t, SDL_NUM_SCANCODES> keys{};
    std::array<uint16_t, 3> buttons{};
  };

  static bool IsButton(int k) { return k == vk::LButton || k == vk::RButton || k == vk::MButton; }
  bool IsDownOnDevice(int k) const {
    // SDL's keyboard state is that of its focused window: without one (before the window
    // exists, or while another program has the focus) the X server is asked where there is one.
    const bool askServer = x11_ && x11_->Available() && !SDL_GetKeyboardFocus() && !IsButton(k);
    if (askServer) return x11_->IsDown(k);
    return IsDownIn(SDL_GetKeyboardState(nullptr), SDL_GetMouseState(nullptr, nullptr), k);
  }
  // Whether events of the virtual key wait in the queue (mutex_ held).
  bool HasWaitingEvents(int k) const {
    switch (k) {
      case vk::LButton: return waiting_.buttons[0] > 0;
      case vk::MButton: return waiting_.buttons[1] > 0;
      case vk::RButton: return waiting_.buttons[2] > 0;
      case vk::Shift: return waiting_.keys[SDL_SCANCODE_LSHIFT] || waiting_.keys[SDL_SCANCODE_RSHIFT];
      case vk::Control: return waiting_.keys[SDL_SCANCODE_LCTRL] || waiting_.keys[SDL_SCANCODE_RCTRL];
      case vk::Menu: return waiting_.keys[SDL_SCANCODE_LALT] || waiting_.keys[SDL_SCANCODE_RALT];
      default:
        for (SDL_Scancode sc : scancodesOf_[k])
          if (waiting_.keys[sc]) return true;
        return false;
    }
  }
  // A virtual key in a keyboard state by scancode and a mouse button mask, SDL's own or the
  // delivered one; the generic modifier codes follow their left and right keys.
  bool IsDownIn(const Uint8* keys, Uint32 buttons, int k) const {
    switch (k) {
      case vk::LButton: return (buttons & SDL_BUTTON_LMASK) != 0;
      case vk::RButton: return (buttons & SDL_BUTTON_RMASK) != 0;
      case vk::MButton: return (buttons & SDL_BUTTON_MMASK) != 0;
      case vk::Shift: return keys[SDL_SCANCODE_LSHIFT] || keys[SDL_SCANCODE_RSHIFT];
      case vk::Control: return keys[SDL_SCANCODE_LCTRL] || keys[SDL_SCANCODE_RCTRL];
      case vk::Menu: return keys[SDL_SCANCODE_LALT] || keys[SDL_SCANCODE_RALT];
      default:
        for (SDL_Scancode sc : scancodesOf_[k])
          if (keys[sc]) return true;
        return false;
    }
  }

  void Push(Event e, int scancode = -1, Uint32 buttonMask = 0, bool down = false) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (scancode >= 0) ++waiting_.keys[scancode];
    for (int b = 0; b < 3; ++b)
      if (buttonMask & SDL_BUTTON(b + 1)) ++waiting_.buttons[b];
    queue_.push_back(Queued{std::move(e), scancode, buttonMask, down});
  }
  void MarkPressed(int k) {
    std::lock_guard<std::mutex> lock(mutex_);
    pressedSinceQuery_[k & 0xFF] = true;
  }

  void Pump() {
    if (CTerminationSignal::TakeRequest()) {
      Event e;
      e.type = EventType::Terminate;
      Push(std::move(e));
    }
    if (CInstanceLock::TakeRaiseRequest()) {
      Event e;
      e.type = EventType::RaiseRequest;
      Push(std::move(e));
    }
    SDL_Event se;
    while (SDL_PollEvent(&se)) Translate(se);
    StepSdlCursor();
    window_->Flush();
  }

  void Translate(const SDL_Event& se) {
    Event e;
    switch (se.type) {
      case SDL_QUIT:
        e.type = EventType::Close;
        Push(std::move(e));
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const int v = ScancodeToVk(se.key.keysym.scancode);
        if (!v) break;
        const int key = GenericVk(v);
        if (se.type == SDL_KEYDOWN) {
          MarkPressed(key);
          MarkPressed(v);
          e.type = (se.key.keysym.mod & KMOD_ALT) && key != vk::Menu ? EventType::SysKeyDown : EventType::KeyDown;
          e.repeat = se.key.repeat ? 2 : 1;
        } else {
          e.type = EventType::KeyUp;
        }
        e.key = key;
        Push(std::move(e), se.key.keysym.scancode, 0, se.type == SDL_KEYDOWN);
        break;
      }
      case SDL_TEXTINPUT:
        // Typed characters, for the dialogs' text fields.
        for (unsigned char ch : Utf8ToCp1252(se.text.text)) {
          Event t;
          t.type = EventType::Text;
          t.key = ch;
          Push(std::move(t));
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int button = 0;
        if (se.button.button == SDL_BUTTON_LEFT) button = 1;
        else if (se.button.button == SDL_BUTTON_RIGHT) button = 2;
        else if (se.button.button == SDL_BUTTON_MIDDLE) button = 3;
        if (!button) break;
        if (se.type == SDL_MOUSEBUTTONDOWN) MarkPressed(button == 3 ? vk::MButton : button);
        e.type = se.type == SDL_MOUSEBUTTONUP ? EventType::ButtonUp
                 : (se.button.clicks >= 2 ? EventType::DoubleClick : EventType::ButtonDown);
        e.button = button;
        e.pos = {se.button.x, se.button.y};  // already logical: the renderer has a logical size
        Push(std::move(e), -1, SDL_BUTTON(se.button.button), se.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_MOUSEMOTION:
        e.type = EventType::MouseMove;
        e.pos = {se.motion.x, se.motion.y};
        Push(std::move(e));
        break;
      case SDL_MOUSEWHEEL:
        if (se.wheel.y == 0) break;
        e.type = EventType::Wheel;
        e.delta = (se.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -se.wheel.y : se.wheel.y) * 120;
        Push(std::move(e));
        break;
      case SDL_WINDOWEVENT:
        switch (se.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_FOCUS_LOST: {
            const bool active = se.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            Event a;
            a.type = EventType::ActivateApp;
            a.flag = active;
            Push(std::move(a));
            e.type = EventType::Activate;
            e.flag = active;
            Push(std::move(e));
            break;
          }
          case SDL_WINDOWEVENT_MINIMIZED:
            e.type = EventType::Minimized;
            Push(std::move(e));
            break;
          case SDL_WINDOWEVENT_RESTORED:
            e.type = EventType::Restored;
            Push(std::move(e));
            break;
          case SDL_WINDOWEVENT_MOVED:
            e.type = EventType::Moved;
            e.pos = {se.window.data1, se.window.data2};
            Push(std::move(e));
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            window_->MarkDirty();
            e.type = EventType::Expose;
            Push(std::move(e));
            break;
          case SDL_WINDOWEVENT_CLOSE:
            e.type = EventType::Close;
            Push(std::move(e));
            break;
          default:
            break;
        }
        break;
      default:
        break;
    }
  }

  static constexpr uint32_t kLongestWaitMs = 100;

  SdlWindow* window_;
  const bool headless_;
  std::unique_ptr<CX11Keyboard> x11_;  // only on an X display
  std::array<std::vector<SDL_Scancode>, 256> scancodesOf_;
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<Queued> queue_;
  DeliveredState delivered_;
  WaitingEvents waiting_;
  std::array<bool, 256> pressedSinceQuery_{};
};

// SDL's message box. Where none can be shown (no display, or one without the fonts SDL draws
// it with) the text goes to standard error and the box answers the choice that changes
// nothing; so does a box closed without a button.
class SdlMessageBox : public IMessageBox {
 public:
  int Show(const std::string& textIn, const std::string& caption, unsigned flags) override {
    const std::string text = BoxText(textIn);
    // Without a display, or once the program is told to end, the box is printed instead.
    if (IsHeadlessDriver() || CTerminationSignal::Requested()) return Unshown(text, caption, flags);
    std::vector<SDL_MessageBoxButtonData> buttons;
    const bool second = (flags & mb::DefButton2) != 0;
    auto add = [&](int id, const char* label, bool isDefault) {
      Uint32 f = isDefault ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
      if (id == IdCancel || id == IdNo) f |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
      buttons.push_back({f, id, label});
    };
    switch (flags & mb::ButtonMask) {
      case mb::OkCancel: add(IdOk, "OK", !second); add(IdCancel, "Cancel", second); break;
      case mb::YesNo: add(IdYes, "Yes", !second); add(IdNo, "No", second); break;
      case mb::YesNoCancel: add(IdYes, "Yes", !second); add(IdNo, "No", second); add(IdCancel, "Cancel", false); break;
      default: add(IdOk, "OK", true); break;
    }
    Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
    if ((flags & 0xF0) == mb::IconStop) kind = SDL_MESSAGEBOX_ERROR;
    else if ((flags & 0xF0) == mb::IconExclamation) kind = SDL_MESSAGEBOX_WARNING;
    SDL_MessageBoxData data{kind, nullptr, caption.c_str(), text.c_str(), static_cast<int>(buttons.size()),
                            buttons.data(), nullptr};
    int pressed = -1;
    // A box that is up when the program is told to end is ended, and answers as a box that
    // could not be shown.
    CTerminationSignal::BoxGuard guard;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) return Unshown(text, caption, flags);
    return pressed < 0 ? SafeAnswer(flags) : pressed;
  }

 private:
  static int Unshown(const std::string& text, const std::string& caption, unsigned flags) {
    const int answer = SafeAnswer(flags);
    std::fprintf(stderr, "[%s] %s -> %s\n", caption.c_str(), text.c_str(),
                 answer == IdYes ? "Yes" : answer == IdNo ? "No" : answer == IdCancel ? "Cancel" : "OK");
    return answer;
  }
};

// Joystick 1 through SDL's joystick API, opened when it is first read (and again after it was
// unplugged). SDL reports axes from -32768 to 32767.
class SdlJoystick : public IJoystick {
 public:
  ~SdlJoystick() override {
    if (stick_) SDL_JoystickClose(stick_);
  }
  bool Read(JoystickReading& out) override {
    if (stick_ && !SDL_JoystickGetAttached(stick_)) {
      SDL_JoystickClose(stick_);
      stick_ = nullptr;
    }
    if (!stick_) {
      if (SDL_NumJoysticks() < 1) return false;
      stick_ = SDL_JoystickOpen(0);
      if (!stick_) return false;
    }
    SDL_JoystickUpdate();
    out = JoystickReading{};
    const int buttons = SDL_JoystickNumButtons(stick_);
    for (int i = 0; i < buttons && i < 32; ++i)
      if (SDL_JoystickGetButton(stick_, i)) out.buttons |= 1u << i;
    out.x = SDL_JoystickGetAxis(stick_, 0);
    out.y = SDL_JoystickGetAxis(stick_, 1);
    out.xMin = out.yMin = -32768;
    out.xMax = out.yMax = 32767;
    return true;
  }

 private:
  SDL_Joystick* stick_ = nullptr;
};

SdlClock* g_clock = nullptr;
SdlWindow* g_window = nullptr;
SdlEvents* g_events = nullptr;
SdlMessageBox* g_box = nullptr;
CPosixProcess* g_process = nullptr;
CVirtualCdDrive* g_cdDrive = nullptr;
IFontService* g_fonts = nullptr;
CTimerThread* g_timers = nullptr;
IMidiOutput* g_midiOut = nullptr;
IMovieService* g_movies = nullptr;
SdlJoystick* g_joystick = nullptr;
imgui::CImGuiDialogHost* g_dialogs = nullptr;

void PumpFromBusyLoop() {
  if (g_events) g_events->Pump();
}

}  // namespace

bool InstallSdlPlatform() {
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Closing the window is the game's own question; signals are handled by the program.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window mode's framebuffer is the window system's own, not one more texture drawn
  // through a renderer (which, on a desktop without a graphics card, costs a full software
  // render for every wait icon step).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "SDL could not start: %s\n", SDL_GetError());
    return false;
  }
  g_clock = new SdlClock;
  g_window = new SdlWindow;
  g_events = new SdlEvents(g_window);
  g_box = new SdlMessageBox;
  g_process = new CPosixProcess;
  Services s;
  s.clock = g_clock;
  s.window = g_window;
  s.events = g_events;
  s.messageBox = g_box;
  s.process = g_process;
  CSoundMixer* mixer = OpenSdlAudio();  // null when no sound output opens
  s.sound = mixer;
  s.mixer = mixer;
  // The CD drive plays the track files of the current folder, which is the game folder.
  if (mixer) g_cdDrive = new CVirtualCdDrive(mixer, g_events);
  s.cdDrive = g_cdDrive;
  s.cursors = OpenSdlCursors();
  // MIDI plays through the mixer's synthesizer line; without a sound font there is none.
  g_timers = new CTimerThread(g_clock);
  s.timers = g_timers;
  if (mixer) g_midiOut = fluid::CreateFluidSynthOutput(mixer).release();
  s.midiOut = g_midiOut;
  g_fonts = freetype::CreateFreeTypeFontService().release();
  s.fonts = g_fonts;  // null when FreeType cannot start: text then draws nothing
  g_movies = new ffmpeg::CFfmpegMovieService(false);
  s.movies = g_movies;
  // Without the joystick subsystem there is simply no joystick.
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) {
    g_joystick = new SdlJoystick;
    s.joystick = g_joystick;
  }
  g_dialogs = new imgui::CImGuiDialogHost(g_window, g_events, g_clock, IsHeadlessDriver());
  s.dialogs = g_dialogs;
  Install(s);
  CInstanceLock::InstallRaiseHandler();
  return true;
}

void ShutdownSdlPlatform() {
  if (g_window) g_window->Destroy();
  Install(Services{});
  delete g_timers;
  g_timers = nullptr;
  delete g_midiOut;
  g_midiOut = nullptr;
  delete g_cdDrive;
  g_cdDrive = nullptr;
  CloseSdlAudio();
  CloseSdlCursors();
  delete g_fonts;
  g_fonts = nullptr;
  delete g_movies;
  g_movies = nullptr;
  delete g_joystick;
  g_joystick = nullptr;
  delete g_dialogs;
  g_dialogs = nullptr;
  delete g_process;
  delete g_box;
  delete g_events;
  delete g_window;
  delete g_clock;
  g_process = nullptr;
  g_box = nullptr;
  g_events = nullptr;
  g_window = nullptr;
  g_clock = nullptr;
  SDL_Quit();
}

void InstallTerminationHandlers() { CTerminationSignal::Install(); }

}  // namespace plat::sdl
