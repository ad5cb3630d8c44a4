// Window events as the game window receives them, and the physical input state.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/Types.h"

namespace plat {

enum class EventType {
  KeyDown,       // key: virtual-key code; repeat: auto-repeat count
  KeyUp,
  SysKeyDown,    // a key pressed with Alt held (key: virtual-key code)
  ButtonDown,    // button: 1 left, 2 right, 3 middle; pos: client coordinates
  ButtonUp,
  DoubleClick,
  MouseMove,     // pos: client coordinates
  Wheel,         // delta: multiples of +-120, positive away from the user
  ActivateApp,   // flag: the application became active (true) or inactive (false)
  Activate,      // flag: the window became the active window
  Minimized,
  Restored,
  Moved,         // pos: new top-left of the window in screen coordinates
  Expose,        // the window needs repainting
  Close,         // the player asked to close the window
  Terminate,     // the process was told to end (a signal): quit as a confirmed close does
  RaiseRequest,  // a second instance asked this one to come forward
  Message,       // a posted window message: message, wparam, lparam
  Task,          // a posted function to run on the user-interface thread
  CdNotify,      // a CD play that asked for a notice ended: wparam how (cd_notify), lparam the device
  MovieNotify,   // the playing movie has queued an event (platform/Movie.h)
  Text,          // a typed character for text fields (key: its code page 1252 byte)
};

struct Event {
  EventType type = EventType::Expose;
  int key = 0;
  int repeat = 1;
  int button = 0;
  int delta = 0;
  bool flag = false;
  Point pos{};
  uint32_t message = 0;
  intptr_t wparam = 0;
  intptr_t lparam = 0;
  std::function<void()> task;
};

// A Wait without a time limit: it returns with the next event.
constexpr uint32_t kWaitForever = 0xFFFFFFFFu;

// Queue of window events plus the live ("asynchronous") state of keys and buttons.
class IEvents {
 public:
  virtual ~IEvents() = default;
  // Takes the next waiting event; false when the queue is empty. Never blocks.
  virtual bool Poll(Event& out) = 0;
  // Blocks until an event is waiting or `timeoutMs` milliseconds have passed (kWaitForever: no
  // limit), then behaves as Poll; 0 only polls. It may return early without an event (a signal
  // to look at, a wake-up of the display), so callers look at the clock again afterwards. The
  // test back end never blocks: it moves its virtual clock instead.
  virtual bool Wait(Event& out, uint32_t timeoutMs) = 0;
  // Safe from any thread. Events the program posts change no physical state.
  virtual void Post(Event event) = 0;
  // Physical state as of the event being dispatched: the state that the key and button events
  // handed out so far by Poll and Wait leave (a key none of whose events still waits is as the
  // device has it). A press is down while its own handler runs even when its release is already
  // waiting behind it (a tap, a touchpad's click). Bit 15 (0x8000) down.
  virtual int16_t GetKeyState(int virtualKey) = 0;
  // The device now, whatever events still wait to be handed out: bit 15 (0x8000) down; bit 0
  // pressed since the last query of this key. For loops that poll the input while no event is
  // dispatched (the blocking effects) and for the keys held at start-up.
  virtual int16_t GetAsyncKeyState(int virtualKey) = 0;
  // What a handler asks: is the key or button down as of the event being dispatched.
  bool IsPhysicallyDown(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }
  // Whether the key or button is down on the device now (drops its "pressed since" bit).
  bool IsDownNow(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }
};

}  // namespace plat
