// The keyboard as the X server sees it. SDL knows the keys only of a window of its own that has
// the focus; the X server can tell which keys are held before the game's window exists (F8 or W
// held at start-up) and while another program has the focus.
#pragma once
#include <array>
#include <mutex>
#include <vector>

namespace plat::sdl {

class CX11Keyboard {
 public:
  // Connects to the display named by $DISPLAY; without one, Available() is false.
  CX11Keyboard();
  ~CX11Keyboard();
  CX11Keyboard(const CX11Keyboard&) = delete;
  CX11Keyboard& operator=(const CX11Keyboard&) = delete;

  bool Available() const { return display_ != nullptr; }
  // True when the server reports a key of the virtual-key code held (0x10-0x12 stand for
  // either of their left and right keys; mouse buttons are not keys here). Safe from any thread.
  bool IsDown(int virtualKey);

 private:
  std::mutex mutex_;
  void* display_ = nullptr;  // the connection (Xlib's Display), kept out of this header
  std::array<std::vector<unsigned char>, 256> keycodes_;  // the server's key codes of each key code
};

}  // namespace plat::sdl
