// The SDL back end's events.
#include "platform/sdl/SdlEvents.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/Cp1252.h"
#include "platform/InstanceLock.h"
#include "platform/sdl/SdlCursors.h"
#include "platform/sdl/SdlInternal.h"
#include "platform/sdl/SdlKeyMap.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/TerminationSignal.h"

namespace plat::sdl {

SdlEvents::SdlEvents(SdlWindow* window) : window_(window), headless_(IsHeadlessDriver()) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "x11") == 0) x11_ = std::make_unique<CX11Keyboard>();
  // The scancodes behind each key code, looked up once: the live key state is asked often. Shift,
  // Control and Menu stand for both their left and right keys.
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    const int v = ScancodeToVk(static_cast<SDL_Scancode>(sc));
    if (!v) continue;
    scancodesOf_[v].push_back(static_cast<SDL_Scancode>(sc));
    if (GenericVk(v) != v) scancodesOf_[GenericVk(v)].push_back(static_cast<SDL_Scancode>(sc));
  }
}

bool SdlEvents::Poll(Event& out) {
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

bool SdlEvents::Wait(Event& out, uint32_t timeoutMs) {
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

void SdlEvents::Post(Event event) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(Queued{std::move(event)});
  }
  posted_.notify_one();
  SDL_Event wake{};
  wake.type = SDL_USEREVENT;
  SDL_PushEvent(&wake);
}

int16_t SdlEvents::GetKeyState(int virtualKey) {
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

int16_t SdlEvents::GetAsyncKeyState(int virtualKey) {
  const int k = virtualKey & 0xFF;
  const bool down = IsDownOnDevice(k);
  std::lock_guard<std::mutex> lock(mutex_);
  int16_t v = down ? static_cast<int16_t>(0x8000) : 0;
  if (pressedSinceQuery_[k]) v |= 1;
  pressedSinceQuery_[k] = false;
  return v;
}

bool SdlEvents::IsDownOnDevice(int k) const {
  // SDL's keyboard state is that of its focused window: without one (before the window
  // exists, or while another program has the focus) the X server is asked where there is one.
  const bool askServer = x11_ && x11_->Available() && !SDL_GetKeyboardFocus() && !IsButton(k);
  if (askServer) return x11_->IsDown(k);
  return IsDownIn(SDL_GetKeyboardState(nullptr), SDL_GetMouseState(nullptr, nullptr), k);
}

bool SdlEvents::HasWaitingEvents(int k) const {
  switch (k) {
    case vk::LButton: return waiting_.buttons[0] > 0;
    case vk::MButton: return waiting_.buttons[1] > 0;
    case vk::RButton: return waiting_.buttons[2] > 0;
    default:
      for (SDL_Scancode sc : scancodesOf_[k])
        if (waiting_.keys[sc]) return true;
      return false;
  }
}

bool SdlEvents::IsDownIn(const Uint8* keys, Uint32 buttons, int k) const {
  switch (k) {
    case vk::LButton: return (buttons & SDL_BUTTON_LMASK) != 0;
    case vk::RButton: return (buttons & SDL_BUTTON_RMASK) != 0;
    case vk::MButton: return (buttons & SDL_BUTTON_MMASK) != 0;
    default:
      for (SDL_Scancode sc : scancodesOf_[k])
        if (keys[sc]) return true;
      return false;
  }
}

void SdlEvents::Push(Event e, int scancode, Uint32 buttonMask, bool down) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (scancode >= 0) ++waiting_.keys[scancode];
  for (int b = 0; b < 3; ++b)
    if (buttonMask & SDL_BUTTON(b + 1)) ++waiting_.buttons[b];
  queue_.push_back(Queued{std::move(e), scancode, buttonMask, down});
}

void SdlEvents::MarkPressed(int k) {
  std::lock_guard<std::mutex> lock(mutex_);
  pressedSinceQuery_[k & 0xFF] = true;
}

void SdlEvents::Pump() {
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

void SdlEvents::Translate(const SDL_Event& se) {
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

}  // namespace plat::sdl
