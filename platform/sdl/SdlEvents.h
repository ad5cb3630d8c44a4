// The SDL back end's events: SDL events turned into the game's, queued with the key and button
// state each brings, so that a handler asking whether a key is down sees it as of the event it
// handles; the wait for the next event or deadline.
#pragma once
#include <SDL2/SDL.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Events.h"
#include "platform/Keys.h"
#include "platform/sdl/X11Keyboard.h"

namespace plat::sdl {

class SdlWindow;
void PumpFromBusyLoop();

class SdlEvents : public IEvents {
 public:
  explicit SdlEvents(SdlWindow* window);
  friend void PumpFromBusyLoop();

  bool Poll(Event& out) override;
  bool Wait(Event& out, uint32_t timeoutMs) override;
  void Post(Event event) override;
  int16_t GetKeyState(int virtualKey) override;
  int16_t GetAsyncKeyState(int virtualKey) override;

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
  bool IsDownOnDevice(int k) const;
  // Whether events of the virtual key wait in the queue (mutex_ held).
  bool HasWaitingEvents(int k) const;
  // A virtual key in a keyboard state by scancode and a mouse button mask, SDL's own or the
  // delivered one; the generic modifier codes follow their left and right keys.
  bool IsDownIn(const Uint8* keys, Uint32 buttons, int k) const;

  void Push(Event e, int scancode = -1, Uint32 buttonMask = 0, bool down = false);
  void MarkPressed(int k);

  void Pump();

  void Translate(const SDL_Event& se);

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

}  // namespace plat::sdl
